// The array editor's decisions, without any window: an array parameter's
// numbers as a curve of points, the axes it is shown on, the selection and the
// current point, the edits of points, and the numbers written back.
//
//   Data --BuildArrayCurve(ranges)--> ArrayCurve (points, axes)
//   ArrayEdit: points + selection + current point + changed mark
//     click / arrows / select all, none, invert      -> selection, current
//     Up/Down (±0.02), X+/Y+/X=/Y= (an amount), drag -> points, changed mark
//     the changed mark with auto-write on            -> Write at once
//     Write: ArrayNumbers(points) --SetValue--> the unit (or the open file)
//     Restore: SetValue(the opening numbers), the curve built again
//
// Single values (ItemLength 1) lie evenly over the X range and move only
// vertically; pairs (ItemLength 2) are (X, Y) each and move freely. An array
// of any other item length shows no points and writes back its own numbers
// unchanged, never the zeros of an empty curve.
//
// An edit applies to every selected point, or to the current one when none is
// selected; one edit sets the changed mark once, so with auto-write on the
// whole array is written once per edit. A write that fails (link, limits,
// writability) raises its EError and leaves the points as edited and the mark
// set.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

class TParamItem;
class UnitSession;

inline constexpr const char* kArrayDialogCaption = "Настройка массива";
inline constexpr const char* kArrayChangedQuestion = "Калибровка изменена!\r\nСохранить изменения?";
// Up and Down move the Y of the points by this much.
inline constexpr double kArrayKeyStep = 0.02;
inline constexpr uint32_t kArrayPointColor = 0x00FF00;
inline constexpr uint8_t kArrayPointStyle = 4;

struct ArrayPoint {
  double x = 0, y = 0;
  bool operator==(const ArrayPoint&) const = default;
};

// The four range values of the parameter (XRANGE, YRANGE); NaN where missing.
struct ArrayRanges {
  double xlo, xhi, ylo, yhi;
};
ArrayRanges RangesOf(UnitSession& ctx, const TParamItem& item);

struct ArrayCurve {
  std::vector<ArrayPoint> points;
  double xMin = 0, xMax = 1;  // X axis
  double yMin = 0, yMax = 1;  // Y axis
};

// The curve of `item`'s Data on axes from `ranges` (a missing range counts as
// 0). X axis: the X range widened to every X of pairs. Y axis: from the lowest
// Y below the low Y limit (else 0) to twice the highest Y above 0. An axis
// that would come out empty or reversed gets a span of 1.
ArrayCurve BuildArrayCurve(const TParamItem& item, const ArrayRanges& ranges);

// The numbers to write: as many as Data, from zeros; Y of point i (single
// values) or X, Y of point j at 2j, 2j+1 (pairs), as far as both reach. Any
// other item length gives Data itself.
std::vector<double> ArrayNumbers(const TParamItem& item, const std::vector<ArrayPoint>& points);

enum class PointEdit { AddX, AddY, SetX, SetY };

class ArrayEdit {
 public:
  // Builds the curve of `item` and keeps its numbers as the opening ones.
  ArrayEdit(UnitSession& ctx, TParamItem& item);

  const TParamItem& Item() const { return item_; }
  const std::vector<ArrayPoint>& Points() const { return curve_.points; }
  const ArrayCurve& Curve() const { return curve_; }
  const std::vector<double>& OpeningData() const { return openingData_; }
  // X can be edited (pairs and wider); single values move along Y only.
  bool XEditable() const;

  // --- selection and the current point (-1: none) ---------------------------
  int Current() const { return current_; }
  bool Selected(int point) const;
  int SelectedCount() const;
  // None also clears the selection.
  void SetCurrent(int point);
  // A click on a point: a selected point is deselected, another selected and
  // made current; without Ctrl every other selection goes first.
  void Click(int point, bool ctrl);
  // Right (forward) or Left: the next or previous point becomes current
  // (nothing at the ends; Right from no current point reaches the first). Without Shift the selection is cleared; with Shift
  // the point reached and the one left are selected, or, when the point
  // reached was selected already, the one left is deselected.
  void Arrow(bool forward, bool shift);
  void SelectAll();
  void SelectNone();
  void InvertSelection();

  // --- edits: each may write (auto-write) and so raise ----------------------
  bool autoWrite = false;
  // Up (+0.02) or Down (-0.02) on Y.
  void StepY(bool up);
  // X+, Y+, X=, Y= with the amount typed (ParseNumber: a text that is no
  // number raises and changes nothing).
  void Apply(PointEdit edit, const std::string& amountText);
  void Apply(PointEdit edit, double amount);
  // A drag of `point` to (x, y): single values keep their X; a move that
  // changes nothing is refused (false). Moves the point without marking;
  // DragEnded marks the change.
  bool Drag(int point, double& x, double& y);
  void DragEnded();

  // --- the changed mark and writing -----------------------------------------
  bool Changed() const { return changed_; }
  // Sets the mark; with auto-write on writes at once.
  void MarkChanged();
  // SetValue with the points' numbers, then the mark is cleared. A failure
  // raises and leaves the mark set.
  void Write();
  // SetValue with the opening numbers, the curve built again, the mark set.
  void Restore();

 private:
  void Build();
  std::vector<int> Targets() const;

  UnitSession& ctx_;
  TParamItem& item_;
  ArrayCurve curve_;
  std::vector<double> openingData_;
  std::vector<bool> selected_;
  int current_ = -1;
  bool changed_ = false;
  bool dragged_ = false;
};

}  // namespace qdm
