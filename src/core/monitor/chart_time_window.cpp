/*
 * Places live-chart points in time: FromOptions turns the options into a period and point limit,
 * NextX times each point, Follow moves the axis and OldestToDelete caps the points.
 */
#include "monitor/chart_time_window.h"

#include "shell/options.h"
#include "util/text.h"

namespace qdm {

ChartTimeWindow ChartTimeWindow::FromOptions(const Options& o) {
  return ChartTimeWindow(o.TIMER / 1000.0,
                         ChartPointLimit{o.GRAPHSAFETY == 1, o.GRAPHSAFETYINTERVAL,
                                         o.GRAPHSAFETYDELETE});
}

std::optional<size_t> ChartTimeWindow::OldestToDelete(size_t maxPointCount) const {
  // A limit that is off, or has a negative setting, never deletes.
  if (!limit_.on || limit_.interval < 0 || limit_.deleteCount < 0) return std::nullopt;
  if (maxPointCount <= static_cast<size_t>(limit_.interval)) return std::nullopt;
  return static_cast<size_t>(limit_.deleteCount);
}

double ChartTimeWindow::NextX(std::optional<double> lastX, const TimeAxis& axis,
                              double tickStart, double& graphTime) const {
  const double x = (lastX ? *lastX : tickStart + axis.lo) + period_;
  if (graphTime < x) graphTime = x;
  return x;
}

TimeAxis ChartTimeWindow::Follow(const TimeAxis& axis, double x) {
  if (x <= axis.hi) return axis;
  const double span = axis.hi - axis.lo;
  // Example: axis 0..10 and x = 10.5 give span 10, centre 15.5 and axis 10.5..20.5, so the new
  // point sits at the left edge.
  const double centre = x + RoundHalfEven(span / 2);
  return TimeAxis{centre - span / 2, centre + span / 2};
}

}  // namespace qdm
