// The extra live-data windows of the main window: their numbers and captions,
// the window menu in opening order, bringing windows up by menu and by F10,
// their keys, their own gauge strip and its set dialog, and that a window
// closed while the unit is polled is never written to again.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QToolButton>

#include "description/param_item.h"
#include "monitor_live_fixture.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/monitor/diag_form.h"
#include "ui/monitor/diag_windows.h"
#include "ui/monitor/display_sets.h"
#include "ui/monitor/poll_timer.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/gauge_strip.h"
#include "ui/widgets/threaded_timer.h"
#include "unit/file_mode.h"

namespace qdm::ui {
namespace {

using test::OnModal;
using test::WaitFor;

// Counts the key presses that reach a control.
class KeyLog : public QObject {
 public:
  // The filter logs every key press that reaches the widget and returns false, so every event
  // still goes through and the log does not change behaviour.
  explicit KeyLog(QWidget* w) { w->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) keys.push_back(static_cast<QKeyEvent*>(event)->key());
    return false;
  }
  std::vector<int> keys;
};

// Fixture on the live main window: it opens extra data windows with the main window's tool button
// and reads their captions and the window menu.
class DiagWindowsTest : public test::LiveWindowTest {
 protected:
  TDiagWindows& Windows() { return window->DiagWindows(); }
  TDiagForm* NewWindow() {
    // The new form is taken as the last one in Forms(), or null if the click made none.
    window->findChild<QToolButton*>("NewDiagWindow")->click();
    std::vector<TDiagForm*> forms = Windows().Forms();
    return forms.empty() ? nullptr : forms.back();
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (TDiagForm* f : window->DiagWindows().Forms()) out.push_back(f->windowTitle().toStdString());
    return out;
  }
  std::vector<std::string> MenuItems() const {
    std::vector<std::string> out;
    for (QAction* a : window->WindowMenu->actions())
      out.push_back(a->objectName().toStdString() + " " + a->text().toStdString());
    return out;
  }
  bool Active(QWidget* w) {
    // Activation reaches the window system asynchronously, so the check waits for it instead of
    // reading it at once.
    return WaitFor([w] { return QApplication::activeWindow() == w; });
  }
  // The gauges of `names` on the strip of `form`.
  void ShowGauges(TDiagForm& form, std::initializer_list<const char*> names) {
    // Each named parameter gets a display entry on this form's strip at position -1, and then the
    // strip is built. FindParam is not checked, so every name must exist in the description.
    for (const char* name : names) Ctx().desc.params.FindParam(name)->AddDisplay(&form.Strip(), -1);
    BuildGauges(form.Strip(), Ctx());
  }
};

const std::string kData = "Динамические данные_";

TEST_F(DiagWindowsTest, NumbersComeBackOnlyFromTheLastWindowAndTheMenuKeepsTheOpeningOrder) {
  Open();
  EXPECT_EQ(MenuItems(), std::vector<std::string>{"MainWindow Основное окно"});
  TDiagForm* first = NewWindow();
  ASSERT_NE(first, nullptr);
  // A new window has a fixed size of 633 × 460 and object name DiagForm_ followed by its number.
  EXPECT_EQ(first->size(), QSize(633, 460));
  EXPECT_EQ(first->objectName(), "DiagForm_1");
  EXPECT_EQ(first->WindowBtn->menu(), window->WindowMenu);
  EXPECT_EQ(first->Graphs().Box()->objectName(), "IndBox");
  EXPECT_EQ(first->GaugeBox->objectName(), "GaugeBox");
  NewWindow();
  TDiagForm* third = NewWindow();
  EXPECT_EQ(Captions(), (std::vector<std::string>{kData + "1", kData + "2", kData + "3"}));

  // Closing the highest-numbered window frees its number, so the next window is 3 again. Closing
  // window 2 does not, so the window after it gets 4.
  third->close();
  NewWindow();
  EXPECT_EQ(Captions(), (std::vector<std::string>{kData + "1", kData + "2", kData + "3"}));
  Windows().Form(2)->close();
  NewWindow();
  EXPECT_EQ(Captions(), (std::vector<std::string>{kData + "1", kData + "3", kData + "4"}));
  EXPECT_EQ(MenuItems(), (std::vector<std::string>{
                             "MainWindow Основное окно", "mi_DiagForm_1 " + kData + "1",
                             "mi_DiagForm_3 " + kData + "3", "mi_DiagForm_4 " + kData + "4"}));
  // Closed forms are freed through deferred delete; once those run, the three open forms remain.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Windows().Forms().size(), 3u);
}

TEST_F(DiagWindowsTest, TheMenuAndF10BringTheWindowsUpInTurn) {
  Open();
  TDiagForm* one = NewWindow();
  TDiagForm* two = NewWindow();
  ASSERT_TRUE(Active(two));
  for (QAction* a : window->WindowMenu->actions())
    if (a->objectName() == "mi_DiagForm_1") a->trigger();
  EXPECT_TRUE(Active(one));
  one->showMinimized();
  // F10 moves to the next window in opening order: main to one (even when one is minimized, it
  // comes back restored), one to two, two to main. With only the main window left it stays.
  QTest::keyClick(window.get(), Qt::Key_F10);
  EXPECT_TRUE(Active(one));
  EXPECT_FALSE(one->isMinimized());
  QTest::keyClick(one, Qt::Key_F10);
  EXPECT_TRUE(Active(two));
  QTest::keyClick(two->IndBox, Qt::Key_F10);  // from a control of the window as well
  EXPECT_TRUE(Active(window.get()));
  two->close();
  one->close();
  QTest::keyClick(window.get(), Qt::Key_F10);  // the main window alone: it stays
  EXPECT_TRUE(Active(window.get()));
  EXPECT_EQ(MenuItems(), std::vector<std::string>{"MainWindow Основное окно"});
}

TEST_F(DiagWindowsTest, KeysAreTakenBeforeTheControlsAndRunTheMainWindowsCommands) {
  Open();
  TDiagForm* form = NewWindow();
  ASSERT_TRUE(Active(form));
  form->IndBox->setFocus();
  ASSERT_TRUE(WaitFor([&] { return form->IndBox->hasFocus(); }));
  KeyLog reached(form->IndBox);
  // The window takes its keys before the focused control. Insert and Delete never reach IndBox,
  // even though MakeGraph is disabled, while A does.
  QTest::keyClick(form->IndBox, Qt::Key_Insert);  // MakeGraph, disabled: consumed all the same
  QTest::keyClick(form->IndBox, Qt::Key_Delete);
  QTest::keyClick(form->IndBox, Qt::Key_A);  // not a key of the window
  EXPECT_EQ(reached.keys, std::vector<int>{Qt::Key_A});

  // Pause toggles the main window's stop-graphs button, so the stop count goes to 1 and back to 0.
  QTest::keyClick(form->IndBox, Qt::Key_Pause);  // the main window's stop-graphs button
  EXPECT_EQ(Ctx().display.graphsStopCount, 1);
  EXPECT_TRUE(window->GraphsStopBtn->isChecked());
  QTest::keyClick(form->IndBox, Qt::Key_Pause);
  EXPECT_EQ(Ctx().display.graphsStopCount, 0);

  QTest::keyClick(form->IndBox, Qt::Key_B, Qt::AltModifier);  // the main window's meters tab
  EXPECT_TRUE(Active(window.get()));
}

TEST_F(DiagWindowsTest, TheGaugeSetDialogOfAnExtraWindowNeedsAUnitAndIsNotStored) {
  Open();
  TDiagForm* form = NewWindow();
  // In file mode the double click only emits SetRequested and opens no dialog; an extra window
  // needs a connected unit.
  SetFileOpen(Ctx(), true);  // file mode is not enough here
  QSignalSpy requests(&form->Strip(), &TGaugeStrip::SetRequested);
  QTest::mouseDClick(form->GaugeBox->viewport(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return requests.count() == 1; }));
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  SetFileOpen(Ctx(), false);

  Connect();
  bool done = false;
  OnModal<TGraphDialog>([&](TGraphDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Настройка индикаторов");
    auto found = d->IndBox->findItems("Обороты двигателя", Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    found.front()->setCheckState(Qt::Checked);
    d->OkBtn->click();
    done = true;
  });
  QTest::mouseDClick(form->GaugeBox->viewport(), Qt::LeftButton);
  ASSERT_TRUE(WaitFor([&] { return done && form->Strip().GaugeCount() == 1; }));
  EXPECT_NE(form->Strip().Gauge("RPM"), nullptr);
  // The gauge goes on this window's strip only. The main strip is unchanged, and the stored
  // display sets are not marked changed.
  EXPECT_EQ(window->Meters().Strip().GaugeCount(), 0);
  EXPECT_FALSE(Ctx().desc.displaySetsChanged);
  EXPECT_EQ(Tick(), TickResult::Done);
  EXPECT_GT(form->Strip().Writes(), 0);
  EXPECT_EQ(form->GaugeBox->height(), 32);  // one row: 5 + 22 + 5

  // A new gauge height lays its rows out again too.
  Ctx().options.GAUGEHEIGHT = 30;
  form->RebuildGauges();
  EXPECT_EQ(form->Strip().Gauge("RPM")->height(), 30);
  // With a gauge height of 30, one row is 5 + 30 + 5 = 40.
  EXPECT_EQ(form->GaugeBox->height(), 40);
}

// Polled on the real timer: the window goes between two ticks.
TEST_F(DiagWindowsTest, AWindowClosedWhilePollingIsNeverWrittenToAgain) {
  // A 20 ms real polling timer is used, so the window can be closed between two ticks.
  timer = 20;
  Open("[GAUGES]\nRPM=0\n");
  Connect();
  TDiagForm* form = NewWindow();
  ShowGauges(*form, {"RPM", "OIL_P"});
  // The QPointer becomes null when the strip is freed, which shows when the deferred delete has
  // run.
  QPointer<TGaugeStrip> strip = &form->Strip();
  ASSERT_TRUE(WaitFor([&] { return strip->Writes() >= 4; }));

  form->close();
  // Closing detaches the strip at once: no gauge stays attached, and no display entry points at
  // it.
  EXPECT_EQ(strip->AttachedCount(), 0u);
  for (auto& p : Ctx().desc.params)
    for (auto& d : p->Displays) EXPECT_NE(d->Control, static_cast<IDisplayControl*>(strip.data()));
  // Closed, not yet freed: ticks that let no events through keep it so.
  qdm::test::RecordingView quiet;
  IShellView* view = Ctx().shell.view;
  // The shell view is swapped for a recording one during these two ticks and restored afterwards.
  Ctx().shell.view = &quiet;
  const int writes = strip->Writes();
  EXPECT_EQ(Tick(), TickResult::Done);
  EXPECT_EQ(Tick(), TickResult::Done);
  Ctx().shell.view = view;
  ASSERT_FALSE(strip.isNull());
  EXPECT_EQ(strip->Writes(), writes);
  EXPECT_EQ(strip->GaugeCount(), 2);  // what it showed stays until it goes

  // Freed while the timer goes on.
  TThreadedTimer& ticks = window->IndTimer().Timer();
  // Deferred deletes are flushed again and again until the strip is actually freed.
  ASSERT_TRUE(WaitFor([&] {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return strip.isNull();
  }));
  const auto freed = ticks.TickCount();
  const QString rpm = window->Meters().Strip().Label("RPM")->text();
  // Three more real ticks after the free, the main strip's RPM read-out still changes, so polling
  // goes on without the freed strip.
  ASSERT_TRUE(WaitFor([&] { return ticks.TickCount() >= freed + 3; }));
  EXPECT_TRUE(WaitFor([&] { return window->Meters().Strip().Label("RPM")->text() != rpm; }));
}

TEST_F(DiagWindowsTest, ClosingTheMainWindowClosesTheExtraWindows) {
  Open();
  QPointer<TDiagForm> one = NewWindow();
  QPointer<TDiagForm> two = NewWindow();
  // Closing the main window closes each extra window, and destroying it frees them.
  window->close();
  EXPECT_TRUE(one->Closed());
  EXPECT_TRUE(two->Closed());
  window.reset();
  EXPECT_TRUE(one.isNull());
  EXPECT_TRUE(two.isNull());
}

TEST_F(DiagWindowsTest, DisconnectingTakesTheGaugesOfTheExtraWindowsAway) {
  Open();
  Connect();
  TDiagForm* form = NewWindow();
  ShowGauges(*form, {"RPM"});
  ASSERT_EQ(form->Strip().GaugeCount(), 1);
  // Disconnecting removes the gauges from the strips of the extra windows too.
  window->DiscBtn->click();
  EXPECT_TRUE(WaitFor([&] { return form->Strip().GaugeCount() == 0; }));
}

}  // namespace
}  // namespace qdm::ui
