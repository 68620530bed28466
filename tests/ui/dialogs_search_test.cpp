// The parameter search on the demo unit's real settings and diagnostics pages:
// what it lists for a lower-case text, the OK rules and their message, the
// grid row and tab pages it brings to the front, and the 500 ms wait that
// rebuilds the list once however fast the user types.
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "dialogs_test_support.h"
#include "editing_sim_fixture.h"
#include "monitor/calculated_params.h"
#include "ui/editing/param_search_form.h"

namespace qdm::ui {
namespace {

using test::Lines;
using test::OnModal;
using test::TypeText;
using test::WaitFor;

class ParamSearch : public test::ConnectedViews {
 protected:
  // The search form shown (not modal) with `text` typed and the list rebuilt.
  std::unique_ptr<TParamSearchForm> ShowWith(const QString& text) {
    auto form = std::make_unique<TParamSearchForm>(&window, ctx.desc.params,
                                                   SettingsAndDiagnostics(), prompt);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    if (!text.isEmpty()) Type(*form, text);
    return form;
  }
  // Types `text` and waits until the list follows it.
  void Type(TParamSearchForm& form, const QString& text) {
    const int before = form.RebuildCount();
    TypeText(form.SearchEdit, text);
    EXPECT_TRUE(WaitFor([&] { return form.RebuildCount() > before; }));
  }
};

TEST_F(ParamSearch, LowerCaseTextFindsByCaptionGroupAndClass) {
  struct Case {
    const char* text;
    QStringList lines;
  };
  const Case cases[] = {
      {"обороты",  // by caption; the meter "Обороты двигателя" is never listed
       {"[Настройка.*Двигатель]-Максимальные обороты",
        "[Настройка.*Двигатель]-Обороты холостого хода"}},
      {"*защиты",  // by group
       {"[Настройка.*Защиты]-Защита по превышению оборотов",
        "[Настройка.*Защиты]-Минимальное давление масла",
        "[Настройка.*Защиты]-Порог разряда аккумулятора",
        "[Настройка.*Защиты]-Температура перегрева"}},
      {"диагностика",  // by class page name
       {"[Диагностика.*Ошибки]-Последняя ошибка", "[Диагностика.*Ошибки]-Число ошибок",
        "[Диагностика.*Счётчики]-Наработка двигателя",
        "[Диагностика.*Счётчики]-Число пусков"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto form = ShowWith(QString::fromUtf8(c.text));
    EXPECT_EQ(Lines(form->SearchBox), c.lines);
    EXPECT_TRUE(form->SearchBox->selectedItems().isEmpty()) << "nothing is selected";
  }
}

TEST_F(ParamSearch, MetersAndCalculatedParametersAreNeverListed) {
  AddCalculated(ctx, "RPS", "Обороты в секунду", "RPM/60");
  auto form = ShowWith({});
  const QStringList lines = Lines(form->SearchBox);
  size_t expected = 0;
  for (const auto& p : ctx.desc.params)
    if ((p->Kind == kSettings || p->Kind == kDiagnostics) && !p->IsHeader()) ++expected;
  EXPECT_EQ(static_cast<size_t>(lines.size()), expected);
  for (const QString& line : lines) {
    EXPECT_TRUE(line.startsWith(QString::fromUtf8("[Настройка.")) ||
                line.startsWith(QString::fromUtf8("[Диагностика.")))
        << line.toStdString();
  }
  Type(*form, QString::fromUtf8("секунду"));
  EXPECT_EQ(form->SearchBox->count(), 0);
}

TEST_F(ParamSearch, TypingFastRebuildsTheListOnce) {
  auto form = ShowWith({});
  EXPECT_EQ(form->Timer1->interval(), 500);
  const int before = form->RebuildCount();
  TypeText(form->SearchEdit, QString::fromUtf8("наработка"));
  EXPECT_EQ(form->RebuildCount(), before) << "no rebuild while typing";
  EXPECT_TRUE(form->Timer1->isActive());
  ASSERT_TRUE(WaitFor([&] { return form->RebuildCount() > before; }));
  EXPECT_EQ(form->RebuildCount(), before + 1);
  EXPECT_FALSE(form->Timer1->isActive()) << "no second rebuild is pending";
  EXPECT_EQ(Lines(form->SearchBox),
            QStringList{QString::fromUtf8("[Диагностика.*Счётчики]-Наработка двигателя")});
}

TEST_F(ParamSearch, OneLineIsTakenWithoutSelectionAndItsRowComesToTheFront) {
  // Another page is in front and the focus is elsewhere.
  settingPages->setCurrentIndex(settingPages->count() - 1);
  diagPages->setCurrentIndex(diagPages->count() - 1);
  metGrid->setFocus();
  OnModal<TParamSearchForm>([](TParamSearchForm* form) {
    TypeText(form->SearchEdit, QString::fromUtf8("наработка"));
    ASSERT_TRUE(WaitFor([&] { return form->SearchBox->count() == 1; }));
    EXPECT_TRUE(form->SearchBox->selectedItems().isEmpty());
    form->OkBtn->click();
  });
  ASSERT_TRUE(RunParamSearch(&window, ctx, prompt));
  EXPECT_TRUE(prompt.said.empty());
  auto [grid, row] = RowOf("MOTO_HOURS");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(diagPages->currentWidget()->isAncestorOf(grid));
  EXPECT_EQ(grid->Row(), row);
  EXPECT_EQ(window.focusWidget(), grid) << "the grid has the window's focus";
  // (The offscreen platform does not give the window back its activation
  // when the dialog closes; a desktop does.)
  window.activateWindow();
  auto* focused = grid;  // a lambda may not capture a structured binding (clang 14)
  EXPECT_TRUE(WaitFor([&] { return focused->hasFocus(); }));
}

TEST_F(ParamSearch, ASelectedLineOfSeveralIsTaken) {
  settingPages->setCurrentIndex(settingPages->count() - 1);
  OnModal<TParamSearchForm>([](TParamSearchForm* form) {
    TypeText(form->SearchEdit, QString::fromUtf8("обороты"));
    ASSERT_TRUE(WaitFor([&] { return form->SearchBox->count() == 2; }));
    form->SearchBox->setCurrentRow(1);  // "...-Обороты холостого хода"
    form->OkBtn->click();
  });
  ASSERT_TRUE(RunParamSearch(&window, ctx, prompt));
  auto [grid, row] = RowOf("IDLE_RPM");
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(settingPages->currentWidget()->isAncestorOf(grid));
  EXPECT_EQ(grid->Row(), row);
}

TEST_F(ParamSearch, OkWithoutAChoiceSaysSoAndStaysOpen) {
  struct Case {
    const char* text;
    bool listFocused;  // several lines: the list; none: the text field
  };
  for (const Case c : {Case{"обороты", true}, Case{"нет такого", false}}) {
    SCOPED_TRACE(c.text);
    prompt.said.clear();
    auto form = ShowWith(QString::fromUtf8(c.text));
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->OkBtn->click();
    EXPECT_EQ(prompt.said, std::vector<std::string>{"Не выбран параметр для поиска"});
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->result(), 0);
    QWidget* focused = c.listFocused ? static_cast<QWidget*>(form->SearchBox)
                                     : static_cast<QWidget*>(form->SearchEdit);
    EXPECT_TRUE(WaitFor([&] { return focused->hasFocus(); }));
  }
}

TEST_F(ParamSearch, CancelChoosesNothing) {
  OnModal<TParamSearchForm>([](TParamSearchForm* form) { form->CancelBtn->click(); });
  EXPECT_FALSE(RunParamSearch(&window, ctx, prompt));
  EXPECT_TRUE(prompt.said.empty());
}

TEST_F(ParamSearch, AParameterShownInNoGridRowIsReported) {
  // The view the search found the parameter through is gone.
  TParamItem* idle = ctx.desc.params.FindParam("IDLE_RPM");
  ASSERT_NE(idle, nullptr);
  idle->Displays.clear();
  OnModal<TParamSearchForm>([](TParamSearchForm* form) {
    TypeText(form->SearchEdit, QString::fromUtf8("холостого"));
    ASSERT_TRUE(WaitFor([&] { return form->SearchBox->count() == 1; }));
    form->OkBtn->click();
  });
  EXPECT_FALSE(RunParamSearch(&window, ctx, prompt));
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"Ошибка поиска параметра"});
}

TEST_F(ParamSearch, EveryControlHasAnAccessibleName) {
  auto form = ShowWith({});
  EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Поиск параметра"));
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) ||
        qobject_cast<QPushButton*>(w)) {
      EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
    }
  }
}

}  // namespace
}  // namespace qdm::ui
