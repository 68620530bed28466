// What a parameter's display entry points at: a grid, the gauge strip, a graph
// or the statistics grid. The core only needs to know the kind and to hand over
// values; the GUI's widgets (and the command-line tool's recorders) implement it.
//
// The polling tick (monitor/polling_cycle.h) is the main caller: it decides
// what changes (only changed texts and gauge positions are written, points are
// appended with their state colour, statistics rows are added) and calls the
// few primitive operations below on the control a display entry names. Every
// operation has a do-nothing default, so a control implements only what its
// kind needs:
//   grids (settings, diagnostics, meters):  SetCellText
//   the gauge strip:                        Gauge* / Label* by parameter name
//   a graph:                                the curve operations
//   the statistics grid:                    the row and cell operations
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qdm {

class TParamItem;
struct TParamDispItem;

enum class DisplayKind { SettingGrid, MeterGrid, DiagGrid, GaugeBox, Graph, StatGrid, Other };

class IDisplayControl {
 public:
  virtual ~IDisplayControl() = default;
  virtual DisplayKind Kind() const = 0;
  virtual std::string Name() const { return {}; }

  // --- grids -------------------------------------------------------------
  // Write `text` into column 1 of row `row` (only when it changed).
  virtual void SetCellText(int row, const std::string& text) { (void)row; (void)text; }

  // --- the gauge strip ------------------------------------------------------
  // The gauge of a parameter is the child named name + "_GAUGE", its read-out
  // the child named name + "_LABEL". A lookup that finds nothing returns false.
  // Progress is the value times 1000, rounded.
  virtual bool GaugeProgress(const std::string& paramName, int32_t& progress,
                             int32_t& minimum) const {
    (void)paramName; (void)progress; (void)minimum;
    return false;
  }
  virtual void SetGaugeProgress(const std::string& paramName, int32_t progress) {
    (void)paramName; (void)progress;
  }
  virtual bool GaugeLabel(const std::string& paramName, std::string& caption) const {
    (void)paramName; (void)caption;
    return false;
  }
  virtual void SetGaugeLabel(const std::string& paramName, const std::string& caption) {
    (void)paramName; (void)caption;
  }

  // --- a graph -------------------------------------------------------------------
  // The curve that shows `item`, or -1 when the graph has none.
  virtual int FindCurve(const TParamDispItem* item) const { (void)item; return -1; }
  // The largest point count over every curve of the graph.
  virtual size_t MaxPointCount() const { return 0; }
  virtual size_t PointCount(int curve) const { (void)curve; return 0; }
  virtual double PointX(int curve, size_t index) const { (void)curve; (void)index; return 0; }
  // Removes from every curve the points with index 0 .. lastIndex (all of a
  // curve's points when it has no more).
  virtual void DeleteOldestPoints(size_t lastIndex) { (void)lastIndex; }
  virtual void XAxisRange(double& minimum, double& maximum) const { minimum = 0; maximum = 0; }
  virtual void SetXAxisRange(double minimum, double maximum) { (void)minimum; (void)maximum; }
  virtual void AppendPoint(int curve, double x, double y, uint32_t color) {
    (void)curve; (void)x; (void)y; (void)color;
  }
  virtual void Repaint() {}

  // --- the statistics grid ------------------------------------------------------
  // Row 0 holds the captions; rows 1.. the logged values. Each row carries a
  // run mark (true: the row starts a new run).
  virtual int RowCount() const { return 0; }
  virtual std::string CellText(int col, int row) const { (void)col; (void)row; return {}; }
  virtual void SetCell(int col, int row, const std::string& text) {
    (void)col; (void)row; (void)text;
  }
  // Appends a row with empty cells and a cleared run mark.
  virtual void AppendRow() {}
  virtual void SetRunMark(int row, bool newRun) { (void)row; (void)newRun; }
  // Selects the row and scrolls it into view.
  virtual void SelectRow(int row) { (void)row; }
};

}  // namespace qdm
