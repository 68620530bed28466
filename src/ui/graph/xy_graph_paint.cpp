// Painting of TXYGraph: the background (control, plot, frame, title, axes with
// ticks, grids, scale labels and titles) into a cached image, then the curves,
// their labels, marks, selections, the highlighted point and the cursor,
// clipped to the plot.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "ui/graph/xy_graph.h"

namespace qdm::ui {
namespace {

using graph::TPlotRect;

// Each style bit maps independently, so several can combine. A size of zero or less becomes 8, and
// sizes above 200 are cut to 200.
QFont ToQFont(const graph::TGraphFont& f) {
  QFont font(QString::fromStdString(f.name));
  // A font size from a damaged or foreign stream must not make glyphs huge.
  font.setPointSize(f.size > 0 ? std::min(f.size, 200) : 8);
  font.setBold(f.style & graph::kFontBold);
  font.setItalic(f.style & graph::kFontItalic);
  font.setUnderline(f.style & graph::kFontUnderline);
  font.setStrikeOut(f.style & graph::kFontStrikeOut);
  return font;
}

// Codes 1 to 5 map to Qt dash styles, and 5 draws no line. Code 0 and any unknown code give a
// solid line.
Qt::PenStyle ToPenStyle(uint8_t style) {
  switch (style) {
    case 1:
      return Qt::DashLine;
    case 2:
      return Qt::DotLine;
    case 3:
      return Qt::DashDotLine;
    case 4:
      return Qt::DashDotDotLine;
    case 5:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

// Building a QRect from two corners includes the right and bottom pixels, so the plot rectangle is
// inclusive on all four sides.
QRect ToQRect(const TPlotRect& r) {
  return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

// Runs this short are gathered by colour and drawn as one set of lines.
constexpr uint32_t kShortRun = 3;

}  // namespace

// The key holds everything the background depends on. Curves are not in it, so editing or panning
// curves alone reuses the cached background.
TXYGraph::BackgroundKey TXYGraph::CurrentKey() const {
  return {model_.XAxis.ToRecord(),
          model_.YAxis.ToRecord(),
          model_.Colors,
          model_.Positions,
          model_.Fonts,
          model_.GraphTitle,
          width(),
          height()};
}

void TXYGraph::paintEvent(QPaintEvent*) {
  // The whole frame is rebuilt into image_ on every paint event, and then the image is copied onto
  // the widget.
  RenderFrame();
  QPainter p(this);
  if (!image_.isNull()) p.drawImage(0, 0, image_);
}

const QImage& TXYGraph::RenderFrame() {
  // At zero size, image_ is returned unchanged, and it may still be null.
  if (width() <= 0 || height() <= 0) return image_;
  // The model's size is kept equal to the widget's, because PlotRect and pixel conversions use it.
  if (model_.Width() != width() || model_.Height() != height()) model_.SetSize(width(), height());
  // Whole divisions of pan become range shifts before the axes are drawn.
  model_.XAxis.NormalizePan();
  model_.YAxis.NormalizePan();
  if (image_.size() != size()) image_ = QImage(size(), QImage::Format_RGB32);
  const BackgroundKey key = CurrentKey();
  // The background is repainted only when it was never painted, the size changed, or the key
  // differs.
  if (!backgroundValid_ || background_.size() != size() || !(key == backgroundKey_)) {
    if (background_.size() != size()) background_ = QImage(size(), QImage::Format_RGB32);
    QPainter bp(&background_);
    PaintBackground(bp);
    backgroundKey_ = key;
    backgroundValid_ = true;
  }
  // A raw byte copy is valid because both images were just given the same size and the RGB32
  // format, so their byte counts match.
  std::memcpy(image_.bits(), background_.constBits(), static_cast<size_t>(image_.sizeInBytes()));
  QPainter p(&image_);
  PaintCurves(p);
  PaintCursor(p);
  return image_;
}

// RenderTo paints everything directly, with no cache and no update of the model's size, onto
// whatever device the painter targets.
void TXYGraph::RenderTo(QPainter& p) {
  model_.XAxis.NormalizePan();
  model_.YAxis.NormalizePan();
  PaintBackground(p);
  PaintCurves(p);
  PaintCursor(p);
}

void TXYGraph::PaintBackground(QPainter& p) {
  const graph::TColors& c = model_.Colors;
  const TPlotRect r = graph::PlotRect(model_);
  // The whole control gets AxisBkGnd, and only the plot area gets GraphBkGnd. The frame lies one
  // pixel outside the plot on each side.
  p.fillRect(rect(), GraphColor(c.AxisBkGnd));
  p.fillRect(ToQRect(r), GraphColor(c.GraphBkGnd));
  // Sunken frame: grey above and left, white below and right.
  p.setPen(GraphColor(graph::kGrey));
  p.drawLine(r.left - 1, r.top - 1, r.right + 1, r.top - 1);
  p.drawLine(r.left - 1, r.top - 1, r.left - 1, r.bottom + 1);
  p.setPen(GraphColor(graph::kWhite));
  p.drawLine(r.left - 1, r.bottom + 1, r.right + 1, r.bottom + 1);
  p.drawLine(r.right + 1, r.top - 1, r.right + 1, r.bottom + 1);

  const graph::TFonts& f = model_.Fonts;
  p.setFont(ToQFont(f.GraphTitle));
  p.setPen(GraphColor(f.GraphTitle.color));
  const QString title = QString::fromStdString(model_.GraphTitle);
  const int titleWidth = p.fontMetrics().horizontalAdvance(title);
  // A TitleLeft of 0 means centred. For example, a control 400 wide with a title 100 wide puts the
  // title at 150.
  const int titleLeft =
      model_.Positions.TitleLeft == 0 ? (width() - titleWidth) / 2 : model_.Positions.TitleLeft;
  p.drawText(QRect(titleLeft, model_.Positions.TitleTop, titleWidth + 2, p.fontMetrics().height()),
             Qt::AlignLeft | Qt::AlignTop, title);
  PaintAxis(p, true);
  PaintAxis(p, false);
}

void TXYGraph::PaintAxis(QPainter& p, bool xAxis) {
  const graph::TAxis& axis = xAxis ? model_.XAxis : model_.YAxis;
  const graph::TColors& c = model_.Colors;
  const graph::TFonts& f = model_.Fonts;
  const TPlotRect r = graph::PlotRect(model_);
  // A tick's pixel is an offset from the left of the plot for x, and an offset up from the bottom
  // of the plot for y.
  const std::vector<graph::TTick> ticks = graph::AxisTicks(axis, DecimalSeparator);

  // Grids first, inside the plot, so the ticks and curves lie over them.
  QPen mainGrid(GraphColor(c.MainGridColor), 0, Qt::DotLine);
  QPen subGrid(GraphColor(c.SubGridColor), 0, Qt::DotLine);
  for (const graph::TTick& t : ticks) {
    if (t.main ? !axis.ShowMainGrid() : !axis.ShowSubGrid()) continue;
    p.setPen(t.main ? mainGrid : subGrid);
    if (xAxis) {
      const int x = r.left + t.pixel;
      // Grid lines are drawn strictly inside the plot. A tick at pixel 0 lands on r.left and is
      // skipped, which leaves the plot edges untouched.
      if (x > r.left && x < r.right) p.drawLine(x, r.top, x, r.bottom);
    } else {
      const int y = r.bottom - t.pixel;
      if (y > r.top && y < r.bottom) p.drawLine(r.left, y, r.right, y);
    }
  }

  p.setPen(GraphColor(c.TickColor));
  for (const graph::TTick& t : ticks) {
    const int len = t.main ? axis.MainTickLen() : axis.SubTickLen();
    if (xAxis) {
      const int x = r.left + t.pixel;
      // Ticks start below the frame line at r.bottom + 1 and are len pixels long, from r.bottom +
      // 2 to r.bottom + 1 + len.
      p.drawLine(x, r.bottom + 2, x, r.bottom + 1 + len);
    } else {
      const int y = r.bottom - t.pixel;
      p.drawLine(r.left - 1 - len, y, r.left - 2, y);
    }
  }

  p.setFont(ToQFont(f.AxisScale));
  p.setPen(GraphColor(f.AxisScale.color));
  const QFontMetrics scale = p.fontMetrics();
  for (const graph::TTick& t : ticks) {
    if (!t.main) continue;
    const QString text = QString::fromStdString(t.label);
    const int w = scale.horizontalAdvance(text);
    if (xAxis) {
      // Centred under the tick, but kept inside the control.
      const int x = std::clamp(r.left + t.pixel - w / 2, 0, std::max(0, width() - w - 2));
      p.drawText(QRect(x, r.bottom + 3 + axis.MainTickLen(), w + 2, scale.height()),
                 Qt::AlignLeft | Qt::AlignTop, text);
    } else {
      // Y labels are centred vertically on their tick and right-aligned in a box that ends 3
      // pixels plus the main tick length to the left of the plot.
      const int y = r.bottom - t.pixel - scale.height() / 2;
      const int right = r.left - 3 - axis.MainTickLen();
      p.drawText(QRect(right - w - 1, y, w + 1, scale.height()), Qt::AlignRight | Qt::AlignTop,
                 text);
    }
  }

  p.setFont(ToQFont(f.AxisTitle));
  p.setPen(GraphColor(f.AxisTitle.color));
  const QString title = QString::fromStdString(axis.Title());
  const QFontMetrics tm = p.fontMetrics();
  const int tw = tm.horizontalAdvance(title);
  if (xAxis) {
    // The x title is centred on the plot. XAxisTitle is measured up from the bottom of the
    // control.
    const int x = r.left + (r.Width() - tw) / 2;
    p.drawText(QRect(x, height() - model_.Positions.XAxisTitle, tw + 2, tm.height()),
               Qt::AlignLeft | Qt::AlignTop, title);
  } else {
    // Turned by 90 degrees, read from bottom to top, centred on the plot.
    p.save();
    // After rotate(-90), the painter's x runs upward. Starting tw/2 below the plot's middle
    // centres a title of width tw on the plot.
    p.translate(model_.Positions.YAxisTitle, r.top + (r.Height() + tw) / 2);
    p.rotate(-90);
    p.drawText(QRect(0, 0, tw + 2, tm.height()), Qt::AlignLeft | Qt::AlignTop, title);
    p.restore();
  }
}

void TXYGraph::PaintCurves(QPainter& p) {
  p.save();
  // save and restore keep this clip from reaching PaintCursor. Curves are drawn in index order, so
  // later curves lie over earlier ones.
  p.setClipRect(ToQRect(graph::PlotRect(model_)));
  for (int i = 0; i < model_.CurveCount(); ++i) {
    const graph::TCurve& c = *model_.Curve(i);
    if (c.visible && !c.points.empty()) PaintCurve(p, c);
  }
  p.restore();
}

void TXYGraph::PaintCurve(QPainter& p, const graph::TCurve& c) {
  // runs_ and pixels_ are members reused across curves. Each run is a slice of pixels_, given by
  // first and count, drawn in one colour.
  graph::BuildCurveRuns(model_, c, runs_, pixels_);
  QPen pen(QColor(), c.penWidth, ToPenStyle(c.penStyle));
  // Buckets are cleared but not removed, so their storage is reused. A bucket left empty can be
  // taken over by another colour below.
  for (auto& bucket : shortRuns_) bucket.second.clear();
  for (const graph::TCurveRun& run : runs_) {
    const graph::TPixel* px = pixels_.data() + run.first;
    // A run of count n gives n - 1 segments. For example, a run of 3 gives 2 segments, and a run
    // of 1 draws nothing.
    if (run.count <= kShortRun) {
      // Gathered by colour: a curve whose colour changes at every point is
      // drawn with one call per colour instead of one per segment.
      auto bucket = std::find_if(shortRuns_.begin(), shortRuns_.end(),
                                 [&](const auto& b) { return b.first == run.color; });
      // A run goes first to the bucket of its own colour, then to any empty bucket, and only then
      // to a new bucket.
      if (bucket == shortRuns_.end())
        bucket = std::find_if(shortRuns_.begin(), shortRuns_.end(),
                              [](const auto& b) { return b.second.empty(); });
      if (bucket == shortRuns_.end()) bucket = shortRuns_.insert(shortRuns_.end(), {0, {}});
      bucket->first = run.color;
      for (uint32_t k = 1; k < run.count; ++k)
        bucket->second.emplace_back(px[k - 1].x, px[k - 1].y, px[k].x, px[k].y);
      continue;
    }
    qpoints_.resize(run.count);
    for (uint32_t k = 0; k < run.count; ++k) qpoints_[k] = QPoint(px[k].x, px[k].y);
    pen.setColor(GraphColor(run.color));
    p.setPen(pen);
    p.drawPolyline(qpoints_.data(), static_cast<int>(run.count));
  }
  // Gathered short runs are drawn after all long runs, so they lie on top.
  for (const auto& bucket : shortRuns_) {
    if (bucket.second.empty()) continue;
    pen.setColor(GraphColor(bucket.first));
    p.setPen(pen);
    p.drawLines(bucket.second.data(), static_cast<int>(bucket.second.size()));
  }

  // Indices outside the point list are rejected. For non-finite values, out is still written but
  // false is returned, so nothing is drawn there.
  auto pointPixel = [&](int index, QPoint& out) {
    if (index < 0 || index >= static_cast<int>(c.points.size())) return false;
    const graph::TGraphPoint& pt = c.points[index];
    out = QPoint(graph::XToPixel(model_, pt.x + c.xOffset),
                 graph::YToPixel(model_, pt.y + c.yOffset));
    return std::isfinite(pt.x + c.xOffset) && std::isfinite(pt.y + c.yOffset);
  };
  QPoint at;
  if (!c.labels.empty()) {
    p.setFont(ToQFont(c.font));
    for (const graph::TGraphLabel& l : c.labels) {
      if (!pointPixel(l.pointIndex, at)) continue;
      p.setPen(GraphColor(l.color));
      p.drawText(at + QPoint(l.dx, l.dy), QString::fromStdString(l.text));
    }
  }
  for (const graph::TGraphMark& m : c.marks)
    if (pointPixel(m.pointIndex, at))
      PaintMarker(p, at.x(), at.y(), m.style, c.markerSize, m.color);
  for (const graph::TGraphSelection& s : c.selections)
    if (pointPixel(s.pointIndex, at)) PaintMarker(p, at.x(), at.y(), 1, c.markerSize, s.color);
  // The highlighted point is a filled yellow square of size 6, which is 7 by 7 pixels. An index of
  // -1 or one out of range draws nothing.
  if (pointPixel(c.highlighted, at)) PaintMarker(p, at.x(), at.y(), 0, 6, graph::kYellow);
}

void TXYGraph::PaintMarker(QPainter& p, int x, int y, int style, int size, uint32_t color) {
  const QColor q = GraphColor(color);
  // The half size is at least 1, and the box is 2s + 1 pixels square, centred on the point. For
  // example, size 6 gives s = 3 and a 7-pixel box.
  const int s = std::max(1, size / 2);
  const QRect box(x - s, y - s, 2 * s + 1, 2 * s + 1);
  p.setPen(QPen(q, 1));
  switch (style) {
    case 0:
      p.fillRect(box, q);
      break;
    case 1:
      p.setBrush(Qt::NoBrush);
      // The box is shrunk by one because a 1-pixel pen draws a rectangle one pixel wider and
      // taller than its width and height.
      p.drawRect(box.adjusted(0, 0, -1, -1));
      break;
    case 2:
      p.setBrush(Qt::NoBrush);
      p.drawEllipse(box);
      break;
    case 3:
      p.drawLine(x - s, y, x + s, y);
      p.drawLine(x, y - s, x, y + s);
      break;
    case 4:
      p.drawLine(x - s, y - s, x + s, y + s);
      p.drawLine(x - s, y + s, x + s, y - s);
      break;
    default: {
      const QPoint diamond[] = {{x, y - s}, {x + s, y}, {x, y + s}, {x - s, y}};
      p.setBrush(q);
      // The brush is reset after the diamond because the painter is shared with the markers and
      // text drawn after it.
      p.drawPolygon(diamond, 4);
      p.setBrush(Qt::NoBrush);
    }
  }
}

void TXYGraph::PaintCursor(QPainter& p) {
  // The crosshair is drawn only in Cursor mode, and only while the cursor position lies inside the
  // plot. It spans the whole plot in both directions.
  if (!cursorShown_ || mode_ != TEditMode::Cursor) return;
  const TPlotRect r = graph::PlotRect(model_);
  if (!r.Contains(cursor_.x(), cursor_.y())) return;
  p.save();
  p.setPen(QPen(GraphColor(graph::kYellow), 0, Qt::DashLine));
  p.drawLine(r.left, cursor_.y(), r.right, cursor_.y());
  p.drawLine(cursor_.x(), r.top, cursor_.x(), r.bottom);
  p.restore();
}

}  // namespace qdm::ui
