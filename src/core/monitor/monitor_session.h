// What live displays share across a run: the pause counters of graphs and
// statistics (raised by user toggles and internal rebuilds; the feature is off
// while above 0), the statistics run flag, the time axis of the live graphs,
// and the closing flag that stops every tick once the window goes.
#pragma once

#include <cstdint>

#include "unit/unit_session.h"

namespace qdm {

struct DisplayState {
  int32_t graphsStopCount = 0;
  int32_t statPauseCount = 0;
  bool statNewRun = false;
  double graphTime = 0;
  bool closing = false;
};

// A unit session with live displays: what the polling tick works on.
class MonitorSession : public UnitSession {
 public:
  DisplayState display;
};

}  // namespace qdm
