/*
 * Holds a gauge's integer range and position and derives its picture. The setters keep Progress
 * inside the range and report whether a repaint is due; the free functions turn a percentage into
 * bar, pie and needle geometry and a value into a scaled position and read-out. PlanGaugeUpdate
 * joins both for one polling tick.
 */
#include "monitor/gauge_model.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numbers>

#include "description/param_item.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {

int TGaugeModel::PercentDone() const {
  if (max_ == min_) return 0;
  // 64 bits because INT32_MIN..INT32_MAX spans more than int32_t holds. Example: 0..200 at 150
  // gives 75.
  const int64_t done = int64_t(progress_) - min_;
  const int64_t span = int64_t(max_) - min_;
  return static_cast<int>(done * 100 / span);
}

bool TGaugeModel::SetProgress(int32_t value) {
  // Clamps to the ends in either order, since Loading can leave them reversed.
  value = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
  if (value == progress_) return false;
  const int before = PercentDone();
  progress_ = value;
  // Example: range 0..1000, moving 500 to 504 stays at 50 % and returns false.
  return PercentDone() != before;
}

bool TGaugeModel::SetMinValue(int32_t value) {
  if (value == min_) return false;
  if (value > max_ && !Loading) throw EError(kGaugeRangeError);
  min_ = value;
  if (progress_ < min_) progress_ = min_;
  return true;
}

bool TGaugeModel::SetMaxValue(int32_t value) {
  if (value == max_) return false;
  if (value < min_ && !Loading) throw EError(kGaugeRangeError);
  max_ = value;
  if (progress_ > max_) progress_ = max_;
  return true;
}

bool TGaugeModel::SetRange(int32_t minimum, int32_t maximum) {
  // Order is checked before the no-change test, so outside Loading a reversed pair throws even
  // when it equals the current range.
  if (minimum > maximum && !Loading) throw EError(kGaugeRangeError);
  if (minimum == min_ && maximum == max_) return false;
  min_ = minimum;
  max_ = maximum;
  progress_ = std::clamp(progress_, std::min(min_, max_), std::max(min_, max_));
  return true;
}

TGaugeRect GaugeInner(int width, int height, TGaugeBorderStyle border) {
  TGaugeRect r{0, 0, std::max(0, width), std::max(0, height)};
  if (border == TGaugeBorderStyle::bsSingle) {
    r.left = r.top = 1;
    r.width = std::max(0, width - 2);
    r.height = std::max(0, height - 2);
  }
  return r;
}

TGaugeRect GaugeBarFill(TGaugeKind kind, const TGaugeRect& inner, int percent) {
  percent = std::clamp(percent, 0, 100);
  TGaugeRect r = inner;
  if (kind == TGaugeKind::gkHorizontalBar) {
    // Example: width 200 at 37 % fills 74 pixels.
    r.width = std::min(inner.width, inner.width * percent / 100);
  } else if (kind == TGaugeKind::gkVerticalBar) {
    r.height = std::min(inner.height, inner.height * percent / 100);
    // The top moves down so the fill rests on the bottom: top 1, height 50 at 50 % gives height
    // 25, top 26.
    r.top = inner.top + inner.height - r.height;
  } else {
    r.width = r.height = 0;
  }
  return r;
}

std::optional<TGaugeSector> GaugePieSector(int percent) {
  if (percent < 1) return std::nullopt;
  percent = std::min(percent, 100);
  // 90*16 is twelve o'clock in Qt's angles; 25 % gives span -1440, a quarter turn clockwise.
  return TGaugeSector{90 * 16, -(percent * 360 * 16) / 100};
}

TGaugePoint GaugeNeedleBase(const TGaugeRect& inner) {
  return {inner.left + std::max(0, inner.width - 1) / 2, inner.top + std::max(0, inner.height - 1)};
}

TGaugePoint GaugeNeedleTip(const TGaugeRect& inner, int percent) {
  const double angle = std::clamp(percent, 0, 100) / 100.0 * std::numbers::pi;
  const TGaugePoint base = GaugeNeedleBase(inner);
  const double rx = std::max(0, inner.width - 1) / 2.0;
  const double ry = std::max(0, inner.height - 1);
  // Example: inner 1,1,101,51 puts the base at 51,51; the 50 % tip is straight up at 51,1.
  return {static_cast<int>(std::lround(base.x - rx * std::cos(angle))),
          static_cast<int>(std::lround(base.y - ry * std::sin(angle)))};
}

std::optional<int32_t> GaugeScaled(double value) {
  if (std::isnan(value)) return std::nullopt;
  // Example: 0.0625 becomes 62.5 and rounds to 62; infinities clamp to the int32_t ends.
  double scaled = RoundHalfEven(value * 1000.0);
  scaled = std::clamp(scaled, double(INT32_MIN), double(INT32_MAX));
  return static_cast<int32_t>(scaled);
}

std::string GaugeValueText(double value, const std::string& unit, char sep) {
  if (std::isnan(value)) return kNoValueText;
  return FormatFixed(value, 2, sep) + " " + unit;
}

std::string GaugeInitialText(int32_t minimum, const std::string& unit, char sep) {
  return GaugeValueText(minimum / 1000.0, unit, sep);
}

std::string GaugeLimitText(int32_t scaled, char sep) { return FormatGeneral(scaled / 1000.0, sep); }

TGaugeUpdate PlanGaugeUpdate(int32_t progress, int32_t minimum, const std::string& caption,
                             double value, const std::string& unit, char sep) {
  TGaugeUpdate update;
  // NaN has no scaled value, so the position aims at the minimum.
  const int32_t wanted = GaugeScaled(value).value_or(minimum);
  if (wanted != progress) update.progress = wanted;
  std::string text = GaugeValueText(value, unit, sep);
  if (text != caption) update.caption = std::move(text);
  return update;
}

}  // namespace qdm
