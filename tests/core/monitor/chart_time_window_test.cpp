/*
 * Checks ChartTimeWindow, which places each new chart point one nominal period on, pushes a shared
 * graph time forward, slides the time axis, and says how many of the oldest points to drop. Every
 * test feeds one member a table of cases. The last test builds the window from Options: TIMER in
 * milliseconds becomes the period, and the GRAPHSAFETY fields become the point limit.
 */
#include "monitor/chart_time_window.h"

#include <gtest/gtest.h>

#include <optional>

#include "shell/options.h"

namespace qdm {
namespace {

TEST(ChartTimeWindow, OldestPointsGoOnlyPastTheLimit) {
  struct Case {
    const char* name;
    // The limit is braced as {on, point interval, delete count}. A negative interval or a negative
    // delete count turns it off just as the flag does.
    ChartPointLimit limit;
    size_t maxPoints;
    std::optional<size_t> deleted;
  };
  const Case cases[] = {
      {"limit off", {false, 5, 2}, 100, std::nullopt},
      {"at the limit", {true, 5, 2}, 5, std::nullopt},
      {"one past the limit", {true, 5, 2}, 6, 2u},
      {"far past the limit", {true, 5, 2}, 100000, 2u},
      {"negative interval: off", {true, -1, 2}, 100, std::nullopt},
      {"negative delete count: off", {true, 5, -1}, 100, std::nullopt},
      {"zero interval: every point counts", {true, 0, 0}, 1, 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Six points against an interval of five ask for the delete count of 2. Exactly five points
    // ask for nothing.
    EXPECT_EQ(ChartTimeWindow(0.2, c.limit).OldestToDelete(c.maxPoints), c.deleted);
  }
}

TEST(ChartTimeWindow, PointsFollowTheNominalPeriodAndAdvanceTheGraphTime) {
  struct Case {
    const char* name;
    std::optional<double> lastX;
    TimeAxis axis;
    double graphTime;
    double x, graphTimeAfter;
  };
  // An empty curve goes one period past the graph time plus the axis' lower end, 12 + 3 + 0.2 =
  // 15.2. A curve that has points goes one period past its last point, and it only ever raises the
  // graph time.
  const Case cases[] = {
      {"an empty curve starts at the graph time", std::nullopt, {0, 10}, 12, 12.2, 12.2},
      {"offset by the axis' lower end", std::nullopt, {3, 13}, 12, 15.2, 15.2},
      {"after its last point", 4.0, {0, 10}, 12, 4.2, 12},
      {"a curve ahead pushes the graph time", 20.0, {0, 10}, 12, 20.2, 20.2},
  };
  const ChartTimeWindow window(0.2, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    double graphTime = c.graphTime;
    EXPECT_DOUBLE_EQ(window.NextX(c.lastX, c.axis, graphTime), c.x);
    EXPECT_DOUBLE_EQ(graphTime, c.graphTimeAfter);
  }
}

// The graph time moves on with the first curve of a tick; the other curves
// that start in the same tick start where it began, not a period later.
TEST(ChartTimeWindow, EmptyCurvesOfOneTickStartTogether) {
  const ChartTimeWindow window(0.2, {});
  double graphTime = 0;
  const double tickStart = graphTime;
  // Both calls pass the tick's start. The second empty curve therefore gets 0 + 0.2 rather than
  // 0.4, although the first call already moved graphTime on.
  EXPECT_DOUBLE_EQ(window.NextX(std::nullopt, {0, 10}, tickStart, graphTime), 0.2);
  EXPECT_DOUBLE_EQ(window.NextX(std::nullopt, {0, 10}, tickStart, graphTime), 0.2);
  EXPECT_DOUBLE_EQ(graphTime, 0.2);
}

TEST(ChartTimeWindow, TheAxisKeepsItsSpanAndJumpsOnPastItsEnd) {
  struct Case {
    const char* name;
    TimeAxis axis;
    double x;
    TimeAxis after;
  };
  // A point on the end leaves the axis alone. Past the end, the span-10 axis starts at the point,
  // while the span-5 case expects 5.5..10.5, half a unit before it.
  const Case cases[] = {
      {"inside", {0, 10}, 5, {0, 10}},
      {"on the end", {0, 10}, 10, {0, 10}},
      {"past the end", {0, 10}, 12.2, {12.2, 22.2}},
      {"odd span: the half is rounded to even", {0, 5}, 6, {5.5, 10.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TimeAxis a = ChartTimeWindow::Follow(c.axis, c.x);
    EXPECT_DOUBLE_EQ(a.lo, c.after.lo);
    EXPECT_DOUBLE_EQ(a.hi, c.after.hi);
  }
}

TEST(ChartTimeWindow, TakesThePeriodAndTheLimitFromTheOptions) {
  Options o;
  o.TIMER = 250;
  o.GRAPHSAFETY = 1;
  o.GRAPHSAFETYINTERVAL = 3;
  o.GRAPHSAFETYDELETE = 1;
  const ChartTimeWindow window = ChartTimeWindow::FromOptions(o);
  double graphTime = 0;
  // TIMER 250 gives a period of 0.25, so the point after 1.0 lands at 1.25. Interval 3 with delete
  // count 1 drops one of four points.
  EXPECT_DOUBLE_EQ(window.NextX(1.0, {}, graphTime), 1.25);
  EXPECT_EQ(window.OldestToDelete(4), 1u);
  // Clearing GRAPHSAFETY alone switches the limit off, although the interval and the count stay as
  // they were.
  o.GRAPHSAFETY = 0;
  EXPECT_EQ(ChartTimeWindow::FromOptions(o).OldestToDelete(4), std::nullopt);
}

}  // namespace
}  // namespace qdm
