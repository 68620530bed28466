// The array editor on the demo unit (simulator): opened from an array row of
// the settings grid, the curve of the demo's fuel curve, keys, buttons, the
// mouse, auto-write, the limit message, restoring and closing.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>

#include "editing_sim_fixture.h"
#include "graph/graph_geometry.h"
#include "ui/editing/array_dialog.h"
#include "ui/graph/xy_graph.h"

namespace qdm::ui {
namespace {

using test::OnModal;

// These are the FUEL_CURVE values the demo unit holds when a dialog opens. Tests compare the
// item's Data and the curve against them after a refused edit or a restore.
const std::vector<double> kFuel = {0, 5, 12, 22, 35, 52, 73, 100};

class ArrayDialogTest : public test::ConnectedViews {
 protected:
  void SetUp() override {
    ConnectedViews::SetUp();
    // The base set-up may have failed fatally. Returning at once lets gtest report that failure
    // instead of the lines below touching a unit that is not there.
    if (HasFatalFailure()) return;
    // The fake keyboard lets a test hold Ctrl by setting a flag, which the zoom test relies on.
    ctx.shell.keyboard = &keyboard;
    // Writes only looks at log lines after this mark, so traffic from connecting is never counted.
    logStart = unit.sim->LogLines().size();
  }
  TParamItem& Item(const char* name) { return *ctx.desc.params.FindParam(name); }
  // A dialog shown without its own event loop, its curve focused.
  std::unique_ptr<TArrayDialog> Open(const char* name, bool autoSave) {
    // The option is set before the dialog is made, because the AutoSave box is checked from it on
    // opening.
    ctx.options.PARAM_ARRAY_AUTOSAVE = autoSave ? 1 : 0;
    auto d = std::make_unique<TArrayDialog>(&window, ctx, Item(name));
    d->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(d.get()));
    // The window is activated and the graph focused so that keys sent through Key reach the curve.
    d->activateWindow();
    d->Graph->setFocus();
    return d;
  }
  void Key(TArrayDialog& d, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(d.Graph, key, mods);
  }
  // Flash writes since the set-up.
  std::vector<std::string> Writes() const {
    const std::vector<std::string> lines = unit.sim->LogLines();
    // Only lines starting with "W op=2 " are kept, and each one is one word written to the unit.
    // FUEL_CURVE takes 8 of them per whole-array write.
    return qdm::test::LinesStartingWith({lines.begin() + static_cast<long>(logStart), lines.end()},
                                        "W op=2 ");
  }
  static std::vector<double> Ys(const TArrayDialog& d) {
    std::vector<double> ys;
    // const_cast is needed because Edit() is called on a non-const dialog. The points are only
    // read.
    for (const ArrayPoint& p : const_cast<TArrayDialog&>(d).Edit()->Points()) ys.push_back(p.y);
    return ys;
  }
  QPoint PixelOf(TArrayDialog& d, int point) {
    graph::TPointValue v;
    EXPECT_TRUE(d.Graph->Model().GetPoint(0, point, v));
    // The point's values go through the model's axis scales to become widget pixels, so mouse
    // events land on the point.
    return {graph::XToPixel(d.Graph->Model(), v.x), graph::YToPixel(d.Graph->Model(), v.y)};
  }

  qdm::test::FakeKeyboard keyboard;
  size_t logStart = 0;
};

TEST_F(ArrayDialogTest, TheArrayRowOpensTheCurveOfEightPointsAndAnUnchangedCloseAsksNothing) {
  auto [grid, row] = RowOf("FUEL_CURVE");
  ASSERT_NE(grid, nullptr);
  Select(grid, row);
  std::vector<graph::TPointValue> points;
  QString caption;
  bool xButtons = true, yButtons = false;
  OnModal<TArrayDialog>([&](TArrayDialog* d) {
    caption = d->windowTitle();
    for (int i = 0; i < static_cast<int>(d->Graph->Model().Curve(0)->points.size()); ++i) {
      graph::TPointValue v;
      d->Graph->Model().GetPoint(0, i, v);
      points.push_back(v);
    }
    xButtons = d->IncXBtn->isEnabled() || d->SetXBtn->isEnabled();
    yButtons = d->incYBtn->isEnabled() && d->SetYBtn->isEnabled() && d->IncEdit->isEnabled();
    // Escape closes the modal dialog, and this lets the key click below return.
    QTest::keyClick(d, Qt::Key_Escape);
  });
  // Right on the selected array row opens the editor. The OnModal handler above runs inside the
  // editor's modal loop.
  QTest::keyClick(grid, Qt::Key_Right);
  EXPECT_EQ(caption, QString::fromUtf8("Кривая подачи топлива"));
  ASSERT_EQ(points.size(), 8u);
  for (size_t i = 0; i < points.size(); ++i) {
    // X is the index times 10, so point 3 sits at 30.
    EXPECT_EQ(points[i].x, 10.0 * static_cast<double>(i));
    EXPECT_EQ(points[i].y, kFuel[i]);
    EXPECT_EQ(points[i].color, kArrayPointColor);
  }
  EXPECT_FALSE(xButtons) << "single values move along Y only";
  EXPECT_TRUE(yButtons);
  EXPECT_TRUE(prompt.said.empty()) << "nothing changed, nothing asked";
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(grid->Text(1, row), "[МАССИВ]");
}

TEST_F(ArrayDialogTest, TheYAxisRunsToTwiceTheHighestPoint) {
  auto d = Open("FUEL_CURVE", false);
  EXPECT_EQ(d->Graph->Model().XAxis.Min(), 0);
  EXPECT_EQ(d->Graph->Model().XAxis.Max(), 80);
  EXPECT_EQ(d->Graph->Model().YAxis.Min(), 0);
  // The highest point is 100, so the Y axis ends at 200.
  EXPECT_EQ(d->Graph->Model().YAxis.Max(), 200);
}

TEST_F(ArrayDialogTest, WithAutoSaveEveryUpOrDownWritesTheWholeArray) {
  auto d = Open("FUEL_CURVE", true);
  EXPECT_TRUE(d->AutoSave->isChecked());
  Key(*d, Qt::Key_Right);
  // The first Right selects point 0 and the second selects point 1, which is why XOutText reads
  // 10.
  Key(*d, Qt::Key_Right);  // point 1, Y 5
  EXPECT_TRUE(Writes().empty()) << "moving the current point changes nothing";
  EXPECT_EQ(d->XOutText->text(), "10");
  Key(*d, Qt::Key_Up);
  // One Up with auto-save writes all eight elements. After the two Downs the log holds three
  // batches, 24 writes in all.
  EXPECT_EQ(Writes().size(), 8u);
  Key(*d, Qt::Key_Down);
  Key(*d, Qt::Key_Down);
  const std::vector<std::string> w = Writes();
  ASSERT_EQ(w.size(), 24u);
  for (int k = 0; k < 8; ++k)
    EXPECT_EQ(w[16 + k].rfind("W op=2 addr=" + std::to_string(16 + k) + " ", 0), 0u) << w[16 + k];
  EXPECT_EQ(w[17], "W op=2 addr=17 data=50 -> ok");
  // Each key step is 0.02, as 100 becomes 100.02 in the next test. So 5 + 0.02 − 0.02 − 0.02 gives
  // 4.98.
  EXPECT_DOUBLE_EQ(Item("FUEL_CURVE").Data[1], 4.98);
  EXPECT_FALSE(d->Edit()->Changed());
  EXPECT_TRUE(prompt.said.empty());
}

TEST_F(ArrayDialogTest, AValueOverTheLimitIsRefusedAndTheCurveKeepsTheEdit) {
  auto d = Open("FUEL_CURVE", false);
  for (int i = 0; i < 8; ++i) Key(*d, Qt::Key_Right);
  Key(*d, Qt::Key_Up);  // 100.02 > YRANGE 100
  // F2 asks for a write. The 0..100 limit refuses it, so Data keeps kFuel while the curve keeps
  // 100.02 and stays changed.
  Key(*d, Qt::Key_F2);
  EXPECT_EQ(prompt.errors,
            (std::vector<std::string>{"Некорректное значение!\r\nДопустимое значение от 0 до 100"}));
  EXPECT_TRUE(Writes().empty());
  EXPECT_DOUBLE_EQ(Ys(*d)[7], 100.02);
  EXPECT_EQ(Item("FUEL_CURVE").Data, kFuel);
  EXPECT_TRUE(d->Edit()->Changed());

  // Closing asks; No closes without writing.
  prompt.answers = {Answer::No};
  // reject on a changed curve asks kArrayChangedQuestion, and the scripted No closes without
  // writing.
  d->reject();
  EXPECT_EQ(prompt.questions, (std::vector<std::string>{kArrayChangedQuestion}));
  EXPECT_FALSE(d->isVisible());
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ArrayDialogTest, ClosingWithYesWritesAndAFailedWriteKeepsTheWindow) {
  auto d = Open("FUEL_CURVE", false);
  d->IncEdit->setText("150");
  Key(*d, Qt::Key_Right);
  // Return in IncEdit acts as "Y=" on the current point and sets its Y to 150.
  QTest::keyClick(d->IncEdit, Qt::Key_Return);  // presses "Y=" on the first point
  EXPECT_EQ(Ys(*d)[0], 150);
  prompt.answers = {Answer::Yes};
  // Yes tries to write, but 150 breaks the limit. The second error is shown and the window stays
  // open.
  d->reject();
  EXPECT_TRUE(d->isVisible()) << "the limit refused the write: the edit stays";
  EXPECT_EQ(prompt.errors.size(), 1u);

  d->IncEdit->setText("20");
  d->SetYBtn->click();
  prompt.answers = {Answer::Yes};
  d->reject();
  EXPECT_FALSE(d->isVisible());
  EXPECT_EQ(Writes().size(), 8u);
  // After Y is set to 20, Yes writes all eight words, and the first one goes to address 16.
  EXPECT_EQ(Writes()[0], "W op=2 addr=16 data=200 -> ok");
}

TEST_F(ArrayDialogTest, PairsEditXAndYOfTheSelectedPoints) {
  auto d = Open("TEMP_TABLE", false);
  EXPECT_TRUE(d->IncXBtn->isEnabled());
  EXPECT_TRUE(d->SetXBtn->isEnabled());
  const std::vector<double> before = Item("TEMP_TABLE").Data;
  d->SelectAllBtn->click();
  // SpeedButton2 inverts the selection, so a fully selected curve ends with nothing selected.
  d->SpeedButton2->click();  // inverted: none
  EXPECT_EQ(d->Edit()->SelectedCount(), 0);
  d->SelectAllBtn->click();
  d->IncEdit->setText("1");
  d->IncXBtn->click();
  d->UnSelectAllBtn->click();
  EXPECT_EQ(d->Edit()->SelectedCount(), 0);
  // No auto-save is set, yet Data holds the edit after this click, so SpeedButton1 carries the
  // curve into the item.
  d->SpeedButton1->click();
  std::vector<double> expected = before;
  // Data holds the pairs with X at even indexes, so only the even entries gain the increment of 1.
  for (size_t j = 0; j < expected.size(); j += 2) expected[j] += 1;
  EXPECT_EQ(Item("TEMP_TABLE").Data, expected);
  EXPECT_TRUE(prompt.errors.empty()) << (prompt.errors.empty() ? "" : prompt.errors[0]);
}

TEST_F(ArrayDialogTest, ClicksSelectPointsAndADragMovesOneVertically) {
  auto d = Open("FUEL_CURVE", false);
  QTest::mouseClick(d->Graph, Qt::LeftButton, Qt::NoModifier, PixelOf(*d, 3));
  // Ctrl-click adds point 5 to the selection and makes it current, so YOutText shows its Y of 52.
  QTest::mouseClick(d->Graph, Qt::LeftButton, Qt::ControlModifier, PixelOf(*d, 5));
  EXPECT_TRUE(d->Edit()->Selected(3));
  EXPECT_TRUE(d->Edit()->Selected(5));
  EXPECT_EQ(d->Edit()->Current(), 5);
  EXPECT_EQ(d->Graph->Model().Curve(0)->selections.size(), 2u);
  EXPECT_EQ(d->YOutText->text(), "52");

  const QPoint from = PixelOf(*d, 4);
  // The drag starts on point 4 and ends 15 px right and 20 px up. X stays at 40 while Y rises.
  QTest::mousePress(d->Graph, Qt::LeftButton, Qt::NoModifier, from);
  QTest::mouseMove(d->Graph, from + QPoint(15, -20));
  QTest::mouseRelease(d->Graph, Qt::LeftButton, Qt::NoModifier, from + QPoint(15, -20));
  EXPECT_EQ(d->Edit()->Points()[4].x, 40) << "single values keep their X";
  EXPECT_GT(d->Edit()->Points()[4].y, 35);
  EXPECT_TRUE(d->Edit()->Changed());
}

TEST_F(ArrayDialogTest, ZoomHalvesTheXSpanOrWithCtrlTheYSpan) {
  auto d = Open("FUEL_CURVE", false);
  d->GraphZInBtn->click();
  EXPECT_EQ(d->Graph->Model().XAxis.Max(), 40);
  keyboard.held.ctrl = true;
  // ZoomIn halved X from 80 to 40. With Ctrl held on the fake keyboard, ZoomOut doubles Y from 200
  // to 400 and leaves X as it was.
  d->GraphZOutBtn->click();
  EXPECT_EQ(d->Graph->Model().YAxis.Max(), 400);
  EXPECT_EQ(d->Graph->Model().XAxis.Max(), 40);
}

TEST_F(ArrayDialogTest, RestoreWritesTheOpeningNumbersBack) {
  auto d = Open("FUEL_CURVE", true);
  Key(*d, Qt::Key_Right);
  d->IncEdit->setText("10");
  d->incYBtn->click();
  EXPECT_EQ(Item("FUEL_CURVE").Data[0], 10);
  // Restore puts back the opening numbers, and with auto-save it writes them. There are 8 writes
  // for the increment and 8 for the restore, 16 in all, and index 8 is the first restored word.
  d->SpeedButton3->click();
  EXPECT_EQ(Item("FUEL_CURVE").Data, kFuel);
  EXPECT_EQ(Ys(*d), kFuel);
  EXPECT_EQ(Writes().size(), 16u);
  EXPECT_EQ(Writes()[8], "W op=2 addr=16 data=0 -> ok");
  EXPECT_FALSE(d->Edit()->Changed()) << "auto-write took the restored numbers";
}

}  // namespace
}  // namespace qdm::ui
