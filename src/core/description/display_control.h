// What a parameter's display entry (TParamDispItem, description/param_item.h)
// writes to: a grid, the gauge strip, a chart or the statistics grid. The core
// needs to know the kind and to hand over values; the GUI's widgets (and the
// command-line tool's recorders) implement one small interface per kind:
//   IGridCells          settings, diagnostics and meters grids: a value text per row
//   IGaugeStrip         the gauge strip: a gauge and a read-out per parameter name
//   IChartCurves        a chart: one curve per display entry and its time axis
//   IStatisticsColumns  the statistics grid: shows the rows of the statistics log
//
// The polling tick (monitor/polling_cycle.h) decides what changes and calls
// them; the chart's time window and the statistics rows are core models
// (monitor/chart_time_window.h, monitor/statistics_log.h).
//
// Lifetime: a control and the display entries pointing at it are linked both
// ways. When a control is destroyed (its widget, panel or window goes), every
// entry still pointing at it is detached (its Control becomes null and the
// tick skips it); when an entry is destroyed, the control hears of it
// (DisplayItemGone) and forgets it. Nobody has to call a detach function.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

class TParamItem;
struct TParamDispItem;
class IGridCells;
class IGaugeStrip;
class IChartCurves;
class IStatisticsColumns;
class StatisticsLog;

enum class DisplayKind { SettingGrid, MeterGrid, DiagGrid, GaugeBox, Graph, StatGrid, Other };

// What every control is: its kind, and the display entries attached to it.
class IDisplayControl {
 public:
  IDisplayControl() = default;
  IDisplayControl(const IDisplayControl&) = delete;
  IDisplayControl& operator=(const IDisplayControl&) = delete;
  // Detaches every display entry still pointing here.
  virtual ~IDisplayControl();

  virtual DisplayKind Kind() const = 0;
  virtual std::string Name() const { return {}; }

  // The interface of this control's kind, or null.
  virtual IGridCells* AsGridCells() { return nullptr; }
  virtual IGaugeStrip* AsGaugeStrip() { return nullptr; }
  virtual IChartCurves* AsChartCurves() { return nullptr; }
  virtual IStatisticsColumns* AsStatisticsColumns() { return nullptr; }

  // A display entry pointing here is being destroyed: forget it.
  virtual void DisplayItemGone(const TParamDispItem& item) { (void)item; }

  // How many display entries point here.
  size_t AttachedCount() const;

 private:
  friend struct TParamDispItem;
  TParamDispItem* firstAttached_ = nullptr;
};

// Grids (settings, diagnostics, meters).
class IGridCells : public IDisplayControl {
 public:
  // Write `text` into the value column of row `row` (only when it changed).
  virtual void SetCellText(int row, const std::string& text) = 0;
  IGridCells* AsGridCells() final { return this; }
};

// The gauge strip. The gauge of a parameter is the child named name +
// "_GAUGE", its read-out the child named name + "_LABEL". A lookup that finds
// nothing returns false. Progress is the value times 1000, rounded.
class IGaugeStrip : public IDisplayControl {
 public:
  virtual bool GaugeProgress(const std::string& paramName, int32_t& progress,
                             int32_t& minimum) const = 0;
  virtual void SetGaugeProgress(const std::string& paramName, int32_t progress) = 0;
  virtual bool GaugeLabel(const std::string& paramName, std::string& caption) const = 0;
  virtual void SetGaugeLabel(const std::string& paramName, const std::string& caption) = 0;
  IGaugeStrip* AsGaugeStrip() final { return this; }
};

// The visible stretch of a chart's time axis.
struct TimeAxis {
  double lo = 0;
  double hi = 0;
};

// A chart: curves of points over a shared time axis.
class IChartCurves : public IDisplayControl {
 public:
  // The curve that shows `item`, or -1 when the chart has none.
  virtual int FindCurve(const TParamDispItem* item) const = 0;
  // The largest point count over every curve of the chart.
  virtual size_t MaxPointCount() const = 0;
  // The time of the curve's last point; none while it has no points.
  virtual std::optional<double> LastX(int curve) const = 0;
  // Removes from every curve the points with index 0 .. lastIndex (all of a
  // curve's points when it has no more).
  virtual void DeleteOldestPoints(size_t lastIndex) = 0;
  virtual TimeAxis XAxis() const = 0;
  virtual void SetXAxis(const TimeAxis& axis) = 0;
  virtual void AppendPoint(int curve, double x, double y, uint32_t color) = 0;
  virtual void Repaint() = 0;
  IChartCurves* AsChartCurves() final { return this; }
};

// The statistics grid: row 0 holds the captions, data row r of the
// statistics log is grid row r + 1. Each display entry's Position is its column.
class IStatisticsColumns : public IDisplayControl {
 public:
  // Data row `row` of the log now holds `cells` (one per column) and, with
  // `startsRun`, starts a new run; the grid shows it, selects it and scrolls
  // it into view. Rows arrive in order: a row is new or the last one shown.
  virtual void ShowRow(size_t row, const std::vector<std::string>& cells, bool startsRun) = 0;
  // The whole table anew (after the set, its columns or its rows changed as a
  // whole): headings, every row and its run mark; drawing stays frozen meanwhile.
  virtual void ShowTable(const StatisticsLog& log) { (void)log; }
  IStatisticsColumns* AsStatisticsColumns() final { return this; }
};

// The grid cells of `control`, or null (also for a null control).
inline IGridCells* GridCellsOf(IDisplayControl* control) {
  return control ? control->AsGridCells() : nullptr;
}

}  // namespace qdm
