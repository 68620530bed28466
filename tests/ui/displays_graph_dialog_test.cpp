// The parameter choice dialog driven as the user drives it.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "description/param_list.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using test::OnModal;

// Meters, calculated and settings parameters; the target is a gauge strip,
// told apart by the entries' kind.
struct GraphDialogTest : ::testing::Test {
  // The dialog edits the entries of this list directly, so tests read the result from it, even
  // while the dialog is open.
  ParamList params;

  TParamItem& Param(const char* name, uint8_t kind) {
    TParamItem& p = params.Add(kind);
    p.Name = name;
    p.Caption = std::string("Параметр ") + name;
    // Indexing the name lets FindParam find the parameter.
    params.IndexName(p);
    return p;
  }
  void SetUp() override {
    // The settings parameter S1 is added first but is never listed, so the list shows M1, M2 and
    // C1 in that order.
    Param("S1", kSettings);
    Param("M1", kMeters);
    Param("M2", kMeters);
    Param("C1", kCalculated);
  }
  static TParamChoiceTarget Strip() {
    // The first function tells whether an entry belongs to the target, the second adds a GaugeBox
    // entry to a parameter, the third is left empty.
    return {[](const TParamDispItem& d) { return d.Where == DisplayKind::GaugeBox; },
            [](TParamItem& p) -> TParamDispItem& {
              return p.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
            },
            {}};
  }
  static TGraphDialogSetup Gauges() {
    TGraphDialogSetup s;
    s.caption = kGaugeSetCaption;
    // New entries take this colour, as the first choice of a line shows.
    s.defaultColor = kSetDialogBlue;
    return s;
  }
  TParamDispItem* Entry(const char* name) {
    for (auto& d : params.FindParam(name)->Displays)
      if (d->Where == DisplayKind::GaugeBox) return d.get();
    return nullptr;
  }
  static std::vector<bool> Checks(const TGraphDialog& d) {
    std::vector<bool> v;
    for (int i = 0; i < d.IndBox->count(); ++i) v.push_back(d.IndBox->item(i)->checkState() == Qt::Checked);
    return v;
  }
};

TEST_F(GraphDialogTest, ListsLiveAndCalculatedParametersCheckedWhenOnTheTarget) {
  // M2 already has a gauge entry, so the middle line starts ticked.
  params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  TGraphDialog d(nullptr, params, Strip(), Gauges());
  d.show();
  EXPECT_EQ(d.windowTitle(), "Настройка индикаторов");
  ASSERT_EQ(d.IndBox->count(), 3);
  EXPECT_EQ(d.IndBox->item(0)->text(), "Параметр M1");
  EXPECT_EQ(d.IndBox->item(2)->text(), "Параметр C1");
  EXPECT_EQ(Checks(d), (std::vector<bool>{false, true, false}));
  EXPECT_FALSE(d.CalcBtn->isVisible());
  EXPECT_FALSE(d.ShowTogether->isVisible());
  EXPECT_TRUE(d.LineOptions->isVisible());
  // The colour box stays disabled until a line is chosen.
  EXPECT_FALSE(d.MainColor->isEnabled());  // nothing chosen yet
}

TEST_F(GraphDialogTest, ChartsAndMetersShowTheirOwnButtons) {
  TGraphDialogSetup charts;
  charts.showTogether = true;
  TGraphDialog c(nullptr, params, Strip(), charts);
  c.show();
  // Without a caption of its own the dialog takes this title.
  EXPECT_EQ(c.windowTitle(), "Выбор графиков");
  EXPECT_TRUE(c.ShowTogether->isVisible());
  EXPECT_FALSE(c.ShowTogether->isChecked());
  EXPECT_FALSE(c.CalcBtn->isVisible());
  TGraphDialogSetup meters = Gauges();
  meters.caption = kMeterSetCaption;
  meters.calculations = true;
  TGraphDialog m(nullptr, params, Strip(), meters);
  m.show();
  EXPECT_TRUE(m.CalcBtn->isVisible());
  EXPECT_TRUE(m.CalcBtn->isEnabled());
}

TEST_F(GraphDialogTest, ChoosingALineEditsItsColoursAndConditionAtOnce) {
  TGraphDialog d(nullptr, params, Strip(), Gauges());
  d.show();
  d.IndBox->setCurrentRow(0);
  // Choosing an unticked line creates its entry at once in the default blue.
  TParamDispItem* e = Entry("M1");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->Color, kSetDialogBlue);
  EXPECT_EQ(d.MainColor->currentText(), "Синий");
  EXPECT_EQ(d.CondColor->currentText(), "Красный");
  d.MainColor->setFocus();
  QTest::keyClick(d.MainColor, Qt::Key_Down);  // Синий -> Фуксия
  // Down moves one colour on, and the entry's colour changes without any OK.
  EXPECT_EQ(e->Color, 0xFF00FFu);
  QTest::keyClicks(d.Condition, "M1>2");
  // Each typed character goes straight into the entry's condition.
  EXPECT_EQ(e->StateExpr, "M1>2");
  // Another line and back: the first keeps what was chosen.
  d.IndBox->setCurrentRow(1);
  EXPECT_EQ(d.Condition->text(), "");
  d.IndBox->setCurrentRow(0);
  EXPECT_EQ(d.MainColor->currentText(), "Фуксия");
  EXPECT_EQ(d.Condition->text(), "M1>2");
}

TEST_F(GraphDialogTest, TheConditionButtonOpensTheEditor) {
  TGraphDialog d(nullptr, params, Strip(), Gauges());
  d.show();
  d.IndBox->setCurrentRow(1);
  OnModal<QInputDialog>([](QInputDialog* input) {
    input->setTextValue("M2>=5");
    input->accept();
  });
  QTest::mouseClick(d.ExprBtn, Qt::LeftButton);
  // With no editor set, the button opens a text input, answered here before the click.
  EXPECT_EQ(Entry("M2")->StateExpr, "M2>=5");
  EXPECT_EQ(d.Condition->text(), "M2>=5");
  // Another editor takes its place; a cancelled edit changes nothing.
  d.SetConditionEditor([](QWidget*, std::string&) { return false; });
  QTest::mouseClick(d.ExprBtn, Qt::LeftButton);
  // An editor returning false leaves the condition as it was.
  EXPECT_EQ(Entry("M2")->StateExpr, "M2>=5");
  d.SetConditionEditor([](QWidget*, std::string& text) {
    text += " and M1<1";
    return true;
  });
  QTest::mouseClick(d.ExprBtn, Qt::LeftButton);
  // An editor returning true stores the text as the editor left it, here appended to the old one.
  EXPECT_EQ(Entry("M2")->StateExpr, "M2>=5 and M1<1");
}

TEST_F(GraphDialogTest, SelectAllAndInvertThenConfirm) {
  params.FindParam("M1")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  TGraphDialog d(nullptr, params, Strip(), Gauges());
  OnModal<TGraphDialog>([this](TGraphDialog* dlg) {
    QTest::mouseClick(dlg->InvertBtn, Qt::LeftButton);
    // Starting from M1 ticked, inverting gives {false, true, true} and moves the current line to
    // the last one.
    EXPECT_EQ(Checks(*dlg), (std::vector<bool>{false, true, true}));
    EXPECT_EQ(dlg->IndBox->currentRow(), 2);
    QTest::mouseClick(dlg->SelectAllBtn, Qt::LeftButton);
    EXPECT_EQ(Checks(*dlg), (std::vector<bool>{true, true, true}));
    // Space on the chosen line unticks it.
    dlg->IndBox->setFocus();
    dlg->IndBox->setCurrentRow(1);
    QTest::keyClick(dlg->IndBox, Qt::Key_Space);
    EXPECT_EQ(Checks(*dlg), (std::vector<bool>{true, false, true}));
    QTest::mouseClick(dlg->OkBtn, Qt::LeftButton);
  });
  // OK applies the ticks: M2's untick removes its entry, while M1 and C1 keep or get one.
  EXPECT_TRUE(d.Run());
  EXPECT_NE(Entry("M1"), nullptr);
  EXPECT_EQ(Entry("M2"), nullptr);
  EXPECT_NE(Entry("C1"), nullptr);
}

TEST_F(GraphDialogTest, CancelAndEscapeChangeNothing) {
  TParamDispItem& kept = params.FindParam("M2")->AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  for (bool escape : {false, true}) {
    SCOPED_TRACE(escape ? "Esc" : "Отмена");
    TGraphDialog d(nullptr, params, Strip(), Gauges());
    OnModal<TGraphDialog>([escape](TGraphDialog* dlg) {
      QTest::mouseClick(dlg->SelectAllBtn, Qt::LeftButton);
      dlg->IndBox->setCurrentRow(1);
      dlg->CondColor->setFocus();
      // Up changes the condition colour of M2, the line chosen.
      QTest::keyClick(dlg->CondColor, Qt::Key_Up);
      if (escape)
        QTest::keyClick(dlg, Qt::Key_Escape);
      else
        QTest::mouseClick(dlg->CancelBtn, Qt::LeftButton);
    });
    EXPECT_FALSE(d.Run());
    EXPECT_EQ(Entry("M1"), nullptr);
    EXPECT_EQ(Entry("C1"), nullptr);
    // The same entry object survives, and neither the ticks nor the colour change stay after
    // Cancel or Esc.
    EXPECT_EQ(Entry("M2"), &kept);
    EXPECT_EQ(kept.StateColor, 0x0000FFu);
  }
}

TEST_F(GraphDialogTest, CalculationsButtonLetsTheListChangeUnderTheDialog) {
  TGraphDialogSetup meters = Gauges();
  meters.calculations = true;
  TGraphDialog d(nullptr, params, Strip(), meters);
  d.show();
  d.IndBox->item(0)->setCheckState(Qt::Checked);
  // The handler adds C2 while the dialog is open; the dialog then lists it.
  QObject::connect(&d, &TGraphDialog::CalculationsRequested, [this] { Param("C2", kCalculated); });
  QSignalSpy asked(&d, &TGraphDialog::CalculationsRequested);
  QTest::mouseClick(d.CalcBtn, Qt::LeftButton);
  EXPECT_EQ(asked.count(), 1);
  ASSERT_EQ(d.IndBox->count(), 4);
  EXPECT_EQ(d.IndBox->item(3)->text(), "Параметр C2");
  // The tick set on M1 before the click survives the rebuilt list, and C2 comes in unticked.
  EXPECT_EQ(Checks(d), (std::vector<bool>{true, false, false, false}));
}

TEST_F(GraphDialogTest, EveryControlHasAnAccessibleName) {
  TGraphDialogSetup meters = Gauges();
  meters.calculations = true;
  meters.showTogether = true;
  TGraphDialog d(nullptr, params, Strip(), meters);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  for (QWidget* w : d.findChildren<QWidget*>()) {
    // Only controls the user can reach are checked: hidden ones and those that take no focus are
    // skipped.
    if (w->focusPolicy() == Qt::NoFocus || !w->isVisible()) continue;
    SCOPED_TRACE(w->objectName().toStdString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
  }
  auto name = [](QWidget* w) { return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name); };
  EXPECT_EQ(name(d.IndBox), "Параметры");
  // On Linux Qt names a combo box by its current text and tells its caption
  // through the label relation.
  auto labelOf = [](QWidget* w) {
    const auto related = QAccessible::queryAccessibleInterface(w)->relations(QAccessible::Label);
    return related.isEmpty() ? QString() : related.front().first->text(QAccessible::Name);
  };
  EXPECT_EQ(labelOf(d.MainColor), "Основной цвет");
  EXPECT_EQ(labelOf(d.CondColor), "Условное выделение");
  EXPECT_EQ(d.MainColor->accessibleName(), "Основной цвет");
  EXPECT_EQ(name(d.ExprBtn), "Открыть построитель выражения");
}

}  // namespace
}  // namespace qdm::ui
