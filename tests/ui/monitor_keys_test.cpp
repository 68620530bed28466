// The main window's keys on the real window: the window sees them before the
// focused control, runs the key table's command and keeps the key from the
// control exactly when the table says so. A probe on the focused control
// counts what reaches it.
#include <QKeyEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "demo_window_start.h"
#include "editing_sim_fixture.h"
#include "monitor/statistics_set.h"
#include "shell/options.h"
#include "ui/main_window.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/meters_panel.h"
#include "ui/monitor/statistics_panel.h"

namespace qdm::ui {
namespace {

using test::DemoUnit;

// Counts the presses of one key that reach a widget (not those of the
// modifier keys held with it).
class KeyProbe : public QObject {
 public:
  // Keeps only the key to count, so a Shift or Alt press sent with a click never adds to
  // `presses`.
  explicit KeyProbe(Qt::Key key) : key_(key) {}
  // Counts only KeyPress events whose key is `key_`. The key release that `QTest::keyClick` also
  // sends is never counted, so one click that reaches the control gives exactly 1.
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == key_) ++presses;
    // Returning false lets the event go on to the control. The probe only observes, so what the
    // control receives is decided by the window alone.
    return false;
  }
  int presses = 0;

 private:
  Qt::Key key_;
};

// Every dialog declines, so no file is written or read. The two file choosers record their
// request's title, which lets a case tell which file command a key ran. `EditStatSet` records
// nothing.
struct NoFiles : IStatisticsDialogs {
  bool EditStatSet(StatSetDraft&) override { return false; }
  bool ChooseSaveFile(const FileDialogRequest& r, std::string&) override {
    titles.push_back(r.title);
    return false;
  }
  bool ChooseOpenFile(const FileDialogRequest& r, std::string&) override {
    titles.push_back(r.title);
    return false;
  }
  // Titles in the order the dialogs were asked. They accumulate over all cases of one test.
  std::vector<std::string> titles;
};

class WindowKeys : public ::testing::Test {
 protected:
  // Stops early if the simulator did not start. The prompt and dialogs are replaced before
  // `show()`, so every message or choice during the test is recorded. The window must be active,
  // not just exposed, because focus, and with it key delivery to a control, only works in the
  // active window.
  void SetUp() override {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    Options o;
    o.WAIT_COM_ANSWER = 300;
    // A large poll interval, so no poll tick runs between key clicks and changes the state a case
    // checks.
    o.TIMER = 3600 * 1000;
    StartUp s = test::DemoWindowStart(unit, o);
    window = std::make_unique<TVrlSysForm>(s);
    window->Ctx().shell.prompt = &prompt;
    window->Statistics().SetDialogs(&files);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Without activation `setFocus()` in `Focused` would not make the control the window's focus
    // widget, and keys would not go where a case says.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override { window.reset(); }

  Context& Ctx() { return window->Ctx(); }
  // Focuses `w` and checks that it took focus. `EXPECT` rather than `ASSERT` lets the case still
  // run and report its own result.
  QWidget* Focused(QWidget* w) {
    w->setFocus();
    EXPECT_EQ(window->focusWidget(), w);
    return w;
  }

  // One key check: the tab to show, the control to focus, the key with its modifiers, a test of
  // the command's effect, and whether the key must still reach the control.
  struct Case {
    const char* name;
    int tab;  // PageControl1: 0 meters, 1 graphs, 2 statistics
    std::function<QWidget*()> focus;
    Qt::Key key;
    Qt::KeyboardModifiers mods;
    std::function<bool()> ran;  // the command's effect is seen
    bool reaches;               // the focused control gets the key
  };
  // Shows the tab before focusing, since the focus target lives on that page and a hidden control
  // cannot take focus. The probe is installed only around the click, so each case counts its own
  // key. The effect is checked after the click, and state from earlier cases carries over because
  // one window serves every case.
  void Check(const Case& c) {
    SCOPED_TRACE(c.name);
    window->PageControl1->setCurrentIndex(c.tab);
    QWidget* target = c.focus();
    KeyProbe probe(c.key);
    target->installEventFilter(&probe);
    QTest::keyClick(target, c.key, c.mods);
    target->removeEventFilter(&probe);
    EXPECT_TRUE(c.ran()) << "the command's effect";
    // 1 when the window let the key through, 0 when it took the key for itself.
    EXPECT_EQ(probe.presses, c.reaches ? 1 : 0);
  }

  DemoUnit unit;
  qdm::test::ScriptedPrompt prompt;
  NoFiles files;
  std::unique_ptr<TVrlSysForm> window;
};

// The cases depend on their order. Shift+F3 adds the one title the next F2 case expects. The
// second Pause undoes the first, bringing `statPauseCount` back to 0. Enter comes last because it
// connects and changes what other keys do.
TEST_F(WindowKeys, DisconnectedWindow) {
  auto stat = [&] { return Focused(window->StatGrid); };
  auto meters = [&] { return Focused(window->MetGrid); };
  // For cases where only whether the key reaches the control is checked.
  auto nothing = [] { return true; };
  const Case cases[] = {
      {"F2 elsewhere with SaveBtn disabled is taken and does nothing", 0, meters, Qt::Key_F2, {},
       [&] { return prompt.said.empty() && files.titles.empty(); }, false},
      {"Shift+F3 in the statistics grid opens a statistics file", 2, stat, Qt::Key_F3,
       Qt::ShiftModifier,
       [&] { return !files.titles.empty() && files.titles.back() == "Загрузка статистики"; }, false},
      {"F2 in the empty statistics grid is taken and does nothing", 2, stat, Qt::Key_F2, {},
       [&] { return prompt.picks.empty() && files.titles.size() == 1; }, false},
      {"Pause on the meters tab reaches the control", 0, meters, Qt::Key_Pause, {}, nothing, true},
      {"Pause on the statistics tab pauses the statistics", 2, stat, Qt::Key_Pause, {},
       [&] { return Ctx().display.statPauseCount == 1 &&
                    window->Statistics().Button(Command::PauseStat)->isChecked(); }, false},
      {"Pause again resumes", 2, stat, Qt::Key_Pause, {},
       [&] { return Ctx().display.statPauseCount == 0; }, false},
      {"Pause on the graphs tab stops the graphs", 1,
       [&] { return Focused(window->Graphs().Box()); }, Qt::Key_Pause, {},
       [&] { return Ctx().display.graphsStopCount == 1; }, false},
      {"Alt+L without diagnostics reaches the control", 0, meters, Qt::Key_L, Qt::AltModifier,
       [&] { return window->PageControl2->currentIndex() == 0; }, true},
      {"Alt+C shows the statistics and focuses its grid", 0, meters, Qt::Key_C, Qt::AltModifier,
       [&] { return window->PageControl1->currentIndex() == 2 &&
                    window->focusWidget() == window->StatGrid; }, false},
      {"a plain letter reaches the control", 0, meters, Qt::Key_Q, {}, nothing, true},
      {"Enter while connectable connects", 0, meters, Qt::Key_Return, {},
       [&] { return Ctx().unit.connected; }, false},
  };
  for (const Case& c : cases) Check(c);
}

// Connects and gives the statistics a set holding RPM, so F2 and Delete have something to act on.
// `ApplyCommandStates` then updates the command states the key table consults. Backspace comes
// before Delete: it clears rows yet keeps the set, which Delete then forgets. F9 is last because
// it disconnects.
TEST_F(WindowKeys, ConnectedWindow) {
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  StatSetDraft set;
  // The entry pairs the parameter's index in the description with its name.
  set.entries.push_back({static_cast<size_t>(Ctx().desc.params.IndexOfParam("RPM")), "RPM"});
  ApplyStatSet(Ctx(), window->Statistics(), set);
  window->ApplyCommandStates();
  auto stat = [&] { return Focused(window->StatGrid); };
  auto meters = [&] { return Focused(window->MetGrid); };
  const Case cases[] = {
      {"Shift+F2 in the statistics grid saves the table to a file", 2, stat, Qt::Key_F2,
       Qt::ShiftModifier,
       [&] { return !files.titles.empty() && files.titles.back() == "Сохранение статистики"; },
       false},
      {"F2 in the statistics grid saves the set-up", 2, stat, Qt::Key_F2, {},
       [&] { return !prompt.picks.empty() &&
                    prompt.picks.back().caption == kSaveStatSetupCaption; }, false},
      {"Enter while connected reaches the control", 0, meters, Qt::Key_Return, {},
       [&] { return Ctx().unit.connected; }, true},
      {"Alt+L with diagnostics shows them", 0, meters, Qt::Key_L, Qt::AltModifier,
       [&] { return window->PageControl2->currentWidget() == window->tsDiagnostics; }, false},
      {"Backspace in the statistics grid clears the rows", 2, stat, Qt::Key_Backspace, {},
       [&] { return HasStatisticsSet(Ctx()); }, false},
      {"Delete in the statistics grid forgets the set", 2, stat, Qt::Key_Delete, {},
       [&] { return !HasStatisticsSet(Ctx()); }, false},
      {"F9 disconnects", 0, meters, Qt::Key_F9, {}, [&] { return !Ctx().unit.connected; }, false},
  };
  for (const Case& c : cases) Check(c);
}

}  // namespace
}  // namespace qdm::ui
