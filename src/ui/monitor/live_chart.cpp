/*
 * Binds the graph control's curve model to the core's chart interface. Each curve's user data
 * points at the display entry it shows, and the entry's Position holds that curve's index;
 * AddEntryCurve sets it and RemoveEntryCurve renumbers it. The tick finds curves by entry through
 * FindCurve and writes points and axis ranges straight into the model. Selection only changes how
 * the chart looks.
 */
#include "ui/monitor/live_chart.h"

#include <QMouseEvent>
#include <QPalette>

#include "description/param_item.h"
#include "monitor/chart_box.h"

namespace qdm::ui {
namespace {

// Packs a colour into 32 bits, with red in the low byte, green next and blue above; for example,
// (255,128,0) gives 0x0080FF.
uint32_t ProgramColor(const QColor& c) {
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

}  // namespace

TLiveChart::TLiveChart(QWidget* parent) : TXYGraph(parent) {
  SetLiveChartDefaults(Model());
  SetEditMode(TEditMode::View);
  // The zoom and pan hint is for the curve editor, not for time charts.
  SetHintVisible(false);
  setCursor(Qt::CrossCursor);
  SetChartLook(Model(), false, 0, 0);
}

int TLiveChart::FindCurve(const TParamDispItem* item) const {
  if (!item) return -1;
  const graph::TXYGraphModel& m = Model();
  // Searches by pointer identity; a curve whose entry was cleared holds null and so never matches.
  for (int c = 0; c < m.CurveCount(); ++c)
    if (m.CurveData(c) == item) return c;
  return -1;
}

size_t TLiveChart::MaxPointCount() const {
  return static_cast<size_t>(Model().PointCount());
}

std::optional<double> TLiveChart::LastX(int curve) const {
  const graph::TCurve* c = Model().Curve(curve);
  if (!c || c->points.empty()) return std::nullopt;
  // Gives the last point's x plus the curve's xOffset; an unknown or empty curve gives no value.
  return c->points.back().x + c->xOffset;
}

void TLiveChart::DeleteOldestPoints(size_t lastIndex) {
  Model().DeleteFirstPoints(static_cast<int>(lastIndex));
}

TimeAxis TLiveChart::XAxis() const {
  return {Model().XAxis.Min(), Model().XAxis.Max()};
}

void TLiveChart::SetXAxis(const TimeAxis& axis) {
  Model().XAxis.SetRange(axis.lo, axis.hi);
}

void TLiveChart::AppendPoint(int curve, double x, double y, uint32_t color) {
  Model().AddPoint(curve, x, y, color);
}

void TLiveChart::DisplayItemGone(const TParamDispItem& item) {
  const int c = FindCurve(&item);
  // Only the link is cut: the curve and its points stay, and FindCurve no longer finds it.
  if (c >= 0) Model().SetCurveData(c, nullptr);
}

int TLiveChart::AddEntryCurve(TParamDispItem& item, const std::string& caption) {
  graph::TXYGraphModel& m = Model();
  const int c =
      m.AddCurve(caption, item.Color, graph::TLineType::Straight, true, graph::kPenSolid, 2);
  m.SetCurveData(c, &item);
  item.Attach(this);
  item.Position = c;
  return c;
}

void TLiveChart::RemoveEntryCurve(const TParamDispItem& item) {
  const int c = FindCurve(&item);
  if (c < 0) return;
  Model().DeleteCurve(c);
  // The entries of the later curves move one place up.
  for (int i = c; i < Model().CurveCount(); ++i)
    if (auto* d = static_cast<TParamDispItem*>(Model().CurveData(i))) d->Position = i;
}

void TLiveChart::SetSelected(bool selected) {
  selected_ = selected;
  const QPalette& p = palette();
  SetChartLook(Model(), selected, ProgramColor(p.color(QPalette::Highlight)),
               ProgramColor(p.color(QPalette::HighlightedText)));
}

void TLiveChart::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onDoubleClick) {
    onDoubleClick(this);
    return;
  }
  TXYGraph::mouseDoubleClickEvent(event);
}

}  // namespace qdm::ui
