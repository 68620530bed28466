#include "ui/widgets/threaded_timer.h"

#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace qdm::ui {
namespace detail {

// Everything the timer thread and the GUI thread share. Held by both through a
// shared pointer, so a tick still unwinding after the timer was destroyed (the
// handler deleted it) touches nothing that is gone.
struct TimerShared {
  std::mutex mutex;
  std::condition_variable wake;
  TThreadedTimer* timer = nullptr;  // valid while !terminated (under mutex)
  bool running = false;             // false: the thread is suspended
  bool terminated = false;
  unsigned interval = 1000;
  quint64 generation = 0;  // the stop event: a change ends a pending wait
  quint64 tickSerial = 0;
  bool tickPending = false;
};

}  // namespace detail

TTimerThread::TTimerThread(std::shared_ptr<detail::TimerShared> shared)
    : shared_(std::move(shared)) {}

void TTimerThread::run() {
  using Clock = std::chrono::steady_clock;
  auto& s = *shared_;
  std::unique_lock lock(s.mutex);
  while (!s.terminated) {
    if (!s.running) {
      s.wake.wait(lock);
      continue;
    }
    const quint64 armed = s.generation;
    const auto deadline = Clock::now() + std::chrono::milliseconds(s.interval);
    const bool stopped = s.wake.wait_until(lock, deadline, [&] {
      return s.terminated || !s.running || s.generation != armed;
    });
    if (stopped) continue;  // re-armed, suspended or ending: no tick

    const quint64 serial = ++s.tickSerial;
    s.tickPending = true;
    // The timer lives on the GUI thread; a tick posted to it is dropped by Qt
    // if the timer is deleted before the event is handled.
    TThreadedTimer* timer = s.timer;
    QMetaObject::invokeMethod(
        timer, [timer, serial] { timer->RunTick(serial); }, Qt::QueuedConnection);
    s.wake.wait(lock, [&] { return s.terminated || !s.tickPending || s.tickSerial != serial; });
  }
}

TThreadedTimer::TThreadedTimer(QObject* owner)
    : QObject(owner), shared_(std::make_shared<detail::TimerShared>()) {
  shared_->timer = this;
  shared_->interval = interval_;
  thread_ = new TTimerThread(shared_);
  thread_->start(QThread::NormalPriority);
}

TThreadedTimer::~TThreadedTimer() {
  {
    std::lock_guard guard(shared_->mutex);
    enabled_ = false;
    shared_->running = false;
    shared_->terminated = true;
    shared_->timer = nullptr;
    ++shared_->generation;
  }
  shared_->wake.notify_all();
  thread_->wait();
  delete thread_;
}

void TThreadedTimer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  UpdateThread();
}

void TThreadedTimer::SetInterval(unsigned ms) {
  if (ms == interval_) return;
  const bool was = enabled_;
  SetEnabled(false);
  interval_ = ms;
  SetEnabled(was);
}

void TThreadedTimer::UpdateThread() {
  {
    std::lock_guard guard(shared_->mutex);
    shared_->interval = interval_;
    shared_->running = enabled_ && (interval_ > 0 || allowZero_);
    ++shared_->generation;  // signal the stop event
  }
  shared_->wake.notify_all();
}

bool TThreadedTimer::TickWaiting() const {
  std::lock_guard guard(shared_->mutex);
  return shared_->tickPending;
}

QThread::Priority TThreadedTimer::ThreadPriority() const { return thread_->priority(); }

void TThreadedTimer::SetThreadPriority(QThread::Priority priority) {
  thread_->setPriority(priority);
}

void TThreadedTimer::RunTick(quint64 serial) {
  auto shared = shared_;
  {
    std::lock_guard guard(shared->mutex);
    if (!shared->tickPending || shared->tickSerial != serial) return;
  }
  ++ticks_;
  if (enabled_ && OnTimer) {
    // A copy: the handler may destroy this timer (and with it OnTimer).
    TNotifyEvent handler = OnTimer;
    try {
      handler(this);
    } catch (...) {
      // A tick's failure must not stop the timer thread or reach the event loop.
    }
  }
  {
    std::lock_guard guard(shared->mutex);
    if (shared->tickSerial == serial) shared->tickPending = false;
  }
  shared->wake.notify_all();
}

}  // namespace qdm::ui
