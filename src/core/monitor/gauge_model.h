// The gauge: what a gauge holds and decides, apart from painting.
//
// TGaugeModel keeps the integer range MinValue..MaxValue and the position
// Progress, always inside the range, and tells its widget when a change needs
// a new picture: a new position repaints only when the whole percentage moves.
// A range whose minimum lies above its maximum is refused with kGaugeRangeError
// and leaves the gauge as it was; SetRange sets both ends as a pair, so any
// ordered range is accepted whatever the previous one was.
//
// The free functions give the picture's geometry (the filled part of a bar,
// the pie's sweep, the needle's tip) and the texts of the gauge strip's labels
// (the value read-out, the limits), so the widget only draws what they say.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qdm {

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };
enum class TGaugeBorderStyle { bsNone, bsSingle };

inline constexpr const char* kGaugeRangeError =
    "Недопустимый диапазон индикатора: минимум больше максимума";

class TGaugeModel {
 public:
  int32_t MinValue() const { return min_; }
  int32_t MaxValue() const { return max_; }
  int32_t Progress() const { return progress_; }

  // 0 for an empty range, else (Progress - MinValue) * 100 / (MaxValue -
  // MinValue), truncated.
  int PercentDone() const;

  // Each setter returns true when the picture must be painted again.
  // The position is clamped to the range; only a new percentage repaints.
  bool SetProgress(int32_t value);
  // Throws EError(kGaugeRangeError) for a minimum above MaxValue (or a maximum
  // below MinValue) unless Loading is set; the position follows the range.
  bool SetMinValue(int32_t value);
  bool SetMaxValue(int32_t value);
  // Both ends at once; throws EError(kGaugeRangeError) when minimum > maximum.
  bool SetRange(int32_t minimum, int32_t maximum);

  // While set, the range setters accept any order (the control is being
  // loaded and its other end is still to come).
  bool Loading = false;

 private:
  int32_t min_ = 0;
  int32_t max_ = 100;
  int32_t progress_ = 0;
};

struct TGaugeRect {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const TGaugeRect&) const = default;
};

// The area inside the border: inset by one pixel on every side with a single
// border.
TGaugeRect GaugeInner(int width, int height, TGaugeBorderStyle border);
// The ForeColor part of a bar inside `inner`: from the left edge for the
// horizontal bar, from the bottom edge for the vertical one; never larger than
// `inner`. Other kinds give an empty rectangle.
TGaugeRect GaugeBarFill(TGaugeKind kind, const TGaugeRect& inner, int percent);
// The pie's filled sector runs clockwise from twelve o'clock; its far edge
// lies at the angle (percent / 50 + 0.5) * pi, measured as in the picture's
// y-down coordinates. Returned in Qt's 1/16 degree units as start and span
// (negative span = clockwise); a percentage below 1 draws no sector.
struct TGaugeSector {
  int start16 = 0, span16 = 0;
};
std::optional<TGaugeSector> GaugePieSector(int percent);
// The needle runs from the bottom centre of `inner` to the half-ellipse's
// edge at the angle percent / 100 * pi (0 % points left, 100 % right).
struct TGaugePoint {
  int x = 0, y = 0;
  bool operator==(const TGaugePoint&) const = default;
};
TGaugePoint GaugeNeedleBase(const TGaugeRect& inner);
TGaugePoint GaugeNeedleTip(const TGaugeRect& inner, int percent);

// A physical value as a gauge position: times 1000, rounded half to even,
// kept inside 32 bits. NaN gives nullopt.
std::optional<int32_t> GaugeScaled(double value);
// The read-out over a gauge: "НЕТ ЗНАЧ!" for NaN, else fixed-point with two
// decimals, a blank and the unit.
std::string GaugeValueText(double value, const std::string& unit, char sep);
// The read-out a fresh gauge starts with: its minimum as above.
std::string GaugeInitialText(int32_t minimum, const std::string& unit, char sep);
// The "_MIN" and "_MAX" captions: the end of the range in general form.
std::string GaugeLimitText(int32_t scaled, char sep);

// What one polling tick writes into a gauge and its read-out: the new
// position (nullopt: unchanged, write nothing) and the new caption (likewise).
// NaN puts the gauge at its minimum and the read-out to "НЕТ ЗНАЧ!".
struct TGaugeUpdate {
  std::optional<int32_t> progress;
  std::optional<std::string> caption;
};
TGaugeUpdate PlanGaugeUpdate(int32_t progress, int32_t minimum, const std::string& caption,
                             double value, const std::string& unit, char sep);

}  // namespace qdm
