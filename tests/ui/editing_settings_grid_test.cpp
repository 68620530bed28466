// The settings grid as the user drives it: the keyboard table, the cell
// editor's Enter and Esc, the selection rules with their commits, the button
// cells with auto-repeat (on a hand-driven timer) and the drop-down list.
// The value entry is a recorder here; the write path itself is exercised
// against the simulator in editing_value_entry_test.cpp.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QVBoxLayout>

#include "description/param_list.h"
#include "editing_test_support.h"
#include "ui/editing/drop_down.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/settings_grid.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using test::EntryLog;
using test::HandTimer;
using test::WaitFor;

// Sends the event synchronously to the widget. A move carries NoButton as its button, as Qt
// expects for moves, while `held` tells which buttons are still down.
void SendMouse(QWidget* w, QEvent::Type type, QPoint p, Qt::MouseButtons held) {
  const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
  QMouseEvent e(type, p, w->mapToGlobal(p), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// The grid and a line edit share one window so the focus can leave the grid. Rows 1 to 4 are a
// plain value A (10), a labelled value L, an array R and a plain value B (5).
class SettingGridTest : public ::testing::Test {
 protected:
  SettingGridTest() {
    auto* layout = new QVBoxLayout(&window);
    grid = new TSettingGrid(kSettings, editor, &window);
    other = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    Add("A", "Альфа", "10");
    Add("L", "Выключатель", "ВЫКЛ").Labels = "ВЫКЛ;ВКЛ";
    Add("R", "Кривая", "[МАССИВ]").IsArray = true;
    Add("B", "Бета", "5");
    // Each row's button kind comes from the item and the class, giving '1', '2' and '3' for the
    // first three rows.
    for (auto& item : params) grid->AddRow(*item, ButtonKind(*item, kSettings));
    // Shows each item's ValueText in its value cell.
    for (int r = 1; r <= grid->DataRows(); ++r) grid->ResetRow(r);
    window.resize(420, 300);
    window.show();
    window.activateWindow();
    // Key events and focus changes only work once the window is active, so the constructor waits
    // for it.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    grid->setFocus();
    // The log is cleared after this so that nothing the initial selection caused counts in a test.
    EXPECT_TRUE(grid->SelectValueRow(1));
    entry.log.clear();
  }
  // Hides a drop-down that a test left open, so it does not stay on screen after the test.
  ~SettingGridTest() override {
    if (editor.HasDropDown()) editor.DropDown().hide();
  }

  // Value is parsed from the text with atof, so "10" gives 10 while a label or "[МАССИВ]" gives 0;
  // the name is indexed for lookups.
  TParamItem& Add(const std::string& name, const std::string& caption, const std::string& text) {
    TParamItem& item = params.Add(kSettings);
    item.Name = name;
    item.Caption = caption;
    item.ValueText = text;
    item.Value = std::atof(text.c_str());
    params.IndexName(item);
    return item;
  }
  // Column 2 holds the row's button; a point two pixels inside the top edge hits the up half and
  // one two pixels inside the bottom edge hits the down half.
  QPoint ButtonPoint(int row, bool lower) const {
    const QRect cell = grid->CellRect(2, row);
    return QPoint(cell.center().x(), lower ? cell.bottom() - 2 : cell.top() + 2);
  }
  QPoint ValuePoint(int row) const { return grid->CellRect(1, row).center(); }
  // HasDropDown is checked first, so asking whether the list is open needs no drop-down to exist
  // yet.
  bool ListOpen() { return editor.HasDropDown() && editor.DropDown().IsOpen(); }
  // Keys go where the keyboard focus is (the grid or its cell editor).
  static QWidget* Focus() { return QApplication::focusWidget(); }
  // Sends to whichever widget has focus, so the same call reaches the grid or its open cell
  // editor.
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(Focus(), static_cast<Qt::Key>(key), mods);
  }
  void Type(const QString& text) {
    // toLatin1 limits this to Latin-1 characters; the tests type only digits and Latin letters.
    for (QChar c : text) QTest::keyClick(Focus(), c.toLatin1());
  }

  ParamList params;
  EntryLog entry;
  HandTimer timer;
  TSettingsEditor editor{entry, timer};
  QWidget window;
  TSettingGrid* grid;
  QLineEdit* other;
};

// Data rows are numbered from 1, so the second item is registered with the grid at Position 2; the
// labelled row shows its label, not the number.
TEST_F(SettingGridTest, RowsShowCaptionValueAndButtonKind) {
  EXPECT_EQ(grid->DataRows(), 4);
  EXPECT_EQ(grid->Text(0, 2), "Выключатель");
  EXPECT_EQ(grid->Text(1, 2), "ВЫКЛ");
  EXPECT_EQ(grid->RowKind(1), '1');
  EXPECT_EQ(grid->RowKind(2), '2');
  EXPECT_EQ(grid->RowKind(3), '3');
  ASSERT_EQ(params[1].Displays.size(), 1u);
  EXPECT_EQ(params[1].Displays[0]->Control, grid);
  EXPECT_EQ(params[1].Displays[0]->Position, 2);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "Параметр");
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Значение");
}

// Right and keypad plus step up, Left and keypad minus step down, and on an array row either
// direction opens the array editor.
TEST_F(SettingGridTest, ArrowAndKeypadKeysRunTheRowsAction) {
  const struct {
    int row;
    int key;
    Qt::KeyboardModifiers mods;
    const char* logged;
  } cases[] = {
      {1, Qt::Key_Right, Qt::NoModifier, "up A"},
      {1, Qt::Key_Plus, Qt::KeypadModifier, "up A"},
      {1, Qt::Key_Left, Qt::NoModifier, "down A"},
      {1, Qt::Key_Minus, Qt::KeypadModifier, "down A"},
      {3, Qt::Key_Right, Qt::NoModifier, "array R"},  // an array row opens the array editor
      {3, Qt::Key_Left, Qt::NoModifier, "array R"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logged);
    // Each case selects its row again and clears the log, so exactly one entry is expected per
    // key.
    ASSERT_TRUE(grid->SelectValueRow(c.row));
    entry.log.clear();
    Key(c.key, c.mods);
    ASSERT_EQ(entry.log.size(), 1u);
    EXPECT_EQ(entry.log[0], c.logged);
    EXPECT_EQ(grid->CellEditor(), nullptr);  // the key opened no editor
  }
  // Two ups and two downs take A through 11 and 12 back to 10, and EntryLog rewrites ValueText on
  // each step.
  EXPECT_EQ(grid->Text(1, 1), "10");  // +2 -2: the cell shows the value text
}

// On a labelled row '?' does nothing, any other character opens the list without a cell editor,
// and Alt+Down opens the list while Alt+Up closes it.
TEST_F(SettingGridTest, OnAListRowCharactersAndAltDownOpenTheListButNotAQuestionMark) {
  ASSERT_TRUE(grid->SelectValueRow(2));
  entry.log.clear();
  QTest::keyClick(grid, '?');
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(grid->CellEditor(), nullptr);
  QTest::keyClick(grid, 'x');
  ASSERT_TRUE(ListOpen());
  EXPECT_EQ(grid->CellEditor(), nullptr);
  QTest::keyClick(editor.DropDown().List(), Qt::Key_Escape);
  EXPECT_FALSE(ListOpen());
  Key(Qt::Key_Down, Qt::AltModifier);
  ASSERT_TRUE(ListOpen());
  QTest::keyClick(editor.DropDown().List(), Qt::Key_Up, Qt::AltModifier);
  EXPECT_FALSE(ListOpen());
  EXPECT_TRUE(entry.log.empty());  // cancelling writes nothing
}

TEST_F(SettingGridTest, OnAListRowEveryCharacterKeyOpensTheListInsteadOfTheEditor) {
  const struct {
    Qt::Key key;
    const char* name;
  } cases[] = {
      {Qt::Key_5, "digit"},
      {Qt::Key_Return, "Enter"},
      {Qt::Key_Enter, "keypad Enter"},
      {Qt::Key_Backspace, "Backspace"},
  };
  // Digits, both Enter keys and Backspace all open the list on a labelled row.
  ASSERT_TRUE(grid->SelectValueRow(2));
  entry.log.clear();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTest::keyClick(grid, c.key);
    ASSERT_TRUE(ListOpen());
    EXPECT_EQ(grid->CellEditor(), nullptr);
    // Closed again before the next case, so every key is tried on a closed list.
    QTest::keyClick(editor.DropDown().List(), Qt::Key_Escape);
    EXPECT_FALSE(ListOpen());
  }
  EXPECT_TRUE(entry.log.empty());
  EXPECT_EQ(grid->Text(1, 2), "ВЫКЛ");
  // F2 gives no character: it still opens the cell editor for typing a label.
  QTest::keyClick(grid, Qt::Key_F2);
  EXPECT_FALSE(ListOpen());
  EXPECT_NE(grid->CellEditor(), nullptr);
}

// A typed character opens the cell editor with that character in it; Return commits through the
// value entry, and the editor closes only later, hence the wait.
TEST_F(SettingGridTest, TypingOpensTheEditorAndEnterCommits) {
  Type("25");
  ASSERT_NE(grid->CellEditor(), nullptr);
  EXPECT_EQ(grid->CellEditor()->text(), "25");
  Key(Qt::Key_Return);
  EXPECT_EQ(entry.log, (std::vector<std::string>{"commit A 25"}));
  EXPECT_EQ(grid->Text(1, 1), "25");
  EXPECT_TRUE(WaitFor([&] { return grid->CellEditor() == nullptr; }));
}

// Esc writes nothing and brings back the value text "10".
TEST_F(SettingGridTest, EscPutsTheValueTextBackWithoutWriting) {
  Type("99");
  Key(Qt::Key_Escape);
  EXPECT_TRUE(entry.log.empty());
  EXPECT_EQ(grid->Text(1, 1), "10");
  EXPECT_EQ(grid->CellEditor(), nullptr);
}

// EntryLog throws for "bad" before touching ValueText; the grid passes the error to Report and
// shows the unchanged "10".
TEST_F(SettingGridTest, EnterWithARefusedTextShowsTheMessageAndTheOldValue) {
  Type("bad");
  Key(Qt::Key_Return);
  ASSERT_EQ(entry.messages.size(), 1u);
  EXPECT_EQ(entry.messages[0], "Некорректное значение!\r\nДопустимое значение от 0 до 100");
  EXPECT_EQ(grid->Text(1, 1), "10");
}

// Clicking another row commits the typed text first; when the commit is refused the selection
// stays on row 1. A Down key in the editor commits and then moves down, staying in the value
// column.
TEST_F(SettingGridTest, MovingToAnotherRowCommitsAndARefusalKeepsTheSelection) {
  Type("bad");
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, ValuePoint(4), Qt::LeftButton);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, ValuePoint(4), Qt::NoButton);
  EXPECT_EQ(entry.log, (std::vector<std::string>{"commit A bad"}));
  EXPECT_EQ(entry.messages.size(), 1u);
  EXPECT_EQ(grid->Row(), 1);  // stays
  EXPECT_EQ(grid->Text(1, 1), "10");

  entry.log.clear();
  Type("30");
  Key(Qt::Key_Down);  // the editor passes the key on: the selection moves down
  EXPECT_EQ(entry.log, (std::vector<std::string>{"commit A 30"}));
  EXPECT_EQ(grid->Row(), 2);
  EXPECT_EQ(grid->currentColumn(), 1);
  EXPECT_EQ(grid->Text(1, 1), "30");
}

// Losing focus commits the typed text, which the wait covers since focus moves asynchronously; on
// an array row nothing is committed.
TEST_F(SettingGridTest, LeavingTheGridCommitsExceptOnAnArrayRow) {
  Type("40");
  other->setFocus();
  EXPECT_TRUE(WaitFor([&] { return other->hasFocus(); }));
  EXPECT_EQ(entry.Count("commit A 40"), 1);
  EXPECT_EQ(grid->Text(1, 1), "40");

  grid->setFocus();
  ASSERT_TRUE(grid->SelectValueRow(3));
  entry.log.clear();
  other->setFocus();
  EXPECT_TRUE(WaitFor([&] { return other->hasFocus(); }));
  EXPECT_EQ(entry.Count("commit R"), 0);
}

// A click in the button column selects the row but keeps the current column at the value cell.
TEST_F(SettingGridTest, TheButtonColumnIsNeverSelected) {
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, ButtonPoint(4, false), Qt::LeftButton);
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, ButtonPoint(4, false), Qt::NoButton);
  EXPECT_EQ(grid->Row(), 4);
  EXPECT_EQ(grid->currentColumn(), 1);
  // Keys cannot reach it either: End goes to the value cell.
  Key(Qt::Key_End);
  EXPECT_EQ(grid->currentColumn(), 1);
}

// The press steps at once (5 to 6), 500 ms of holding brings one more step and the next 300 ms
// three more. Sliding to the lower half steps down at once and again within 500 ms. Off the button
// nothing more happens, so B ends at 5 + 5 - 2 = 8.
TEST_F(SettingGridTest, AHeldStepButtonRepeatsAndSlidingReverses) {
  ASSERT_TRUE(grid->SelectValueRow(4));
  entry.log.clear();
  QWidget* vp = grid->viewport();
  SendMouse(vp, QEvent::MouseButtonPress, ButtonPoint(4, false), Qt::LeftButton);
  EXPECT_EQ(entry.log, (std::vector<std::string>{"up B"}));  // at once
  EXPECT_TRUE(editor.Buttons().IsPressed(grid, 4));
  EXPECT_EQ(grid->Text(1, 4), "6");
  timer.Advance(500, editor.Buttons());
  EXPECT_EQ(entry.Count("up B"), 2);
  timer.Advance(300, editor.Buttons());
  EXPECT_EQ(entry.Count("up B"), 5);
  SendMouse(vp, QEvent::MouseMove, ButtonPoint(4, true), Qt::LeftButton);
  EXPECT_EQ(entry.Count("down B"), 1);  // reversed at once
  EXPECT_TRUE(editor.Buttons().Lower());
  timer.Advance(500, editor.Buttons());
  EXPECT_EQ(entry.Count("down B"), 2);
  // Off the button: released, no more steps.
  SendMouse(vp, QEvent::MouseMove, ValuePoint(4), Qt::LeftButton);
  EXPECT_EQ(editor.Buttons().Grid(), nullptr);
  timer.Advance(1000, editor.Buttons());
  SendMouse(vp, QEvent::MouseButtonRelease, ValuePoint(4), Qt::NoButton);
  EXPECT_EQ(entry.Count("up B"), 5);
  EXPECT_EQ(entry.Count("down B"), 2);
  EXPECT_EQ(grid->Text(1, 4), "8");
}

// Step logs and then throws, so the value stays "10"; the button is released, the timer stopped
// and the message reported. The release is still sent to end the press.
TEST_F(SettingGridTest, AFailedStepReleasesTheButtonAndShowsTheMessage) {
  entry.failSteps = true;
  SendMouse(grid->viewport(), QEvent::MouseButtonPress, ButtonPoint(1, true), Qt::LeftButton);
  EXPECT_EQ(editor.Buttons().Grid(), nullptr);
  EXPECT_FALSE(timer.running);
  EXPECT_EQ(entry.messages, (std::vector<std::string>{"Ошибка связи с устройством"}));
  EXPECT_EQ(grid->Text(1, 1), "10");
  SendMouse(grid->viewport(), QEvent::MouseButtonRelease, ButtonPoint(1, true), Qt::NoButton);
}

// Pressing the list button only marks it pressed; the list opens on release, which clears the
// pressed state. geometry().right() is one less than x plus width, hence the + 1 when the list's
// right edge is matched with the value cell's right edge at the cell's bottom.
TEST_F(SettingGridTest, TheListButtonOpensOnReleaseAndChoosingCommitsTheLabel) {
  ASSERT_TRUE(grid->SelectValueRow(2));
  entry.log.clear();
  QWidget* vp = grid->viewport();
  SendMouse(vp, QEvent::MouseButtonPress, ButtonPoint(2, false), Qt::LeftButton);
  EXPECT_TRUE(editor.Buttons().IsPressed(grid, 2));
  EXPECT_FALSE(ListOpen());
  SendMouse(vp, QEvent::MouseButtonRelease, ButtonPoint(2, false), Qt::NoButton);
  ASSERT_TRUE(ListOpen());
  EXPECT_EQ(editor.Buttons().Grid(), nullptr);
  TPickListBox* list = editor.DropDown().List();
  ASSERT_EQ(list->count(), 2);
  EXPECT_EQ(list->currentItem()->text(), "ВЫКЛ");  // the shown value is selected
  const QRect cell = grid->CellRect(1, 2);
  const QPoint cellRight =
      vp->mapToGlobal(QPoint(cell.x() + cell.width(), cell.y() + cell.height()));
  EXPECT_EQ(editor.DropDown().geometry().right() + 1, cellRight.x());
  EXPECT_EQ(editor.DropDown().geometry().top(), cellRight.y());

  // Down then Return picks the next label, commits it, closes the list and gives focus back to the
  // grid.
  QTest::keyClick(list, Qt::Key_Down);
  QTest::keyClick(list, Qt::Key_Return);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(entry.log, (std::vector<std::string>{"commit L ВКЛ"}));
  EXPECT_EQ(grid->Text(1, 2), "ВКЛ");
  EXPECT_TRUE(WaitFor([&] { return grid->hasFocus(); }));
}

// RowAction toggles the list: a second call on an open list closes it without choosing. A double
// click on the value cell opens it, and a click on item 1 chooses "ВКЛ" and commits it.
TEST_F(SettingGridTest, AMouseReleaseOnTheSelectedItemChoosesAndTheSameActionCloses) {
  ASSERT_TRUE(grid->SelectValueRow(2));
  entry.log.clear();
  grid->RowAction(2, false);
  ASSERT_TRUE(ListOpen());
  grid->RowAction(2, false);  // already open: closes without choosing
  EXPECT_FALSE(ListOpen());
  EXPECT_TRUE(entry.log.empty());

  SendMouse(grid->viewport(), QEvent::MouseButtonDblClick, ValuePoint(2), Qt::LeftButton);
  ASSERT_TRUE(ListOpen());  // a double click on a list row opens the list
  TPickListBox* list = editor.DropDown().List();
  const QPoint on = list->visualItemRect(list->item(1)).center();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, on);
  EXPECT_FALSE(ListOpen());
  EXPECT_EQ(entry.log, (std::vector<std::string>{"commit L ВКЛ"}));
}

}  // namespace
}  // namespace qdm::ui
