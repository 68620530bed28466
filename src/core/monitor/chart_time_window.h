// The time window of the live charts: where the next point of a curve goes on
// the time axis, how the axis follows the newest point, and how many of the
// oldest points go before a chart grows past its limit.
//
// Points are spaced by the nominal polling period, not by measured time, so
// curves stay evenly spaced. The program's graph time is the latest time any
// curve has reached; a curve that starts empty starts there, offset by the
// axis' lower end. The axis keeps its span and jumps half a span ahead once a
// point falls past its right end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "description/display_control.h"

namespace qdm {

struct Options;

// The point limit of a chart (GRAPHSAFETY, GRAPHSAFETYINTERVAL, GRAPHSAFETYDELETE).
struct ChartPointLimit {
  bool on = false;
  int32_t interval = 0;     // more points than this on some curve: delete
  int32_t deleteCount = 0;  // the points with index 0 .. deleteCount go
};

class ChartTimeWindow {
 public:
  ChartTimeWindow(double periodSeconds, const ChartPointLimit& limit)
      : period_(periodSeconds), limit_(limit) {}
  // From the options: TIMER (milliseconds) and the point limit.
  static ChartTimeWindow FromOptions(const Options& options);

  // The last index of the oldest points to delete before a point is added to a
  // chart whose longest curve holds `maxPointCount` points; none: keep them.
  std::optional<size_t> OldestToDelete(size_t maxPointCount) const;
  // The time of the next point of a curve whose last point is at `lastX` (none
  // for an empty curve); `graphTime` advances to it when it lies further on.
  // `tickStart` is the graph time as the tick began: every empty curve of one
  // tick starts from it, so curves fed later in the same tick (which already
  // moved the graph time on) do not start a period late.
  double NextX(std::optional<double> lastX, const TimeAxis& axis, double tickStart,
               double& graphTime) const;
  double NextX(std::optional<double> lastX, const TimeAxis& axis, double& graphTime) const {
    return NextX(lastX, axis, graphTime, graphTime);
  }
  // The axis once a point at `x` is shown.
  static TimeAxis Follow(const TimeAxis& axis, double x);

 private:
  double period_;
  ChartPointLimit limit_;
};

}  // namespace qdm
