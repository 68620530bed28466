// The polling tick: what happens every time the polling timer fires while a
// unit is connected.
//
// The GUI owns the timer (a threaded timer that hands its ticks to the user
// interface thread and never overlaps them); the core owns everything a tick
// does. A tick switches the timer off, re-checks a lost link with one version
// read, reads every readable meters parameter, evaluates every calculated
// parameter, and hands each value to the controls of its display entries
// (description/display_control.h): grids get the value text, the gauge strip its
// gauge position and read-out, charts a new point in the state colour placed by
// their time window (monitor/chart_time_window.h), the statistics log a row
// while the state expression holds (monitor/statistics_log.h), which the
// statistics grid then shows. Then it lets the user
// interface process its events and arms the timer again if still connected.
//
// Failed reads count towards LOST_COUNT (unit/connection.h SetLinkErrors); at
// the limit the rest of the tick is dropped silently and the next ticks only
// look for the same unit again.
#pragma once

#include <cstdint>

namespace qdm {

class MonitorSession;
class TParamItem;
struct TParamDispItem;

enum class TickResult {
  Closing,     // the window is being destroyed: nothing was touched
  Idle,        // not connected, or the link is still lost
  Abandoned,   // the link became lost during the read pass
  Done,        // every pass ran
  Failed,      // something else raised; discarded as the timer does
};

// One polling tick (the timer's handler). Never throws.
TickResult PollTick(MonitorSession& ctx);

// The distribution pass for one parameter; `logThisTick`
// is the tick's statistics flag. Exposed for the GUI's extra windows and tests.
void DistributeValue(MonitorSession& ctx, TParamItem& item, bool& logThisTick);

}  // namespace qdm
