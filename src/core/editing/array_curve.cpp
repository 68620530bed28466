/*
 * Turns an array parameter's numbers into points on axes, lets the user select and move those
 * points, and writes them back. BuildArrayCurve reads the item's Data with limits that RangesOf
 * evaluates through the description's parser. ArrayEdit keeps the built curve, a selection vector
 * parallel to its points and the current index, and every edit goes through MarkChanged, which may
 * write through SetValue. ArrayNumbers inverts the point layout BuildArrayCurve makes, so the two
 * must change together.
 */
#include "editing/array_curve.h"

#include <algorithm>
#include <cmath>

#include "description/param_item.h"
#include "description/value_coding.h"
#include "editing/value_write.h"
#include "unit/unit_session.h"

namespace qdm {
namespace {

// Moves the shared parser's current index to `index` and leaves it there; a negative index or no
// parser gives NaN, which callers read as a missing limit.
double RangeValue(UnitSession& ctx, int32_t index) {
  if (index < 0 || !ctx.desc.parser) return std::nan("");
  ctx.desc.parser->SetCurrentIndex(index);
  return ctx.desc.parser->Value();
}

double OrZero(double v) { return std::isnan(v) ? 0.0 : v; }

// An axis that is empty, reversed or not finite gets a span of 1 from its
// minimum (0 when that is unusable either).
void MakeUsable(double& lo, double& hi) {
  if (!std::isfinite(lo)) lo = 0;
  if (!std::isfinite(hi) || !(hi > lo)) hi = lo + 1;
}

}  // namespace

ArrayRanges RangesOf(UnitSession& ctx, const TParamItem& item) {
  return {RangeValue(ctx, item.XRangeLo), RangeValue(ctx, item.XRangeHi),
          RangeValue(ctx, item.YRangeLo), RangeValue(ctx, item.YRangeHi)};
}

ArrayCurve BuildArrayCurve(const TParamItem& item, const ArrayRanges& ranges) {
  ArrayCurve c;
  double xlo = OrZero(ranges.xlo), xhi = OrZero(ranges.xhi);
  const double ylo = OrZero(ranges.ylo);
  if (xhi < xlo) xhi = xlo;
  const std::vector<double>& d = item.Data;
  const size_t count = item.ItemCount;
  if (item.ItemLength == 1 && count > 0) {
    // Example: X range 0..10 with four values gives dx 2.5.
    const double dx = (xhi - xlo) / static_cast<double>(count);
    for (size_t i = 0; i < count && i < d.size(); ++i)
      c.points.push_back({static_cast<double>(i) * dx, d[i]});
  } else if (item.ItemLength == 2) {
    // Stops at the shorter of ItemCount pairs and the pairs Data holds; a pair at X 12 with a
    // range of 0..10 widens the X axis to 12.
    for (size_t j = 0; j < count && 2 * j + 1 < d.size(); ++j) {
      c.points.push_back({d[2 * j], d[2 * j + 1]});
      xlo = std::min(xlo, d[2 * j]);
      xhi = std::max(xhi, d[2 * j]);
    }
  }
  // Starting both at 0 keeps 0 on the axis. Example: ylo 0 and Y values -3, 1, 2 give ymin -3 and
  // ymax 2, so the Y axis runs from -3 to 4.
  double ymin = 0, ymax = 0;
  for (const ArrayPoint& p : c.points) {
    // The lowest point below the limit, so that none of them is cut off.
    if (p.y < ylo) ymin = std::min(ymin, p.y);
    if (p.y > ymax) ymax = p.y;
  }
  c.xMin = xlo;
  c.xMax = xhi;
  c.yMin = ymin;
  c.yMax = 2 * ymax;
  MakeUsable(c.xMin, c.xMax);
  MakeUsable(c.yMin, c.yMax);
  return c;
}

std::vector<double> ArrayNumbers(const TParamItem& item, const std::vector<ArrayPoint>& points) {
  if (item.ItemLength != 1 && item.ItemLength != 2) return item.Data;
  // Elements that no point reaches are written as 0, not kept at their old values.
  std::vector<double> numbers(item.Data.size(), 0.0);
  if (item.ItemLength == 1) {
    for (size_t i = 0; i < points.size() && i < numbers.size(); ++i) numbers[i] = points[i].y;
  } else {
    for (size_t j = 0; j < points.size() && 2 * j + 1 < numbers.size(); ++j) {
      numbers[2 * j] = points[j].x;
      numbers[2 * j + 1] = points[j].y;
    }
  }
  return numbers;
}

ArrayEdit::ArrayEdit(UnitSession& ctx, TParamItem& item) : ctx_(ctx), item_(item) { Build(); }

void ArrayEdit::Build() {
  curve_ = BuildArrayCurve(item_, RangesOf(ctx_, item_));
  openingData_ = item_.Data;
  // The selection is resized to the new points and the current point cleared, so indexes from an
  // earlier curve never reach them.
  selected_.assign(curve_.points.size(), false);
  current_ = -1;
}

bool ArrayEdit::XEditable() const { return item_.ItemLength >= 2; }

bool ArrayEdit::Selected(int point) const {
  return point >= 0 && point < static_cast<int>(selected_.size()) && selected_[point];
}

int ArrayEdit::SelectedCount() const {
  return static_cast<int>(std::count(selected_.begin(), selected_.end(), true));
}

void ArrayEdit::SetCurrent(int point) {
  if (point < -1 || point >= static_cast<int>(curve_.points.size())) return;
  current_ = point;
  if (point < 0) SelectNone();
}

void ArrayEdit::Click(int point, bool ctrl) {
  if (point < 0 || point >= static_cast<int>(curve_.points.size())) return;
  // This is read before SelectNone, so a plain click on the only selected point deselects it, and
  // a plain click elsewhere leaves just that point selected.
  const bool was = selected_[point];
  if (!ctrl) SelectNone();
  selected_[point] = !was;
  current_ = point;
}

void ArrayEdit::Arrow(bool forward, bool shift) {
  // From no current point Right reaches the first one.
  const int next = current_ + (forward ? 1 : -1);
  if (next < 0 || next >= static_cast<int>(curve_.points.size())) return;
  // Example with Shift: from current 2, Right onto an unselected 3 selects both 2 and 3; Left back
  // onto the selected 2 then deselects 3.
  if (!shift) {
    SelectNone();
  } else if (!selected_[next]) {
    selected_[next] = true;
    if (current_ >= 0) selected_[current_] = true;
  } else if (current_ >= 0) {
    selected_[current_] = false;
  }
  current_ = next;
}

void ArrayEdit::SelectAll() { selected_.assign(selected_.size(), true); }
void ArrayEdit::SelectNone() { selected_.assign(selected_.size(), false); }
void ArrayEdit::InvertSelection() { selected_.flip(); }

std::vector<int> ArrayEdit::Targets() const {
  std::vector<int> targets;
  for (size_t i = 0; i < selected_.size(); ++i)
    if (selected_[i]) targets.push_back(static_cast<int>(i));
  // With nothing selected the current point is edited; with neither, no point is.
  if (targets.empty() && current_ >= 0) targets.push_back(current_);
  return targets;
}

void ArrayEdit::StepY(bool up) { Apply(PointEdit::AddY, up ? kArrayKeyStep : -kArrayKeyStep); }

void ArrayEdit::Apply(PointEdit edit, const std::string& amountText) {
  Apply(edit, ParseNumber(amountText, ctx_.shell.decimalSeparator));
}

void ArrayEdit::Apply(PointEdit edit, double amount) {
  const bool onX = edit == PointEdit::AddX || edit == PointEdit::SetX;
  if (onX && !XEditable()) return;
  bool changed = false;
  for (int i : Targets()) {
    ArrayPoint& p = curve_.points[i];
    double& v = onX ? p.x : p.y;
    const double now = (edit == PointEdit::AddX || edit == PointEdit::AddY) ? v + amount : amount;
    // The mark is set once, after the loop, so auto-write sends the whole array once per edit; an
    // edit that leaves every target as it was sets no mark.
    if (now != v) changed = true;
    v = now;
  }
  if (changed) MarkChanged();
}

bool ArrayEdit::Drag(int point, double& x, double& y) {
  if (point < 0 || point >= static_cast<int>(curve_.points.size())) return false;
  ArrayPoint& p = curve_.points[point];
  // x is a reference, so the caller gets back the X that a single value keeps.
  if (!XEditable()) x = p.x;
  if (x == p.x && y == p.y) return false;
  p = {x, y};
  // Marking waits for DragEnded, so a drag writes once rather than on every move.
  dragged_ = true;
  return true;
}

void ArrayEdit::DragEnded() {
  if (!dragged_) return;
  dragged_ = false;
  MarkChanged();
}

void ArrayEdit::MarkChanged() {
  changed_ = true;
  if (autoWrite) Write();
}

void ArrayEdit::Write() {
  // If SetValue throws, the mark is not cleared.
  SetValue(ctx_, item_, ArrayNumbers(item_, curve_.points));
  changed_ = false;
}

void ArrayEdit::Restore() {
  // Build runs only after this write succeeds, and it takes the opening numbers again from the
  // item's Data; with auto-write on, MarkChanged writes once more.
  SetValue(ctx_, item_, openingData_);
  Build();
  MarkChanged();
}

}  // namespace qdm
