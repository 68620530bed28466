/*
 * Tests the chart box's window-free helpers: planning charts for waiting graph entries, value
 * ranges, stacking chart places, zooming and following axes, clearing, and the chart look. Each
 * test calls a helper directly on ParamList or graph::TXYGraphModel objects and checks numbers,
 * not drawing.
 */
#include "monitor/chart_box.h"

#include <gtest/gtest.h>

#include "description/param_item.h"
#include "description/param_list.h"
#include "graph/graph_model.h"

namespace qdm {
namespace {

// Both ends are compared with EXPECT_DOUBLE_EQ, which allows only rounding-level differences.
void ExpectAxis(const TimeAxis& a, double lo, double hi) {
  EXPECT_DOUBLE_EQ(a.lo, lo);
  EXPECT_DOUBLE_EQ(a.hi, hi);
}

TEST(ChartBox, WaitingEntriesGoOneChartEachOrAllTogetherInListOrder) {
  ParamList params;
  std::vector<TParamDispItem*> waiting;
  for (const char* name : {"A", "B", "C"}) {
    TParamItem& p = params.Add(kMeters);
    p.Name = name;
    waiting.push_back(&p.AddDisplay(nullptr, DisplayKind::Graph, -1));
    p.AddDisplay(nullptr, DisplayKind::MeterGrid, 0);
  }
  // Graph entries other than B's are waiting. Apart gives one chart each for A and then C in list
  // order; together gives one chart with both. Nothing waiting gives no charts.
  auto isWaiting = [&](const TParamDispItem& d) {
    return d.Where == DisplayKind::Graph && &d != waiting[1];
  };
  const auto apart = PlanCharts(params, isWaiting, false);
  ASSERT_EQ(apart.size(), 2u);
  EXPECT_EQ(apart[0].at(0).entry, waiting[0]);
  EXPECT_EQ(apart[1].at(0).param->Name, "C");
  const auto together = PlanCharts(params, isWaiting, true);
  ASSERT_EQ(together.size(), 1u);
  EXPECT_EQ(together[0].size(), 2u);
  EXPECT_TRUE(PlanCharts(
                  params, [](const TParamDispItem&) { return false; }, true)
                  .empty());
}

TEST(ChartBox, AParameterWithoutRangesCoversZeroToTen) {
  TParamItem p;
  // A parameter without ranges gets 0 to 10. Cover joins two ranges: {-5, 3} with {0, 10} gives -5
  // to 10.
  ExpectAxis(ValueRangeOf(nullptr, p), 0, 10);
  ExpectAxis(Cover({-5, 3}, {0, 10}), -5, 10);
}

TEST(ChartBox, ChartsStackFromTheTopAtLeast150High) {
  struct Case {
    int boxHeight;
    size_t count;
    int height;
  };
  // Height is box height over count, but never below 150, and charts stack from top 0. So 600 / 3
  // = 200, while 600 / 5 = 120 and 100 / 2 = 50 both become 150, running past the box.
  const Case cases[] = {{600, 1, 600}, {600, 3, 200}, {600, 5, 150}, {100, 2, 150}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const auto places = StackCharts(c.boxHeight, c.count);
    ASSERT_EQ(places.size(), c.count);
    for (size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(places[i].height, c.height);
      EXPECT_EQ(places[i].top, static_cast<int>(i) * c.height);
    }
  }
  EXPECT_TRUE(StackCharts(600, 0).empty());
}

TEST(ChartBox, ZoomScalesTheSpanFromTheMinimum) {
  // The minimum stays put and the span of 20 is scaled: to 10 when zooming in and to 40 when
  // zooming out.
  ExpectAxis(ScaledSpan({10, 30}, kZoomInFactor), 10, 20);
  ExpectAxis(ScaledSpan({10, 30}, kZoomOutFactor), 10, 50);
}

TEST(ChartBox, CtrlZoomCentresTheValueAxisOnTheLastValues) {
  // The span is scaled by the factor and centred on the mean of the last values, or on the axis's
  // own centre when there are none. {40, 60} gives span 50 around 50, so 25 to 75; {10} with span
  // 200 gives -90 to 110.
  ExpectAxis(ZoomedValueAxis({0, 100}, 0.5, {40, 60}), 25, 75);
  ExpectAxis(ZoomedValueAxis({0, 100}, 0.5, {}), 25, 75);
  ExpectAxis(ZoomedValueAxis({0, 100}, 2, {10}), -90, 110);
  graph::TXYGraphModel chart;
  chart.AddCurve("a", 0);
  chart.AddCurve("b", 0);
  chart.AddCurve("empty", 0);
  chart.AddPoint(0, 1, 5, 0);
  chart.AddPoint(0, 2, 7, 0);
  chart.AddPoint(1, 1, 3, 0);
  // Each non-empty curve gives its last point's value: 7 for a and 3 for b. The empty curve adds
  // nothing.
  EXPECT_EQ(LastValues(chart), (std::vector<double>{7, 3}));
}

TEST(ChartBox, AClearedChartStartsAtZeroOverItsSpan) {
  // The span of 10 is kept and the axis is moved to start at 0.
  ExpectAxis(ClearedTimeAxis({495, 505}), 0, 10);
}

TEST(ChartBox, AFollowingChartTakesTheRangeAndThePan) {
  graph::TXYGraphModel a, b;
  a.XAxis.SetRange(100, 130);
  a.XAxis.SetPixelOffset(7);
  // The range and the pixel offset are copied. The result is true only when something changed, so
  // a second call returns false.
  EXPECT_TRUE(FollowTimeAxis(b.XAxis, a.XAxis));
  EXPECT_DOUBLE_EQ(b.XAxis.Min(), 100);
  EXPECT_DOUBLE_EQ(b.XAxis.Max(), 130);
  EXPECT_EQ(b.XAxis.PixelOffset(), 7);
  EXPECT_FALSE(FollowTimeAxis(b.XAxis, a.XAxis));
}

TEST(ChartBox, LiveChartDefaultsAndTheSelectedLook) {
  graph::TXYGraphModel chart;
  SetLiveChartDefaults(chart);
  EXPECT_EQ(chart.Positions.XAxisLeft, 45);
  EXPECT_EQ(chart.Positions.YAxisBottom, 25);
  EXPECT_EQ(chart.Positions.XAxisTitle, 40);
  EXPECT_EQ(chart.XAxis.Title(), "Время, сек");
  EXPECT_EQ(chart.YAxis.Title(), "");
  // The selected look takes the two given colours; otherwise the fixed silver, maroon, white and
  // navy palette is used.
  SetChartLook(chart, true, 0x112233, 0x445566);
  EXPECT_EQ(chart.Colors.AxisBkGnd, 0x112233u);
  EXPECT_EQ(chart.Fonts.AxisScale.color, 0x445566u);
  SetChartLook(chart, false, 0x112233, 0x445566);
  EXPECT_EQ(chart.Colors.AxisBkGnd, graph::kSilver);
  EXPECT_EQ(chart.Fonts.GraphTitle.color, graph::kMaroon);
  EXPECT_EQ(chart.Fonts.AxisTitle.color, graph::kWhite);
  EXPECT_EQ(chart.Fonts.AxisScale.color, graph::kNavy);
}

}  // namespace
}  // namespace qdm
