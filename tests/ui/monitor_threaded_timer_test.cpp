// The threaded timer's guarantees: ticks on the GUI thread, never overlapping,
// a full interval after each tick, nothing after it is switched off, and a
// destruction that waits for its thread even while a tick is on its way.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <stdexcept>
#include <vector>

#include "ui/widgets/threaded_timer.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using test::WaitFor;
using Clock = std::chrono::steady_clock;

// Runs the event loop for `ms` milliseconds (a wait on a timer, not a sleep).
void RunEventsFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

TEST(ThreadedTimer, StartsDisabledWithTheDefaults) {
  TThreadedTimer timer;
  EXPECT_FALSE(timer.Enabled());
  EXPECT_FALSE(timer.AllowZero());
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_EQ(timer.ThreadPriority(), QThread::NormalPriority);
}

TEST(ThreadedTimer, TicksRunOnTheGuiThread) {
  TThreadedTimer timer;
  int ticks = 0;
  bool allOnGui = true;
  timer.OnTimer = [&](TThreadedTimer* sender) {
    EXPECT_EQ(sender, &timer);
    allOnGui = allOnGui && QThread::currentThread() == qApp->thread();
    ++ticks;
  };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
  EXPECT_TRUE(allOnGui);
}

TEST(ThreadedTimer, TicksNeverOverlapEvenWhenATickRunsTheEventLoop) {
  TThreadedTimer timer;
  int depth = 0;
  int maxDepth = 0;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer*) {
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    if (++ticks == 1) RunEventsFor(150);  // fifteen intervals with events flowing
    --depth;
  };
  timer.SetInterval(10);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
  EXPECT_EQ(maxDepth, 1);
}

TEST(ThreadedTimer, AFullIntervalPassesAfterEachTick) {
  TThreadedTimer timer;
  std::vector<Clock::time_point> starts, ends;
  timer.OnTimer = [&](TThreadedTimer* t) {
    starts.push_back(Clock::now());
    // As the polling tick does: off first, some work, on again last.
    t->SetEnabled(false);
    RunEventsFor(15);
    t->SetEnabled(true);
    ends.push_back(Clock::now());
  };
  timer.SetInterval(40);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ends.size() >= 4; }));
  for (size_t i = 1; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_GE(starts[i] - ends[i - 1], std::chrono::milliseconds(40));
  }
}

TEST(ThreadedTimer, SwitchedOffItDeliversNothing) {
  TThreadedTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer* t) {
    ++ticks;
    t->SetEnabled(false);
  };
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ticks == 1; }));
  RunEventsFor(60);
  EXPECT_EQ(ticks, 1);
}

TEST(ThreadedTimer, ATickHandedOverAfterSwitchingOffIsNotRun) {
  TThreadedTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer*) { ++ticks; };
  timer.SetInterval(1);
  timer.SetEnabled(true);
  // Without letting the GUI thread run, wait until the thread has handed a
  // tick over, then switch the timer off before the tick gets its turn.
  const QDeadlineTimer deadline(5000);
  while (!timer.TickWaiting() && !deadline.hasExpired()) QThread::yieldCurrentThread();
  ASSERT_TRUE(timer.TickWaiting());
  timer.SetEnabled(false);
  RunEventsFor(20);
  EXPECT_EQ(ticks, 0);
  EXPECT_FALSE(timer.TickWaiting());
}

TEST(ThreadedTimer, ZeroIntervalRunsOnlyWhenAllowed) {
  TThreadedTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer*) { ++ticks; };
  timer.SetInterval(0);
  timer.SetEnabled(true);
  RunEventsFor(30);
  EXPECT_EQ(ticks, 0);
  timer.SetAllowZero(true);
  timer.SetEnabled(false);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ticks >= 2; }));
}

TEST(ThreadedTimer, AnExceptionInTheHandlerIsDiscarded) {
  TThreadedTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer*) {
    ++ticks;
    throw std::runtime_error("tick failed");
  };
  timer.SetInterval(5);
  timer.SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return ticks >= 3; }));
}

TEST(ThreadedTimer, DestructionWaitsForTheThreadWhileATickIsOnItsWay) {
  int ticks = 0;
  auto* timer = new TThreadedTimer;
  timer->OnTimer = [&](TThreadedTimer*) { ++ticks; };
  timer->SetInterval(1);
  timer->SetEnabled(true);
  const QDeadlineTimer deadline(5000);
  while (!timer->TickWaiting() && !deadline.hasExpired()) QThread::yieldCurrentThread();
  ASSERT_TRUE(timer->TickWaiting());
  delete timer;  // the thread is blocked in the hand-over: must not deadlock
  RunEventsFor(20);
  EXPECT_EQ(ticks, 0);  // the tick on its way was dropped with the timer
}

TEST(ThreadedTimer, ATickMayDestroyItsOwnTimer) {
  int ticks = 0;
  auto* timer = new TThreadedTimer;
  QPointer<TThreadedTimer> alive(timer);
  timer->OnTimer = [&](TThreadedTimer* sender) {
    ++ticks;
    delete sender;
  };
  timer->SetInterval(5);
  timer->SetEnabled(true);
  ASSERT_TRUE(WaitFor([&] { return alive.isNull(); }));
  RunEventsFor(20);
  EXPECT_EQ(ticks, 1);
}

TEST(ThreadedTimer, ANewIntervalRestartsTheWait) {
  TThreadedTimer timer;
  int ticks = 0;
  timer.OnTimer = [&](TThreadedTimer*) { ++ticks; };
  timer.SetInterval(100000);
  timer.SetEnabled(true);
  timer.SetInterval(5);  // the long wait under way ends without a tick
  EXPECT_TRUE(timer.Enabled());
  ASSERT_TRUE(WaitFor([&] { return ticks >= 2; }));
}

}  // namespace
}  // namespace qdm::ui
