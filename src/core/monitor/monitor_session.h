// What live displays share across a run: the pause counters of graphs and
// statistics (raised by user toggles and internal rebuilds; the feature is off
// while above 0), the statistics log, the graph time of the live charts
// (monitor/chart_time_window.h), and the closing flag that stops every tick
// once the window goes.
#pragma once

#include <cstdint>
#include <optional>

#include "monitor/statistics_log.h"
#include "unit/unit_session.h"

namespace qdm {

struct DisplayState {
  int32_t graphsStopCount = 0;
  int32_t statPauseCount = 0;
  bool statPauseUsed = false;  // PauseStatBtn was pressed: its hint follows the counter
  StatisticsLog statistics;
  double graphTime = 0;
  // The graph time as the running tick's distribution began (none between
  // ticks): the start of every curve that gets its first point in that tick.
  std::optional<double> tickGraphTime;
  bool closing = false;
};

// A unit session with live displays: what the polling tick works on.
class MonitorSession : public UnitSession {
 public:
  DisplayState display;
};

}  // namespace qdm
