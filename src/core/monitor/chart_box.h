// The rules of a graph box of live charts, apart from any widget: which
// display entries go onto which new chart and with what value range, how the
// charts are stacked, what the zoom buttons and the clear button do to the
// axes, and how one chart's time axis is handed to the others.
//
// A graph box holds charts (graph::TXYGraphModel under a widget); a display
// entry waits on the box (no curve yet) until MakeGraphs puts it on a chart
// and makes it that chart's curve. The window owns the widgets and does what
// these functions decide.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "description/display_control.h"

namespace qdm {

namespace graph {
class TAxis;
class TXYGraphModel;
}  // namespace graph

class ParamList;
class TExpressionParser;
class TParamItem;
struct TParamDispItem;

inline constexpr double kZoomInFactor = 0.5;
inline constexpr double kZoomOutFactor = 2.0;
inline constexpr int kMinChartHeight = 150;

// One curve of a chart being made.
struct ChartCurvePlan {
  TParamItem* param;
  TParamDispItem* entry;
};
using ChartPlan = std::vector<ChartCurvePlan>;

// The waiting entries in list order, one chart each, or all on one chart
// (`together`: "Отобразить вместе", or the chart being edited).
std::vector<ChartPlan> PlanCharts(ParamList& params,
                                  const std::function<bool(const TParamDispItem&)>& waiting,
                                  bool together);

// The value range of a parameter: its range expressions evaluated, 0 and 10
// where it has none (or one gives no number).
TimeAxis ValueRangeOf(TExpressionParser* parser, const TParamItem& item);
// The range that covers both.
TimeAxis Cover(const TimeAxis& a, const TimeAxis& b);

// Charts stacked from the top, each the box's width and max(h / n, 150) high.
struct ChartPlace {
  int top = 0;
  int height = 0;
};
std::vector<ChartPlace> StackCharts(int boxHeight, size_t count);

// The range with max = min + (max - min) * factor.
TimeAxis ScaledSpan(const TimeAxis& axis, double factor);
// Ctrl+zoom of a chart's value axis: the span scaled, then centred on the mean
// of `lastValues` (the curves' last points), or where it was centred before
// when there are none.
TimeAxis ZoomedValueAxis(const TimeAxis& axis, double factor,
                         const std::vector<double>& lastValues);
// The last value of every curve that has points.
std::vector<double> LastValues(const graph::TXYGraphModel& chart);

// A cleared chart's time axis: from 0 over its previous span.
TimeAxis ClearedTimeAxis(const TimeAxis& axis);

// A live chart as made here: margins, titles ("Время, сек" under the time
// axis, none beside the value axis), a white chart title.
void SetLiveChartDefaults(graph::TXYGraphModel& chart);
inline constexpr const char* kTimeAxisTitle = "Время, сек";
// The selected chart: axis background `highlight`, every font `highlightText`;
// the others: silver, a maroon chart title, white axis titles, a navy scale.
void SetChartLook(graph::TXYGraphModel& chart, bool selected, uint32_t highlight,
                  uint32_t highlightText);

// Gives `target` the time window of `source`: same range, same pan offset.
// True when anything changed.
bool FollowTimeAxis(graph::TAxis& target, const graph::TAxis& source);

}  // namespace qdm
