// The gauge strip on paper: which gauges it shows, with which ranges, and
// where each of their five controls sits.
//
// Every gauge of a strip is five controls found again by the parameter's name
// N: the caption N + "_TEXT" on the left half, the gauge N + "_GAUGE" on the
// right half with the read-out N + "_LABEL" over it, and the limits N + "_MIN"
// and N + "_MAX" inside the gauge's left and right ends. CollectGauges turns
// the parameter list into the strip's list (evaluating each parameter's limits
// once, when the strip is built); ArrangeGaugeRows stacks the rows from the
// gauge height; GaugeRowBoxes places the five controls of one row, keeping the
// right margins they had when the strip was built, as anchored controls do.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "monitor/gauge_model.h"

namespace qdm {

class ParamList;
class TExpressionParser;
class TParamItem;
struct TParamDispItem;

inline constexpr int kDefaultGaugeHeight = 22;
inline constexpr int kEmptyStripHeight = 20;
inline constexpr const char* kGaugeStripHint = "Двойной щелчок - изменить набор";

// The names of a gauge's five controls.
inline constexpr const char* kGaugeTextSuffix = "_TEXT";
inline constexpr const char* kGaugeSuffix = "_GAUGE";
inline constexpr const char* kGaugeLabelSuffix = "_LABEL";
inline constexpr const char* kGaugeMinSuffix = "_MIN";
inline constexpr const char* kGaugeMaxSuffix = "_MAX";

// One gauge of a strip: the parameter's name, caption and unit, and its range
// as gauge positions (the limits times 1000, rounded).
struct TGaugeSpec {
  std::string name;
  std::string caption;
  std::string unit;
  int32_t minimum = 0;
  int32_t maximum = 10000;
};

// A gauge's range from its parameter's limits: a missing (or NaN) lower limit
// is 0, a missing upper one 10. Limits in the wrong order are swapped, so a
// faulty description still gets a working gauge instead of the gauge's range
// error in the middle of building the strip.
struct TGaugeRange {
  int32_t minimum = 0;
  int32_t maximum = 10000;
  bool operator==(const TGaugeRange&) const = default;
};
TGaugeRange GaugeRangeOf(std::optional<double> lower, std::optional<double> upper);
// The same from the parameter's two "YRANGE" expressions, evaluated now.
TGaugeRange GaugeRangeOf(TExpressionParser* parser, const TParamItem& item);

// The strip's gauges in build order: for each parameter in list order, one per
// display entry of it that `onStrip` accepts; each such entry gets its gauge's
// index as Position.
std::vector<TGaugeSpec> CollectGauges(ParamList& params, TExpressionParser* parser,
                                      const std::function<bool(const TParamDispItem&)>& onStrip);

// The rows of `count` gauges of height `gaugeHeight`: tops from 5, one every
// height + 5; the strip is as high as the last row's bottom + 5, at least 20.
struct TGaugeStripRows {
  std::vector<int> tops;
  int height = kEmptyStripHeight;
};
TGaugeStripRows ArrangeGaugeRows(size_t count, int gaugeHeight);

// The five controls of one row. `buildWidth` is the strip's client width when
// the gauges were built (its half splits caption and gauge), `width` the
// width now; the limit labels are as wide as their texts.
struct TGaugeRowBoxes {
  TGaugeRect text, gauge, label, min, max;
};
TGaugeRowBoxes GaugeRowBoxes(int buildWidth, int width, int top, int height, int minLabelWidth,
                             int maxLabelWidth);

// The splitter above the strip refuses a strip higher than the page's client
// height less 50, so the meters grid keeps some room.
inline bool StripHeightAllowed(int height, int pageClientHeight) {
  return height <= pageClientHeight - 50;
}

}  // namespace qdm
