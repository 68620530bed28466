/*
 * Stateless helpers for the live charts. PlanCharts groups the waiting display items into charts,
 * and StackCharts places those charts one below another. Other helpers derive value and time axes
 * as lo/hi pairs: ranges come from evaluator expressions, and zooming centres on the latest curve
 * values. The rest set a chart's margins and colours, or make one chart's time axis follow
 * another's.
 */
#include "monitor/chart_box.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "description/param_item.h"
#include "description/param_list.h"
#include "expr/expression_parser.h"
#include "graph/graph_model.h"

namespace qdm {
namespace {

// A negative index means no range expression. A NaN or infinite result also falls back to `def`.
double Evaluated(TExpressionParser* parser, int32_t index, double def) {
  if (!parser || index < 0) return def;
  parser->SetCurrentIndex(index);
  const double v = parser->Value();
  return std::isfinite(v) ? v : def;
}

}  // namespace

std::vector<ChartPlan> PlanCharts(ParamList& params,
                                  const std::function<bool(const TParamDispItem&)>& waiting,
                                  bool together) {
  std::vector<ChartPlan> charts;
  for (auto& p : params) {
    for (auto& d : p->Displays) {
      if (!waiting(*d)) continue;
      // With `together`, every waiting display goes into one chart; otherwise each gets its own.
      // Three waiting displays give 1 chart of 3 or 3 charts of 1, and none gives no charts.
      if (!together || charts.empty()) charts.emplace_back();
      charts.back().push_back({p.get(), d.get()});
    }
  }
  return charts;
}

TimeAxis ValueRangeOf(TExpressionParser* parser, const TParamItem& item) {
  // Missing ranges default to 0..10. A reversed range is swapped: lo 20, hi 5 becomes 5..20.
  TimeAxis r{Evaluated(parser, item.YRangeLo, 0.0), Evaluated(parser, item.YRangeHi, 10.0)};
  if (r.lo > r.hi) std::swap(r.lo, r.hi);
  return r;
}

TimeAxis Cover(const TimeAxis& a, const TimeAxis& b) {
  return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

std::vector<ChartPlace> StackCharts(int boxHeight, size_t count) {
  std::vector<ChartPlace> places;
  if (count == 0) return places;
  // A box of 300 split into 4 gives tops 0, 75, 150, 225, each 75 high. When kMinChartHeight is
  // larger than the share, the stack grows taller than the box.
  const int height = std::max(boxHeight / static_cast<int>(count), kMinChartHeight);
  for (size_t i = 0; i < count; ++i) places.push_back({static_cast<int>(i) * height, height});
  return places;
}

TimeAxis ScaledSpan(const TimeAxis& axis, double factor) {
  // Keeps lo and scales the width: 0..10 with factor 0.5 gives 0..5.
  return {axis.lo, axis.lo + (axis.hi - axis.lo) * factor};
}

TimeAxis ZoomedValueAxis(const TimeAxis& axis, double factor,
                         const std::vector<double>& lastValues) {
  const TimeAxis scaled = ScaledSpan(axis, factor);
  // Axis 0..10, factor 0.5 and last values 4 and 6 give centre 5 and half-width 2.5, so the result
  // is 2.5..7.5. Without values the centre is the middle of the unscaled axis.
  const double centre =
      lastValues.empty()
          ? (axis.lo + axis.hi) / 2
          : std::accumulate(lastValues.begin(), lastValues.end(), 0.0) / double(lastValues.size());
  const double half = (scaled.hi - scaled.lo) / 2;
  return {centre - half, centre + half};
}

std::vector<double> LastValues(const graph::TXYGraphModel& chart) {
  std::vector<double> values;
  for (int c = 0; c < chart.CurveCount(); ++c) {
    const graph::TCurve* curve = chart.Curve(c);
    // Curves without points add nothing. yOffset is added so the value matches the drawn position.
    if (!curve->points.empty()) values.push_back(curve->points.back().y + curve->yOffset);
  }
  return values;
}

TimeAxis ClearedTimeAxis(const TimeAxis& axis) {
  // Keeps the width and restarts at zero: 30..90 becomes 0..60.
  return {0.0, axis.hi - axis.lo};
}

void SetLiveChartDefaults(graph::TXYGraphModel& chart) {
  graph::TPositions& p = chart.Positions;
  p.XAxisLeft = 45;
  p.XAxisRight = 12;
  p.YAxisTop = 20;
  p.YAxisBottom = 25;
  p.TitleTop = 2;
  p.TitleLeft = 0;
  p.XAxisTitle = 40;
  p.YAxisTitle = 5;
  chart.XAxis.SetTitle(kTimeAxisTitle);
  chart.YAxis.SetTitle("");
  chart.Fonts.GraphTitle.color = graph::kWhite;
  chart.Changed();
}

void SetChartLook(graph::TXYGraphModel& chart, bool selected, uint32_t highlight,
                  uint32_t highlightText) {
  graph::TFonts& f = chart.Fonts;
  if (selected) {
    chart.Colors.AxisBkGnd = highlight;
    f.GraphTitle.color = f.AxisTitle.color = f.AxisScale.color = highlightText;
  } else {
    chart.Colors.AxisBkGnd = graph::kSilver;
    f.GraphTitle.color = graph::kMaroon;
    f.AxisTitle.color = graph::kWhite;
    f.AxisScale.color = graph::kNavy;
  }
  chart.Changed();
}

bool FollowTimeAxis(graph::TAxis& target, const graph::TAxis& source) {
  bool changed = false;
  // The range is copied first, then the pan is matched by moving the difference in pixels. The
  // result tells the caller whether either one moved.
  if (target.Min() != source.Min() || target.Max() != source.Max()) {
    target.SetRange(source.Min(), source.Max());
    changed = true;
  }
  if (target.PixelOffset() != source.PixelOffset()) {
    target.PanPixels(source.PixelOffset() - target.PixelOffset());
    changed = true;
  }
  return changed;
}

}  // namespace qdm
