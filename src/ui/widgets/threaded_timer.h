// A timer whose waiting runs on a thread of its own and whose ticks run on the
// thread that owns the timer (the user-interface thread).
//
// Design: the timer object lives on the GUI thread; its TTimerThread loops
// "wait Interval ms on the stop event; if the wait timed out, post the tick to
// the GUI thread and block until it has run". Re-arming (Enabled false->true,
// a new Interval) signals the stop event, so a pending wait ends without a tick
// and the next tick comes a full interval later. Because the thread blocks
// while a tick runs, ticks never overlap and the period is the interval plus
// the time of the tick. The blocking hand-over is a queued call whose wait also
// ends when the timer is being destroyed, so a destructor running on the GUI
// thread can always join the thread (a plain blocking queued connection would
// deadlock there).
#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>

namespace qdm::ui {

class TThreadedTimer;

namespace detail {
struct TimerShared;
}

// Only waits and hands ticks over; never touches the timer's owner.
class TTimerThread : public QThread {
 public:
  explicit TTimerThread(std::shared_ptr<detail::TimerShared> shared);

 protected:
  void run() override;

 private:
  std::shared_ptr<detail::TimerShared> shared_;
};

class TThreadedTimer : public QObject {
  Q_OBJECT

 public:
  using TNotifyEvent = std::function<void(TThreadedTimer* sender)>;

  explicit TThreadedTimer(QObject* owner = nullptr);
  ~TThreadedTimer() override;

  // Lets the timer run with an interval of 0.
  bool AllowZero() const { return allowZero_; }
  void SetAllowZero(bool allow) { allowZero_ = allow; }

  // Ticks are delivered only while true. Setting true re-arms the wait.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  // Milliseconds between the end of one tick and the next tick. Changing it
  // restarts the wait.
  unsigned Interval() const { return interval_; }
  void SetInterval(unsigned ms);

  // The tick handler; exceptions it raises are discarded.
  TNotifyEvent OnTimer;

  QThread::Priority ThreadPriority() const;
  void SetThreadPriority(QThread::Priority priority);

  // Ticks run so far, and whether the thread has handed a tick over that has
  // not run yet (tests observe the thread through these).
  quint64 TickCount() const { return ticks_; }
  bool TickWaiting() const;

 private:
  friend class TTimerThread;
  void UpdateThread();
  void RunTick(quint64 serial);

  bool allowZero_ = false;
  bool enabled_ = false;
  unsigned interval_ = 1000;
  quint64 ticks_ = 0;
  std::shared_ptr<detail::TimerShared> shared_;
  TTimerThread* thread_;
};

}  // namespace qdm::ui
