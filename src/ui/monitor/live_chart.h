// TLiveChart: a time chart of a graph box, fed by the polling tick.
//
// The chart is the graph control (ui/graph/xy_graph.h) and the core's chart
// interface (description/display_control.h): each curve's user data is the
// display entry it shows, so the tick finds the curve of an entry, appends its
// points and moves the time axis as the core's time window says. A curve whose
// entry goes (the parameter list was cleared) keeps its points and is no
// longer fed; curves loaded from a file never had one.
//
// The chart reports a left mouse release and a double click to its graph box,
// which selects (and on a double click edits) it.
#pragma once

#include <functional>

#include "description/display_control.h"
#include "ui/graph/xy_graph.h"

namespace qdm::ui {

class TLiveChart : public TXYGraph, public IChartCurves {
  Q_OBJECT
 public:
  explicit TLiveChart(QWidget* parent = nullptr);

  DisplayKind Kind() const override { return DisplayKind::Graph; }
  std::string Name() const override { return objectName().toStdString(); }

  int FindCurve(const TParamDispItem* item) const override;
  size_t MaxPointCount() const override;
  std::optional<double> LastX(int curve) const override;
  void DeleteOldestPoints(size_t lastIndex) override;
  TimeAxis XAxis() const override;
  void SetXAxis(const TimeAxis& axis) override;
  void AppendPoint(int curve, double x, double y, uint32_t color) override;
  void Repaint() override { update(); }
  void DisplayItemGone(const TParamDispItem& item) override;

  // Adds the curve of `item` (named `caption`, in the entry's main colour,
  // solid and 2 wide) and links the entry to it; returns the curve index.
  int AddEntryCurve(TParamDispItem& item, const std::string& caption);
  // Deletes the curve of `item`, if any.
  void RemoveEntryCurve(const TParamDispItem& item);

  void SetSelected(bool selected);
  bool Selected() const { return selected_; }

  std::function<void(TLiveChart*)> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  bool selected_ = false;
};

}  // namespace qdm::ui
