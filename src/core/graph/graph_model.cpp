/*
 * Keeps the chart's curves as an owned list and edits them, their points, their highlight and
 * their selections, and drives the view through the two TAxis. Points are stored without their
 * curve's offsets, and the offsets are added back on the way out. Every edit ends in Changed,
 * which raises onChange unless a Batch is open, so several edits under one Batch repaint only
 * once. onCurvesChanged fires directly, even inside a Batch, whenever the curve list grows or
 * shrinks.
 */
#include "graph/graph_model.h"

#include <algorithm>
#include <cmath>

namespace qdm::graph {

TXYGraphModel::TXYGraphModel() {
  // Axis edits go through Changed as well, so they repaint the chart and stay quiet inside a
  // Batch.
  XAxis.onChange = [this] { Changed(); };
  YAxis.onChange = [this] { Changed(); };
}

// ---- curves ----

std::string TXYGraphModel::FreeName(const std::string& name) const {
  if (FindCurve(name) < 0) return name;
  // The suffix counts up until a name is free. For example, with "Temp" and "Temp1" both taken,
  // the result is "Temp2". The loop always ends because there are only finitely many curves.
  for (int n = 1;; ++n) {
    std::string candidate = name + std::to_string(n);
    if (FindCurve(candidate) < 0) return candidate;
  }
}

int TXYGraphModel::AddCurve(const std::string& name, uint32_t color, TLineType lineType,
                            bool visible, uint8_t penStyle, uint8_t penWidth) {
  auto c = std::make_unique<TCurve>();
  c->Name = FreeName(name);
  c->color = color;
  c->lineType = lineType;
  c->visible = visible ? 1 : 0;
  c->penStyle = penStyle;
  c->penWidth = penWidth;
  curves_.push_back(std::move(c));
  const int index = CurveCount() - 1;
  current_ = index;
  if (onCurvesChanged) onCurvesChanged(index);
  Changed();
  return index;
}

void TXYGraphModel::DeleteCurve(int index) {
  if (index < 0 || index >= CurveCount()) return;
  curves_.erase(curves_.begin() + index);
  // When the list becomes empty, CurveCount() - 1 gives -1, so there is then no current curve.
  if (current_ >= CurveCount()) current_ = CurveCount() - 1;
  // -1 tells the owner that a curve was removed rather than added.
  if (onCurvesChanged) onCurvesChanged(-1);
  Changed();
}

void TXYGraphModel::ClearCurves() {
  if (curves_.empty()) return;
  curves_.clear();
  current_ = -1;
  if (onCurvesChanged) onCurvesChanged(-1);
  Changed();
}

TCurve* TXYGraphModel::Curve(int index) {
  return index >= 0 && index < CurveCount() ? curves_[index].get() : nullptr;
}

const TCurve* TXYGraphModel::Curve(int index) const {
  return index >= 0 && index < CurveCount() ? curves_[index].get() : nullptr;
}

void* TXYGraphModel::CurveData(int index) const {
  const TCurve* c = Curve(index);
  return c ? c->userData : nullptr;
}

void TXYGraphModel::SetCurveData(int index, void* data) {
  if (TCurve* c = Curve(index)) c->userData = data;
}

int TXYGraphModel::FindCurve(const std::string& name) const {
  for (int i = 0; i < CurveCount(); ++i)
    if (curves_[i]->Name == name) return i;
  return -1;
}

void TXYGraphModel::SetCurrentCurve(int index) {
  if (Curve(index)) current_ = index;
}

void TXYGraphModel::SetCurveVisible(int index, bool visible) {
  if (TCurve* c = Curve(index)) {
    c->visible = visible ? 1 : 0;
    Changed();
  }
}

// ---- points ----

TGraphPoint* TXYGraphModel::Point(int curve, int index) {
  TCurve* c = Curve(curve);
  if (!c || index < 0 || index >= static_cast<int>(c->points.size())) return nullptr;
  return &c->points[index];
}

void TXYGraphModel::AddPoint(int curve, double x, double y, uint32_t color) {
  TCurve* c = Curve(curve);
  if (!c) return;
  // The point is stored without the offsets. With xOffset 2, AddPoint x = 5 stores 3, and GetPoint
  // returns 5 again.
  c->points.push_back({x - c->xOffset, y - c->yOffset, color});
  Changed();
}

void TXYGraphModel::InsertPoint(int curve, int index, double x, double y, uint32_t color) {
  TCurve* c = Curve(curve);
  // An index equal to the point count is allowed and appends the point.
  if (!c || index < 0 || index > static_cast<int>(c->points.size())) return;
  c->points.insert(c->points.begin() + index, {x - c->xOffset, y - c->yOffset, color});
  // A highlight of -1 is never >= a valid index, so "none" stays none.
  if (c->highlighted >= index) ++c->highlighted;
  Changed();
}

void TXYGraphModel::SetPoint(int curve, int index, double x, double y) {
  TGraphPoint* p = Point(curve, index);
  if (!p) return;
  const TCurve* c = Curve(curve);
  p->x = x - c->xOffset;
  p->y = y - c->yOffset;
  Changed();
}

bool TXYGraphModel::GetPoint(int curve, int index, TPointValue& out) const {
  const TCurve* c = Curve(curve);
  if (!c || index < 0 || index >= static_cast<int>(c->points.size())) return false;
  const TGraphPoint& p = c->points[index];
  out = {p.x + c->xOffset, p.y + c->yOffset, p.color};
  return true;
}

void TXYGraphModel::DeletePoint(int curve, int index) {
  TCurve* c = Curve(curve);
  if (!c || index < 0 || index >= static_cast<int>(c->points.size())) return;
  c->points.erase(c->points.begin() + index);
  if (c->highlighted == index)
    c->highlighted = -1;
  else if (c->highlighted > index)
    --c->highlighted;
  Changed();
}

void TXYGraphModel::ClearPoints() {
  for (auto& c : curves_) {
    c->points.clear();
    c->marks.clear();
    c->selections.clear();
    c->highlighted = -1;
  }
  Changed();
}

int TXYGraphModel::PointCount() const {
  size_t n = 0;
  for (const auto& c : curves_) n = std::max(n, c->points.size());
  return static_cast<int>(n);
}

void TXYGraphModel::DeleteFirstPoints(int n) {
  bool changed = false;
  for (auto& c : curves_) {
    const int count = static_cast<int>(c->points.size());
    if (count == 0) continue;
    // Points 0..n go; an n past the last point (but at least 1) empties the curve.
    int remove = 0;
    // n is the last index removed, inclusive. On 10 points, n = 2 removes 3 points and n = 15
    // empties the curve. A negative n removes nothing.
    if (n >= 0 && n < count)
      remove = n + 1;
    else if (n >= 1)
      remove = count;
    if (remove == 0) continue;
    c->points.erase(c->points.begin(), c->points.begin() + remove);
    // The highlight moves with the remaining points: 5 becomes 2 after 3 are removed. A
    // highlighted point that was removed gives -1.
    c->highlighted = c->highlighted >= remove ? c->highlighted - remove : -1;
    changed = true;
  }
  // Changed is raised only if some curve lost points.
  if (changed) Changed();
}

void TXYGraphModel::SetHighlight(int curve, int index) {
  TCurve* target = Curve(curve);
  if (!target) return;
  // Only one point in the whole chart is highlighted. An out-of-range index just clears every
  // highlight.
  for (auto& c : curves_) c->highlighted = -1;
  if (index >= 0 && index < static_cast<int>(target->points.size())) target->highlighted = index;
  Changed();
}

// ---- labels, marks, selections ----

void TXYGraphModel::AddLabel(int curve, const TGraphLabel& label) {
  if (TCurve* c = Curve(curve)) {
    c->labels.push_back(label);
    Changed();
  }
}

void TXYGraphModel::AddMark(int curve, int pointIndex, uint8_t style, uint32_t color) {
  // Point checks both the curve and the index, so the Curve call below can't return null.
  if (!Point(curve, pointIndex)) return;
  Curve(curve)->marks.push_back({pointIndex, style, color});
  Changed();
}

void TXYGraphModel::AddSelection(int curve, int pointIndex, uint32_t color) {
  // A point that is already selected is not added a second time.
  if (!Point(curve, pointIndex) || FindSelection(curve, pointIndex) >= 0) return;
  Curve(curve)->selections.push_back({pointIndex, 0, color});
  Changed();
}

void TXYGraphModel::RemoveSelection(int curve, int pointIndex) {
  const int i = FindSelection(curve, pointIndex);
  if (i < 0) return;
  auto& s = Curve(curve)->selections;
  s.erase(s.begin() + i);
  Changed();
}

int TXYGraphModel::FindSelection(int curve, int pointIndex) const {
  const TCurve* c = Curve(curve);
  if (!c) return -1;
  for (size_t i = 0; i < c->selections.size(); ++i)
    if (c->selections[i].pointIndex == pointIndex) return static_cast<int>(i);
  return -1;
}

void TXYGraphModel::ClearSelections(int curve) {
  if (TCurve* c = Curve(curve)) {
    c->selections.clear();
    Changed();
  }
}

void TXYGraphModel::SelectAll(int curve) {
  TCurve* c = Curve(curve);
  if (!c) return;
  c->selections.clear();
  for (size_t i = 0; i < c->points.size(); ++i)
    c->selections.push_back({static_cast<int32_t>(i), 0, kWhite});
  Changed();
}

// ---- view ----

void TXYGraphModel::SetSize(int width, int height) {
  width_ = width;
  height_ = height;
  // The Batch is opened after the size is stored. Its destructor then raises a single onChange for
  // both SetLength calls.
  Batch batch(*this);
  // The length is kept within 1 to 2^20 pixels. A 50-pixel-wide control with margins of 60 and 15
  // gives -25, which becomes 1.
  auto length = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, 1, 1 << 20)); };
  XAxis.SetLength(length(int64_t{width} - Positions.XAxisLeft - Positions.XAxisRight));
  YAxis.SetLength(length(int64_t{height} - Positions.YAxisTop - Positions.YAxisBottom));
}

void TXYGraphModel::Pan(int dx, int dy) {
  if (dx == 0 && dy == 0) return;
  Batch batch(*this);
  if (dx) XAxis.PanPixels(dx);
  // Screen y grows downward and plot y grows upward, so dy is negated.
  if (dy) YAxis.PanPixels(-dy);
}

void TXYGraphModel::PanCurves(const std::vector<int>& curves, int dx, int dy) {
  // The pixel movement becomes value offsets. 10 pixels at 0.5 units per pixel shifts the curve by
  // 5. Indices that are not valid curves are skipped.
  const double vx = dx * XAxis.UnitsPerPixel();
  const double vy = -dy * YAxis.UnitsPerPixel();
  bool changed = false;
  for (int i : curves)
    if (TCurve* c = Curve(i)) {
      c->xOffset += vx;
      c->yOffset += vy;
      changed = true;
    }
  if (changed) Changed();
}

bool TXYGraphModel::Zoom(int dx, int dy, bool aspect) {
  Batch batch(*this);
  bool changed = false;
  auto steps = [&](TAxis& axis, int n) {
    for (int i = 0; i < std::abs(n); ++i) {
      // Stops at the first step the axis refuses, e.g. at MaxZoom.
      if (!axis.ZoomStep(n > 0, MaxZoom)) break;
      changed = true;
    }
  };
  if (aspect) {
    // Both axes step together; a step that one of them refuses ends the zoom,
    // so the two keep their proportion.
    for (int i = 0; i < std::abs(dx); ++i) {
      const bool in = dx > 0;
      // X is saved before its step so it can be restored if Y refuses the same step.
      const TAxis::Record x = XAxis.ToRecord();
      if (!XAxis.ZoomStep(in, MaxZoom)) break;
      if (!YAxis.ZoomStep(in, MaxZoom)) {
        XAxis.FromRecord(x);
        break;
      }
      changed = true;
    }
  } else {
    steps(XAxis, dx);
    steps(YAxis, dy);
  }
  // ZoomState follows the X axis only.
  ZoomState = XAxis.ZoomFactor();
  return changed;
}

void TXYGraphModel::ResetView() {
  Batch batch(*this);
  XAxis.Reset();
  YAxis.Reset();
  ZoomState = 1.0;
}

}  // namespace qdm::graph
