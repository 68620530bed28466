/*
 * Prepares the gauge strip: scaled ranges from each parameter's range expressions, strip entries
 * numbered by gauge, and row and box layout.
 */
#include "monitor/gauge_strip_plan.h"

#include <algorithm>
#include <cmath>

#include "description/param_list.h"
#include "expr/expression_parser.h"

namespace qdm {
namespace {

std::optional<double> Evaluated(TExpressionParser* parser, int32_t index) {
  // A negative index means no such expression; a NaN result counts as no value.
  if (!parser || index < 0) return std::nullopt;
  parser->SetCurrentIndex(index);
  const double v = parser->Value();
  if (std::isnan(v)) return std::nullopt;
  return v;
}

}  // namespace

TGaugeRange GaugeRangeOf(std::optional<double> lower, std::optional<double> upper) {
  const double lo = lower && !std::isnan(*lower) ? *lower : 0.0;
  const double hi = upper && !std::isnan(*upper) ? *upper : 10.0;
  int32_t a = GaugeScaled(lo).value_or(0);
  int32_t b = GaugeScaled(hi).value_or(10000);
  // Example: lower 5 and upper -2 scale to 5000 and -2000 and swap into -2000..5000.
  if (a > b) std::swap(a, b);
  return {a, b};
}

TGaugeRange GaugeRangeOf(TExpressionParser* parser, const TParamItem& item) {
  return GaugeRangeOf(Evaluated(parser, item.YRangeLo), Evaluated(parser, item.YRangeHi));
}

std::vector<TGaugeSpec> CollectGauges(ParamList& params, TExpressionParser* parser,
                                      const std::function<bool(const TParamDispItem&)>& onStrip) {
  std::vector<TGaugeSpec> gauges;
  for (auto& p : params) {
    for (auto& d : p->Displays) {
      if (!onStrip(*d)) continue;
      // Position is the entry's gauge index, in parameter order, then display order.
      d->Position = static_cast<int32_t>(gauges.size());
      const TGaugeRange range = GaugeRangeOf(parser, *p);
      gauges.push_back({p->Name, p->Caption, p->Meas, range.minimum, range.maximum});
    }
  }
  return gauges;
}

TGaugeStripRows ArrangeGaugeRows(size_t count, int gaugeHeight) {
  TGaugeStripRows rows;
  int y = 5;
  for (size_t i = 0; i < count; ++i) {
    rows.tops.push_back(y);
    // Example: three gauges 40 high get tops 5, 50 and 95, and y ends at 140; the strip is never
    // lower than kEmptyStripHeight.
    y += gaugeHeight + 5;
  }
  rows.height = std::max(y, kEmptyStripHeight);
  return rows;
}

TGaugeRowBoxes GaugeRowBoxes(int buildWidth, int width, int top, int height, int minLabelWidth,
                             int maxLabelWidth) {
  const int half = buildWidth / 2;
  const int grown = width - buildWidth;
  TGaugeRowBoxes b;
  b.text = {5, top, std::max(0, half - 10 + grown), height};
  b.gauge = {half + 5, top, std::max(0, half - 30 + grown), height};
  b.label = b.gauge;
  b.min = {b.gauge.left + 5, top, minLabelWidth, height};
  // The max label sits 5 pixels inside the gauge's right edge: gauge 205 wide 170, label 30, gives
  // left 340.
  b.max = {b.gauge.left + b.gauge.width - maxLabelWidth - 5, top, maxLabelWidth, height};
  return b;
}

}  // namespace qdm
