// Display controls that remember what was done to them (a value grid, gauges,
// graphs, a statistics grid) and parameter views that build pages on a grid or
// record the loader's calls.
#pragma once

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "description/param_item.h"
#include "description/param_views.h"
#include "description/display_control.h"

namespace qdm::test {

class FakeGauges : public IGaugeStrip {
 public:
  DisplayKind Kind() const override { return DisplayKind::GaugeBox; }
  bool GaugeProgress(const std::string& name, int32_t& p, int32_t& m) const override {
    auto it = progress.find(name + "_GAUGE");
    if (it == progress.end()) return false;
    p = it->second;
    m = minimum;
    return true;
  }
  void SetGaugeProgress(const std::string& name, int32_t p) override {
    progress[name + "_GAUGE"] = p;
    ++progressWrites;
  }
  bool GaugeLabel(const std::string& name, std::string& caption) const override {
    auto it = labels.find(name + "_LABEL");
    if (it == labels.end()) return false;
    caption = it->second;
    return true;
  }
  void SetGaugeLabel(const std::string& name, const std::string& caption) override {
    labels[name + "_LABEL"] = caption;
    ++labelWrites;
  }
  std::map<std::string, int32_t> progress;
  std::map<std::string, std::string> labels;
  int32_t minimum = -500;
  int progressWrites = 0, labelWrites = 0;
};

class FakeGraph : public IChartCurves {
 public:
  struct Point {
    double x, y;
    uint32_t colour;
  };
  struct Curve {
    const TParamDispItem* item;
    std::vector<Point> points;
  };
  DisplayKind Kind() const override { return DisplayKind::Graph; }
  int FindCurve(const TParamDispItem* item) const override {
    for (size_t i = 0; i < curves.size(); ++i)
      if (curves[i].item == item) return static_cast<int>(i);
    return -1;
  }
  size_t MaxPointCount() const override {
    size_t n = 0;
    for (const Curve& c : curves) n = std::max(n, c.points.size());
    return n;
  }
  std::optional<double> LastX(int curve) const override {
    const std::vector<Point>& points = curves[curve].points;
    if (points.empty()) return std::nullopt;
    return points.back().x;
  }
  void DeleteOldestPoints(size_t last) override {
    for (Curve& c : curves)
      c.points.erase(c.points.begin(), c.points.begin() + std::min(last + 1, c.points.size()));
  }
  TimeAxis XAxis() const override { return {axisLo, axisHi}; }
  void SetXAxis(const TimeAxis& axis) override {
    axisLo = axis.lo;
    axisHi = axis.hi;
  }
  void AppendPoint(int curve, double x, double y, uint32_t colour) override {
    curves[curve].points.push_back({x, y, colour});
  }
  void Repaint() override { ++repaints; }
  // A curve whose entry is gone keeps its points and shows nothing new.
  void DisplayItemGone(const TParamDispItem& item) override {
    for (Curve& c : curves)
      if (c.item == &item) c.item = nullptr;
  }
  std::vector<Curve> curves;
  double axisLo = 0, axisHi = 10;
  int repaints = 0;
};

// Row 0 holds captions; an empty set shows one more empty row, as the window's
// grid. Data row r of the statistics log is grid row r + 1.
class FakeStatGrid : public IStatisticsColumns {
 public:
  explicit FakeStatGrid(int columns = 1) : columns_(columns) {
    AppendRow();
    AppendRow();
  }
  DisplayKind Kind() const override { return DisplayKind::StatGrid; }
  int RowCount() const { return static_cast<int>(rows.size()); }
  void ShowRow(size_t row, const std::vector<std::string>& cells, bool startsRun) override {
    const size_t gridRow = row + 1;
    while (rows.size() <= gridRow) AppendRow();
    for (size_t c = 0; c < cells.size() && c < rows[gridRow].size(); ++c)
      rows[gridRow][c] = cells[c];
    marks[gridRow] = startsRun;
    selected = static_cast<int>(gridRow);
    ++shown;
  }
  std::vector<std::vector<std::string>> rows;
  std::vector<bool> marks;
  int selected = -1;
  int shown = 0;

 private:
  void AppendRow() {
    rows.emplace_back(columns_);
    marks.push_back(false);
  }
  int columns_;
};

// A value grid: remembers the text of each row.
class FakeGrid : public IGridCells {
 public:
  explicit FakeGrid(DisplayKind kind = DisplayKind::SettingGrid) : kind_(kind) {}
  DisplayKind Kind() const override { return kind_; }
  void SetCellText(int row, const std::string& text) override {
    cells[row] = text;
    ++writes;
  }
  std::map<int, std::string> cells;
  int writes = 0;

 private:
  DisplayKind kind_;
};

// Views that put every settings and diagnostics parameter on a grid row, as
// the window's pages do, so re-reads have something to refresh.
class GridViews : public IParamViews {
 public:
  void BuildPages(ParamList& params, uint8_t kind) override {
    int row = 1;
    for (auto& p : params)
      if (p->Kind == kind && !p->IsHeader()) p->AddDisplay(&grid, row++);
  }
  FakeGrid grid;
};

// Records the loader's calls; with `withControls` it offers a meter grid and
// a gauge box of its own.
struct RecordingViews : IParamViews {
  std::vector<std::string> calls;
  FakeGrid grid{DisplayKind::MeterGrid};
  FakeGrid gauges{DisplayKind::GaugeBox};
  bool withControls = false;
  int updateDepth = 0;

  void BeginUpdate() override { ++updateDepth; calls.push_back("BeginUpdate"); }
  void EndUpdate() override { --updateDepth; calls.push_back("EndUpdate"); }
  void BuildPages(ParamList&, uint8_t kind) override {
    calls.push_back("BuildPages" + std::to_string(kind));
  }
  void ClearPages() override { calls.push_back("ClearPages"); }
  void SetDiagnosticsVisible(bool v) override {
    calls.push_back(v ? "ShowDiagnostics" : "HideDiagnostics");
  }
  IDisplayControl* MeterGrid() override { return withControls ? &grid : nullptr; }
  IDisplayControl* GaugeBox() override { return withControls ? &gauges : nullptr; }
  void BuildMeterGrid(ParamList&) override { calls.push_back("BuildMeterGrid"); }
  void BuildGauges(ParamList&) override { calls.push_back("BuildGauges"); }
  void ClearMeters() override { calls.push_back("ClearMeters"); }
  void LayoutMetersTab() override { calls.push_back("LayoutMetersTab"); }
  void DetachGraphs(ParamList&) override { calls.push_back("DetachGraphs"); }
  bool Called(const std::string& c) const {
    for (const auto& s : calls)
      if (s == c) return true;
    return false;
  }
};

}  // namespace qdm::test
