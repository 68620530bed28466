/*
 * Wraps a threaded timer whose every tick runs the core's polling tick on the given context; the
 * other methods only forward to the timer.
 */
#include "ui/monitor/poll_timer.h"

#include "app/context.h"
#include "monitor/polling_cycle.h"
#include "ui/widgets/threaded_timer.h"

namespace qdm::ui {

TPollTimer::TPollTimer(Context& ctx) : timer_(std::make_unique<TThreadedTimer>()) {
  timer_->setObjectName("IndTimer");
  // A TIMER option of 0 or less falls back to a 200 ms period.
  timer_->SetInterval(ctx.options.TIMER > 0 ? static_cast<unsigned>(ctx.options.TIMER) : 200);
  timer_->OnTimer = [&ctx](TThreadedTimer*) { PollTick(ctx); };
}

TPollTimer::~TPollTimer() = default;

void TPollTimer::SetEnabled(bool enabled) { timer_->SetEnabled(enabled); }

bool TPollTimer::Enabled() const { return timer_->Enabled(); }

void TPollTimer::SetInterval(unsigned ms) { timer_->SetInterval(ms); }

unsigned TPollTimer::Interval() const { return timer_->Interval(); }

}  // namespace qdm::ui
