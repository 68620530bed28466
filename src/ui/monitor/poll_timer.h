// `IndTimer`: the polling timer of the main window. A threaded timer (its
// waits on its own thread, its ticks on the GUI thread, never overlapping)
// whose tick is the core's polling tick; the core switches it off at the start
// of a tick and back on at the end while connected, through IPollTimer.
#pragma once

#include <memory>

#include "unit/unit_session.h"

namespace qdm {
class Context;
}

namespace qdm::ui {

class TThreadedTimer;

class TPollTimer : public IPollTimer {
 public:
  explicit TPollTimer(Context& ctx);
  ~TPollTimer() override;

  void SetEnabled(bool enabled) override;
  bool Enabled() const override;
  // The polling period in ms (option TIMER); a change restarts the wait.
  void SetInterval(unsigned ms);
  unsigned Interval() const;
  TThreadedTimer& Timer() { return *timer_; }

 private:
  std::unique_ptr<TThreadedTimer> timer_;
};

}  // namespace qdm::ui
