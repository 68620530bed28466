/*
 * Holds one axis's state and its derived scale. Each setter validates, stores and calls Changed,
 * which reruns Recompute and then the onChange callback. Recompute derives pixels per unit, main
 * step, tick count and sub-tick spacing from the range, length and tick counts. Zoom scales the
 * reset span by a factor moved in steps of 0.02 about the current centre, and pan lives in a pixel
 * offset that NormalizePan folds into the range. ToRecord and FromRecord copy the stored fields
 * for the stream.
 */
#include "graph/graph_axis.h"

#include <cmath>
#include <limits>

namespace qdm::graph {
namespace {

constexpr double kZoomStep = 0.02;
// Comparisons of the zoom ratio with its limit forgive the rounding of the
// repeated 0.02 steps.
constexpr double kZoomSlack = 1e-9;

// Clamps to half the int32 range before rounding, so huge or infinite values become a far-off
// pixel instead of an out-of-range conversion; NaN maps to 0.
int32_t ClampToInt(double v) {
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int32_t>::min() / 2;
  constexpr double hi = std::numeric_limits<int32_t>::max() / 2;
  return static_cast<int32_t>(std::llround(std::fmax(lo, std::fmin(hi, v))));
}

}  // namespace

TAxis::TAxis(std::string title) : title_(std::move(title)) {
  Recompute();
}

// Divides by the span, mainTicks_, tickCount_ and length_, which the setters keep positive. With
// the defaults (0..10, length 200, 5 and 5 ticks): 20 pixels per unit, main step 2, 25 ticks, 8
// pixels per sub-tick, 0.05 units per pixel.
void TAxis::Recompute() {
  const double span = max_ - min_;
  pixelsPerUnit_ = length_ / span;
  mainStep_ = span / mainTicks_;
  tickCount_ = static_cast<int32_t>(mainTicks_) * subTicks_;
  pixelsPerSubTick_ = static_cast<double>(length_) / tickCount_;
  unitsPerPixel_ = span / length_;
  // Only ClearRecomputed resets this, so it tells a reader that derived values were refreshed
  // since it last looked.
  recomputed_ = 1;
}

void TAxis::Changed() {
  Recompute();
  if (onChange) onChange();
}

void TAxis::SetTitle(std::string title) {
  title_ = std::move(title);
  Changed();
}

void TAxis::SetLength(int32_t pixels) {
  length_ = pixels < 1 ? 1 : pixels;
  Changed();
}

bool TAxis::SetMin(double v) {
  // !(v < max_) also refuses NaN; the new Min, with the current Max, becomes the reset range and
  // any zoom is cancelled.
  if (!std::isfinite(v) || !(v < max_)) return false;
  min_ = resetMin_ = v;
  resetMax_ = max_;
  zoomFactor_ = 1.0;
  Changed();
  return true;
}

bool TAxis::SetMax(double v) {
  if (!std::isfinite(v) || !(v > min_)) return false;
  max_ = resetMax_ = v;
  resetMin_ = min_;
  zoomFactor_ = 1.0;
  Changed();
  return true;
}

bool TAxis::SetRange(double min, double max) {
  if (!std::isfinite(min) || !std::isfinite(max) || !(min < max)) return false;
  min_ = resetMin_ = min;
  max_ = resetMax_ = max;
  zoomFactor_ = 1.0;
  Changed();
  return true;
}

void TAxis::SetCenter(double v) {
  if (!std::isfinite(v)) return;
  // The reset range moves by the same shift, so a later zoom or Reset stays about the new centre.
  const double shift = v - Center();
  min_ += shift;
  max_ += shift;
  resetMin_ += shift;
  resetMax_ += shift;
  Changed();
}

bool TAxis::SetMainTicks(uint8_t n) {
  if (n == 0) return false;
  mainTicks_ = n;
  Changed();
  return true;
}

bool TAxis::SetSubTicks(uint8_t n) {
  if (n == 0) return false;
  subTicks_ = n;
  Changed();
  return true;
}

void TAxis::SetMainTickLen(uint8_t n) {
  mainTickLen_ = n;
  Changed();
}

void TAxis::SetSubTickLen(uint8_t n) {
  subTickLen_ = n;
  Changed();
}

bool TAxis::SetDecimals(uint8_t n) {
  if (n >= 5) return false;
  decimals_ = n;
  Changed();
  return true;
}

void TAxis::SetShowMainGrid(bool on) {
  showMainGrid_ = on;
  Changed();
}

void TAxis::SetShowSubGrid(bool on) {
  showSubGrid_ = on;
  Changed();
}

void TAxis::SetPixelOffset(int32_t pixels) {
  pixelOffset_ = pixels;
  Changed();
}

bool TAxis::ZoomStep(bool in, double maxZoom) {
  // Example: from factor 1 one step in gives 0.98, a span of 98% of the reset span and a ratio of
  // about 1.0204.
  const double factor = zoomFactor_ + (in ? -kZoomStep : kZoomStep);
  if (!(factor > 0) || !(maxZoom > 0)) return false;
  // The visible span is the reset span times the factor, so the ratio of the
  // reset span to the visible one is 1/factor.
  const double ratio = 1.0 / factor;
  // With maxZoom 2 the factor may run from 0.5 to 2; 25 steps of 0.02 from 1 do not land exactly
  // on 0.5, hence the slack.
  if (ratio > maxZoom + kZoomSlack || ratio < 1.0 / maxZoom - kZoomSlack) return false;
  // Built from the reset span, not the current one, so repeated steps do not compound rounding.
  const double span = (resetMax_ - resetMin_) * factor;
  const double c = Center();
  zoomFactor_ = factor;
  min_ = c - span / 2;
  max_ = c + span / 2;
  Changed();
  return true;
}

void TAxis::Reset() {
  min_ = resetMin_;
  max_ = resetMax_;
  zoomFactor_ = 1.0;
  pixelOffset_ = 0;
  stateWord_ = 0;
  Changed();
}

int32_t TAxis::ValueToPixel(double v) const {
  // Example with the defaults: value 5 gives pixel 5 * 20 = 100, plus the pan offset.
  return ClampToInt((v - min_) * pixelsPerUnit_) + pixelOffset_;
}

double TAxis::PixelToValue(double p) const {
  return (p - pixelOffset_) * unitsPerPixel_ + min_;
}

bool TAxis::NormalizePan() {
  // One main division in pixels.
  const double division = pixelsPerSubTick_ * subTicks_;
  bool moved = false;
  if (division > 0) {
    // A positive offset shows smaller values at the start of the axis.
    const long whole = static_cast<long>(pixelOffset_ / division);
    if (whole != 0) {
      min_ -= whole * mainStep_;
      max_ -= whole * mainStep_;
      pixelOffset_ -= static_cast<int32_t>(std::lround(whole * division));
      moved = true;
      // Recompute alone, not Changed: shifting the range keeps the span, and no callback is
      // raised.
      Recompute();
    }
  }
  // The remaining offset in whole sub-ticks, rounded and kept as signed bits: offset 15 with 8 px
  // sub-ticks gives 2.
  stateWord_ = pixelsPerSubTick_ > 0 ? static_cast<uint32_t>(static_cast<int32_t>(
                                           std::lround(pixelOffset_ / pixelsPerSubTick_)))
                                     : 0;
  return moved;
}

TAxis::Record TAxis::ToRecord() const {
  Record r;
  r.title = title_;
  r.length = length_;
  r.min = min_;
  r.max = max_;
  r.resetMin = resetMin_;
  r.resetMax = resetMax_;
  r.zoomFactor = zoomFactor_;
  r.mainTicks = mainTicks_;
  r.subTicks = subTicks_;
  r.mainTickLen = mainTickLen_;
  r.subTickLen = subTickLen_;
  r.decimals = decimals_;
  r.showMainGrid = showMainGrid_;
  r.showSubGrid = showSubGrid_;
  r.pixelOffset = pixelOffset_;
  r.stateWord = stateWord_;
  return r;
}

bool TAxis::FromRecord(const Record& r) {
  // Checks every value Recompute divides by or a setter would refuse, so a record that passes
  // gives a finite, nonzero scale.
  const bool usable = std::isfinite(r.min) && std::isfinite(r.max) && r.min < r.max &&
                      std::isfinite(r.resetMin) && std::isfinite(r.resetMax) &&
                      r.resetMin < r.resetMax && std::isfinite(r.zoomFactor) && r.zoomFactor > 0 &&
                      r.mainTicks > 0 && r.subTicks > 0 && r.decimals < 5;
  if (!usable) return false;
  title_ = r.title;
  length_ = r.length < 1 ? 1 : r.length;
  min_ = r.min;
  max_ = r.max;
  resetMin_ = r.resetMin;
  resetMax_ = r.resetMax;
  zoomFactor_ = r.zoomFactor;
  mainTicks_ = r.mainTicks;
  subTicks_ = r.subTicks;
  mainTickLen_ = r.mainTickLen;
  subTickLen_ = r.subTickLen;
  decimals_ = r.decimals;
  showMainGrid_ = r.showMainGrid;
  showSubGrid_ = r.showSubGrid;
  pixelOffset_ = r.pixelOffset;
  stateWord_ = r.stateWord;
  // Changed runs once after every field is copied, so the callback sees the whole new state.
  Changed();
  return true;
}

}  // namespace qdm::graph
