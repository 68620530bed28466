// The mouse on TXYGraph: the right button glides the view to the clicked
// values (or, with AutoZoom, zooms while dragged); the left button pans the
// graph or the checked curves, or edits the point under it by the edit mode;
// with no button the point under the mouse and the values there are shown.
#include <QMouseEvent>
#include <algorithm>
#include <cmath>

#include "ui/graph/xy_graph.h"

namespace qdm::ui {
namespace {

// GlideTo moves the view in this many equal steps and repaints after each one, so a single glide
// costs ten synchronous repaints.
constexpr int kGlideSteps = 10;

// How near the mouse must come to a point to hit it.
int Tolerance(const graph::TXYGraphModel& m, int curve) {
  // The hit radius is the marker size of the given curve, but never less than 4 pixels. A missing
  // curve also gives 4. For example, markerSize 7 gives 7 and markerSize 2 gives 4.
  const graph::TCurve* c = m.Curve(curve);
  return std::max(4, c ? c->markerSize : 4);
}

}  // namespace

// The search uses the tolerance of the current curve for every curve. On a miss, hitCurve_ and
// hitPoint_ become -1 and the Curve and Item controls keep their last text.
void TXYGraph::LookForPoint(const QPoint& pos) {
  int curve = -1, point = -1;
  hit_ = graph::FindPointAt(model_, pos.x(), pos.y(), Tolerance(model_, model_.CurrentCurve()),
                            curve, point);
  hitCurve_ = hit_ ? curve : -1;
  hitPoint_ = hit_ ? point : -1;
  if (hit_) {
    if (auto* w = controls_.Curve.data())
      w->setProperty("text", QString::fromStdString(model_.Curve(curve)->Name));
    if (auto* w = controls_.Item.data()) w->setProperty("text", QString::number(point));
  }
}

void TXYGraph::ShowValuesAt(const QPoint& pos) {
  ShowCoordinates(graph::PixelToX(model_, pos.x()), graph::PixelToY(model_, pos.y()));
}

// The target values come from the clicked pixel and are read once, before the first step, because
// each SetCenter changes what PixelToX and PixelToY return. For example, a centre going from 0 to
// 10 passes through 1, 2, …, 10.
void TXYGraph::GlideTo(int x, int y) {
  const double fromX = model_.XAxis.Center(), fromY = model_.YAxis.Center();
  const double toX = graph::PixelToX(model_, x), toY = graph::PixelToY(model_, y);
  for (int step = 1; step <= kGlideSteps; ++step) {
    {
      // The inner block ends the batch before each repaint, so every step is painted.
      graph::TXYGraphModel::Batch batch(model_);
      model_.XAxis.SetCenter(fromX + (toX - fromX) * step / kGlideSteps);
      model_.YAxis.SetCenter(fromY + (toY - fromY) * step / kGlideSteps);
    }
    repaint();
  }
  SetHint(aspect_ ? "Zoom: Aspect" : "Zoom: Free");
  RaiseChange();
}

// The hit test and onPointMouseDown run for every button before the button is looked at.
void TXYGraph::mousePressEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  lastPos_ = pos;
  panning_ = draggingPoint_ = false;
  LookForPoint(pos);
  if (hit_ && onPointMouseDown) onPointMouseDown(this, hitCurve_, e->modifiers(), hitPoint_);

  if (e->button() == Qt::RightButton) {
    // Ctrl+right click is the context menu's.
    if (!(e->modifiers() & Qt::ControlModifier)) GlideTo(pos.x(), pos.y());
    return;
  }
  if (e->button() != Qt::LeftButton) return;

  // In View mode a hit only shows the values of the point. Because overPoint stays false, a left
  // click there still pans the graph.
  const bool overPoint = hit_ && mode_ != TEditMode::View;
  if (hit_) {
    SetHint(mode_ == TEditMode::Cursor ? "Mouse: Cursor" : "Mouse: Position");
    graph::TPointValue v;
    if (model_.GetPoint(hitCurve_, hitPoint_, v)) ShowCoordinates(v.x, v.y);
  }
  if (!overPoint) {
    // In Cursor mode this starts a pan only on a miss, and the Cursor case below clears panning_
    // again anyway.
    panning_ = mode_ != TEditMode::Cursor || !hit_;
    if (panning_) SetHint(panCurves_ ? "Pan: Curves" : "Pan: Graph");
  }
  switch (mode_) {
    case TEditMode::Move:
      draggingPoint_ = overPoint;
      break;
    case TEditMode::Insert:
      if (overPoint) {
        const uint32_t color = model_.Curve(hitCurve_)->color;
        // The new point takes the colour of the hit curve and the values under the mouse, and it
        // is inserted at the hit index.
        model_.InsertPoint(hitCurve_, hitPoint_, graph::PixelToX(model_, pos.x()),
                           graph::PixelToY(model_, pos.y()), color);
      }
      break;
    case TEditMode::Delete:
      if (overPoint) {
        model_.DeletePoint(hitCurve_, hitPoint_);
        // The hit is cleared so that later moves do not refer to the deleted index.
        hit_ = false;
        hitCurve_ = hitPoint_ = -1;
      }
      break;
    case TEditMode::Cursor:
      panning_ = false;
      cursorShown_ = true;
      cursor_ = pos;
      SetHint("Mouse: Cursor");
      ShowValuesAt(pos);
      update();
      break;
    default:
      break;
  }
}

// Pixel movement becomes value movement. Y is subtracted because screen y grows downward. For
// example, with UnitsPerPixel 0.5, a drag with dy = 4 lowers y by 2.
void TXYGraph::DragPoint(int dx, int dy) {
  graph::TPointValue v;
  if (!model_.GetPoint(hitCurve_, hitPoint_, v)) return;
  double x = v.x + dx * model_.XAxis.UnitsPerPixel();
  double y = v.y - dy * model_.YAxis.UnitsPerPixel();
  bool allow = true;
  // onMovePoint can clear allow to keep the point where it is.
  if (onMovePoint) onMovePoint(this, hitCurve_, allow, x, y, hitPoint_);
  if (allow) {
    model_.SetPoint(hitCurve_, hitPoint_, x, y);
    if (onMovedPoint) onMovedPoint(this, hitCurve_, allow, x, y, hitPoint_);
  }
  // The values are read back from the model, so the display shows what was actually stored.
  if (model_.GetPoint(hitCurve_, hitPoint_, v)) ShowCoordinates(v.x, v.y);
  SetHint("Edit: Move");
  update();
}

void TXYGraph::mouseMoveEvent(QMouseEvent* e) {
  const QPoint pos = e->position().toPoint();
  // dx and dy are measured from the last press or move, not from where the drag began.
  const int dx = pos.x() - lastPos_.x(), dy = pos.y() - lastPos_.y();
  lastPos_ = pos;
  const Qt::MouseButtons buttons = e->buttons();

  // While the left button is held, dragging a point comes first, then the cursor, then panning.
  // Panning skips zero movement.
  if (buttons & Qt::LeftButton) {
    if (draggingPoint_) {
      DragPoint(dx, dy);
    } else if (mode_ == TEditMode::Cursor) {
      cursor_ = pos;
      cursorShown_ = true;
      ShowValuesAt(pos);
      update();
    } else if (panning_ && (dx || dy)) {
      if (panCurves_)
        model_.PanCurves(CheckedPanCurves(), dx, dy);
      else
        model_.Pan(dx, dy);
      ShowValuesAt(pos);
      RaiseChange();
    }
    return;
  }
  // Right-button movement zooms only when AutoZoom is on. Zoom's result decides whether
  // RaiseChange is called.
  if (buttons & Qt::RightButton) {
    if (model_.AutoZoom && (dx || dy)) {
      // Right or up zooms in; with the aspect flag the larger movement rules.
      const int stepsX = dx, stepsY = -dy;
      // For example, dx = 1 and dy = -6 give stepsY = 6 as the larger movement. With aspect_ set
      // this calls Zoom(6, 6, true); without it, Zoom(1, 6, false).
      const int both = std::abs(dx) >= std::abs(dy) ? stepsX : stepsY;
      if (model_.Zoom(aspect_ ? both : stepsX, stepsY, aspect_)) RaiseChange();
      SetHint(aspect_ ? "Zoom: Aspect" : "Zoom: Free");
    }
    return;
  }

  // With no button held, Cursor mode follows the mouse and returns early, skipping the hover hint
  // below.
  switch (mode_) {
    case TEditMode::Move:
    case TEditMode::Insert:
    case TEditMode::Delete:
      LookForPoint(pos);
      break;
    case TEditMode::Cursor:
      cursor_ = pos;
      cursorShown_ = true;
      ShowValuesAt(pos);
      update();
      return;
    default:
      LookForPoint(pos);
      break;
  }
  // On a hit, LookForPoint has already filled the Curve and Item fields, so the values under the
  // mouse are shown only on a miss.
  if (!hit_) {
    ShowValuesAt(pos);
    SetHint("Mouse: Position");
  }
}

void TXYGraph::mouseReleaseEvent(QMouseEvent* e) {
  // Any button release ends both panning and point dragging, and onMouseUp is called for every
  // button.
  panning_ = draggingPoint_ = false;
  if (onMouseUp) onMouseUp(this, e);
}

}  // namespace qdm::ui
