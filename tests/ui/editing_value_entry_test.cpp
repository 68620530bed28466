// Value entry from the settings grids down to the unit (the simulator with the
// demo unit): the pages of the demo description, typing, stepping (also held,
// the repeat driven by hand), choosing a label, the limit and link messages,
// and the cell showing the value text after every outcome.
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include "editing_sim_fixture.h"
#include "unit/connection.h"
#include "monitor/polling_cycle.h"
#include "ui/editing/drop_down.h"

namespace qdm::ui {
namespace {

using test::WaitFor;

// Helpers for driving the grids of the connected fixture: keys go to the focused widget, mouse
// events hit the button column, and Writes picks the simulator's log lines for one address.
class ValueEntryTest : public test::ConnectedViews {
 protected:
  void Type(const QString& text) {
    for (QChar c : text) QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
  }
  void Key(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  void Mouse(TSettingGrid* grid, QEvent::Type type, int row, bool lower) {
    const QRect cell = grid->CellRect(2, row);
    const QPoint p(cell.center().x(), lower ? cell.bottom() - 2 : cell.top() + 2);
    // A release carries no held buttons, while a press or move keeps the left button held.
    QMouseEvent e(type, p, grid->viewport()->mapToGlobal(p), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &e);
  }
  std::vector<std::string> Writes(int addr) {
    // The trailing space after the address keeps, say, addr=1 from also matching addr=10.
    return unit.Lines("W op=2 addr=" + std::to_string(addr) + " ");
  }
};

std::vector<std::string> TabNames(QTabWidget* pages) {
  std::vector<std::string> names;
  for (int i = 0; i < pages->count(); ++i) names.push_back(pages->tabText(i).toStdString());
  return names;
}

// The demo description starts with a header, so no default page appears; cells show the values
// read from the unit, the labelled row its label and the array row "[МАССИВ]".
TEST_F(ValueEntryTest, PagesOfTheDemoFollowThePageRuleWithTheUnitsValues) {
  EXPECT_EQ(TabNames(settingPages), (std::vector<std::string>{"*Двигатель", "*Защиты",
                                                              "*Регулятор", "*Характеристики"}));
  EXPECT_EQ(TabNames(diagPages), (std::vector<std::string>{"*Счётчики", "*Ошибки"}));
  EXPECT_TRUE(diagnosticsShown);
  auto [engine, idle] = RowOf("IDLE_RPM");
  ASSERT_NE(engine, nullptr);
  EXPECT_EQ(engine->Text(0, idle), "Обороты холостого хода");
  EXPECT_EQ(engine->Text(1, idle), "800");
  EXPECT_EQ(engine->RowKind(idle), '1');
  auto [protect, overspeed] = RowOf("OVERSPEED");
  EXPECT_EQ(protect->Text(1, overspeed), "ВКЛ");
  EXPECT_EQ(protect->RowKind(overspeed), '2');
  auto [curves, fuel] = RowOf("FUEL_CURVE");
  EXPECT_EQ(curves->RowKind(fuel), '3');
  EXPECT_EQ(curves->Text(1, fuel), "[МАССИВ]");
  auto [errors, last] = RowOf("LAST_ERROR");
  EXPECT_EQ(errors->Kind(), DisplayKind::DiagGrid);
  EXPECT_EQ(errors->Text(1, last), "ПЕРЕГРЕВ");
}

// 900 is written once and shown. 1300 lies outside 600 to 1200, so it is refused with no write and
// the cell falls back to 900; "abc" fails to convert and is refused the same way.
TEST_F(ValueEntryTest, TypedValueIsWrittenAndAnOutOfRangeOneRefused) {
  auto [grid, row] = RowOf("IDLE_RPM");
  Select(grid, row);
  Type("900");
  Key(Qt::Key_Return);
  EXPECT_TRUE(prompt.said.empty());
  EXPECT_EQ(Writes(0), (std::vector<std::string>{"W op=2 addr=0 data=900 -> ok"}));
  EXPECT_EQ(grid->Text(1, row), "900");

  Type("1300");
  Key(Qt::Key_Return);
  EXPECT_EQ(prompt.said,
            (std::vector<std::string>{"Некорректное значение!\r\nДопустимое значение от 600 до 1200"}));
  EXPECT_EQ(Writes(0).size(), 1u);
  EXPECT_EQ(grid->Text(1, row), "900");  // the rejected text never stays

  prompt.said.clear();
  Type("abc");
  Key(Qt::Key_Return);
  ASSERT_EQ(prompt.said.size(), 1u);
  EXPECT_NE(prompt.said[0].find("is not a valid floating point value"), std::string::npos);
  EXPECT_EQ(grid->Text(1, row), "900");
}

// Committing 1500 writes nothing, and Esc drops the typed 2000, so address 1 gets no write and the
// cell still shows 1500.
TEST_F(ValueEntryTest, TheSameNumberOrEscWritesNothing) {
  auto [grid, row] = RowOf("MAX_RPM");
  Select(grid, row);
  Type("1500");
  Key(Qt::Key_Return);
  Type("2000");
  Key(Qt::Key_Escape);
  EXPECT_TRUE(Writes(1).empty());
  EXPECT_TRUE(prompt.said.empty());
  EXPECT_EQ(grid->Text(1, row), "1500");
}

// Up in the cell editor commits 5 to address 2 and moves the selection one row up.
TEST_F(ValueEntryTest, LeavingTheRowCommitsTheTypedText) {
  auto [grid, row] = RowOf("START_ATTEMPTS");
  Select(grid, row);
  Type("5");
  Key(Qt::Key_Up);  // the editor hands the key to the grid: another row
  EXPECT_EQ(Writes(2), (std::vector<std::string>{"W op=2 addr=2 data=5 -> ok"}));
  EXPECT_EQ(grid->Row(), row - 1);
}

// The press writes 5.5 as 55, 500 ms of holding brings 6.0 (60) and the next 100 ms 6.5 (65);
// after the release no more writes come. Left then steps down once to 6 and writes 60.
TEST_F(ValueEntryTest, StepButtonsWriteValuePlusStepAndRepeatWhileHeld) {
  auto [grid, row] = RowOf("CRANK_TIME");  // 5.0 s, step 0.5, stored x10
  Select(grid, row);
  Mouse(grid, QEvent::MouseButtonPress, row, false);
  EXPECT_EQ(grid->Text(1, row), "5.5");
  repeat.Advance(500, editor.Buttons());
  repeat.Advance(100, editor.Buttons());
  Mouse(grid, QEvent::MouseButtonRelease, row, false);
  repeat.Advance(1000, editor.Buttons());  // released: nothing more
  EXPECT_EQ(Writes(3), (std::vector<std::string>{"W op=2 addr=3 data=55 -> ok",
                                                 "W op=2 addr=3 data=60 -> ok",
                                                 "W op=2 addr=3 data=65 -> ok"}));
  EXPECT_EQ(grid->Text(1, row), "6.5");
  Key(Qt::Key_Left);  // the key steps down once
  EXPECT_EQ(grid->Text(1, row), "6");
  EXPECT_EQ(Writes(3).back(), "W op=2 addr=3 data=60 -> ok");
}

// At the limit 1200 an up step is refused: the message is shown, the button released and the cell
// keeps 1200. The release is still sent to end the press.
TEST_F(ValueEntryTest, AStepPastTheLimitShowsTheMessageAndReleasesTheButton) {
  auto [grid, row] = RowOf("IDLE_RPM");
  Select(grid, row);
  Type("1200");
  Key(Qt::Key_Return);
  Mouse(grid, QEvent::MouseButtonPress, row, false);
  EXPECT_EQ(prompt.said,
            (std::vector<std::string>{"Некорректное значение!\r\nДопустимое значение от 600 до 1200"}));
  EXPECT_EQ(editor.Buttons().Grid(), nullptr);
  EXPECT_EQ(grid->Text(1, row), "1200");
  Mouse(grid, QEvent::MouseButtonRelease, row, false);
}

// The list opens on the shown label; Down and Return choose the next label and write its value to
// address 8. A label typed in lower case through the F2 editor is matched too, and the cell shows
// it in upper case.
TEST_F(ValueEntryTest, ChoosingALabelWritesItsValue) {
  auto [grid, row] = RowOf("GOV_MODE");
  Select(grid, row);
  QTest::keyClick(grid, 'a');  // any character opens the list
  ASSERT_TRUE(editor.DropDown().IsOpen());
  TPickListBox* list = editor.DropDown().List();
  EXPECT_EQ(list->count(), 3);
  EXPECT_EQ(list->currentItem()->text(), "АВТОМАТИЧЕСКИЙ");
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(editor.DropDown().IsOpen());
  EXPECT_EQ(Writes(8), (std::vector<std::string>{"W op=2 addr=8 data=2 -> ok"}));
  EXPECT_EQ(grid->Text(1, row), "ДИСТАНЦИОННЫЙ");
  // A label typed in lower case is taken too.
  QTest::keyClick(grid, Qt::Key_F2);
  ASSERT_NE(grid->CellEditor(), nullptr);
  grid->CellEditor()->setText("ручной");
  Key(Qt::Key_Return);
  EXPECT_EQ(Writes(8).back(), "W op=2 addr=8 data=0 -> ok");
  EXPECT_EQ(grid->Text(1, row), "РУЧНОЙ");
}

TEST_F(ValueEntryTest, ALostLinkRefusesEveryWrite) {
  // Setting the link error count to LOST_COUNT makes the link count as lost, so the typed value
  // gets the link message, the cell keeps 2.5 and address 9 gets no write.
  SetLinkErrors(ctx, ctx.options.LOST_COUNT);
  auto [grid, row] = RowOf("PID_P");
  Select(grid, row);
  Type("3");
  Key(Qt::Key_Return);
  EXPECT_EQ(prompt.said, (std::vector<std::string>{"Ошибка связи с устройством"}));
  EXPECT_EQ(grid->Text(1, row), "2.5");
  EXPECT_TRUE(Writes(9).empty());
}

// The meters grid has its captions after connecting, but values only arrive with the first poll
// tick; row 11 is a labelled meter and shows its label.
TEST_F(ValueEntryTest, MetersShowTheirValuesAfterATick) {
  ASSERT_GE(metGrid->DataRows(), 14);
  EXPECT_EQ(metGrid->Text(0, 1), "Обороты двигателя");
  EXPECT_TRUE(metGrid->Text(1, 1).isEmpty());  // values come with the first tick
  EXPECT_EQ(PollTick(ctx), TickResult::Done);
  EXPECT_FALSE(metGrid->Text(1, 1).isEmpty());
  EXPECT_EQ(metGrid->Text(1, 11), "РАБОТА");  // RUN_STATE, a labelled meter
}

}  // namespace
}  // namespace qdm::ui
