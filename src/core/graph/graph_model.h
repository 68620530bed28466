// The XY graph's data and operations, without any drawing.
//
//   TXYGraphModel  the whole chart: title, two TAxis, colours, fonts, margins,
//                  zoom limit and the owned list of TCurve.
//   TCurve         points (x, y, colour each), labels, marks, selections, the
//                  pen and a user data reference the owner of the chart sets.
//
// The Qt widget (ui/graph/xy_graph.h) owns one model, feeds it the control's
// size (which sets the axis lengths), paints from it through the geometry of
// graph_geometry.h and turns mouse input into Pan, Zoom and point edits here.
// The model tells its owner about every change through `onChange` hooks so the
// widget can repaint and keep its curve lists in step.
//
// Every operation with a curve or point index out of range does nothing.
// Colours are 32-bit values with red in the low byte.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph_axis.h"

namespace qdm::graph {

inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kSilver = 0xC0C0C0;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kNavy = 0x800000;
inline constexpr uint32_t kMaroon = 0x000080;
inline constexpr uint32_t kYellow = 0x00FFFF;

// Font as plain data; style bits: 1 bold, 2 italic, 4 underline, 8 strike-out.
struct TGraphFont {
  std::string name;
  int32_t size = 8;  // points
  uint8_t style = 0;
  uint32_t color = kBlack;
  bool operator==(const TGraphFont&) const = default;
};
inline constexpr uint8_t kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8;

struct TColors {
  uint32_t AxisBkGnd = kSilver;
  uint32_t TickColor = kBlack;
  uint32_t GraphBkGnd = kBlack;
  uint32_t MainGridColor = kGrey;
  uint32_t SubGridColor = kGrey;
  bool operator==(const TColors&) const = default;
};

struct TFonts {
  TGraphFont AxisScale{"small fonts", 7, 0, kNavy};
  TGraphFont AxisTitle{"arial", 8, kFontBold, kMaroon};
  TGraphFont GraphTitle{"arial", 10, kFontBold, kMaroon};
  bool operator==(const TFonts&) const = default;
};

struct TPositions {
  int32_t XAxisLeft = 60;
  int32_t XAxisRight = 15;
  int32_t YAxisTop = 30;
  int32_t YAxisBottom = 50;
  int32_t TitleTop = 5;
  int32_t TitleLeft = 0;  // 0 centres the title
  int32_t XAxisTitle = 20;
  int32_t YAxisTitle = 5;
  bool operator==(const TPositions&) const = default;
};

struct TGraphPoint {
  double x = 0, y = 0;  // as stored: without the curve's offsets
  uint32_t color = kWhite;
  bool operator==(const TGraphPoint&) const = default;
};

struct TGraphMark {
  int32_t pointIndex = 0;
  uint8_t style = 0;
  uint32_t color = kWhite;
  bool operator==(const TGraphMark&) const = default;
};

struct TGraphSelection {
  int32_t pointIndex = 0;
  uint8_t flag = 0;
  uint32_t color = kWhite;
};

// A text drawn beside a point: dx, dy are pixels from the point.
struct TGraphLabel {
  int32_t pointIndex = 0;
  std::string text;
  int32_t dx = 0, dy = 0;
  uint32_t color = kWhite;
  bool operator==(const TGraphLabel&) const = default;
};

enum class TLineType : uint8_t { Straight = 0, VerticalFirst = 1, HorizontalFirst = 2 };
// Pen styles: 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 none.
inline constexpr uint8_t kPenSolid = 0;

struct TCurve {
  std::vector<TGraphPoint> points;
  std::vector<TGraphLabel> labels;
  std::vector<TGraphMark> marks;
  std::vector<TGraphSelection> selections;
  TGraphFont font{"small fonts", 7, 0, kWhite};
  std::string Name;
  uint8_t visible = 1;
  uint32_t color = kWhite;
  uint8_t penWidth = 1;
  uint8_t penStyle = kPenSolid;
  double xOffset = 0, yOffset = 0;
  uint8_t markerSize = 4;
  int32_t currentPoint = -1, currentLabel = -1, currentMark = -1;
  void* userData = nullptr;  // not owned
  TLineType lineType = TLineType::Straight;
  int32_t highlighted = -1;
};

struct TPointValue {
  double x = 0, y = 0;  // with the curve's offsets
  uint32_t color = kWhite;
};

class TXYGraphModel {
 public:
  TXYGraphModel();
  TXYGraphModel(const TXYGraphModel&) = delete;
  TXYGraphModel& operator=(const TXYGraphModel&) = delete;

  TAxis XAxis{"X-Axis-Title"};
  TAxis YAxis{"Y-Axis-Title"};
  TColors Colors;
  TFonts Fonts;
  TPositions Positions;
  std::string GraphTitle = "Graph-Title";
  double MaxZoom = 5.0;
  bool AutoZoom = false;
  double ZoomState = 1.0;  // kept in the stream

  // Curves.
  int AddCurve(const std::string& name, uint32_t color, TLineType lineType = TLineType::Straight,
               bool visible = true, uint8_t penStyle = kPenSolid, uint8_t penWidth = 1);
  void DeleteCurve(int index);
  void ClearCurves();
  int CurveCount() const { return static_cast<int>(curves_.size()); }
  void* CurveData(int index) const;
  void SetCurveData(int index, void* data);
  TCurve* Curve(int index);
  const TCurve* Curve(int index) const;
  int FindCurve(const std::string& name) const;  // -1 when none
  int CurrentCurve() const { return current_; }
  void SetCurrentCurve(int index);
  void SetCurveVisible(int index, bool visible);

  // Points. x and y are given and returned with the curve's offsets.
  void AddPoint(int curve, double x, double y, uint32_t color);
  void InsertPoint(int curve, int index, double x, double y, uint32_t color);
  void SetPoint(int curve, int index, double x, double y);
  bool GetPoint(int curve, int index, TPointValue& out) const;
  void DeletePoint(int curve, int index);
  void ClearPoints();      // every curve loses all points
  int PointCount() const;  // the largest count of all curves
  void DeleteFirstPoints(int n);
  void SetHighlight(int curve, int index);

  // Labels, marks and selections.
  void AddLabel(int curve, const TGraphLabel& label);
  void AddMark(int curve, int pointIndex, uint8_t style, uint32_t color);
  void AddSelection(int curve, int pointIndex, uint32_t color = kWhite);
  void RemoveSelection(int curve, int pointIndex);
  int FindSelection(int curve, int pointIndex) const;  // entry index or -1
  void ClearSelections(int curve);
  void SelectAll(int curve);

  // View.
  void SetSize(int width, int height);  // the control's size: sets the axis lengths
  int Width() const { return width_; }
  int Height() const { return height_; }
  // Pixel movement of the view (screen y grows downward).
  void Pan(int dx, int dy);
  // Shifts the offsets of the given curves by the values of a pixel movement.
  void PanCurves(const std::vector<int>& curves, int dx, int dy);
  // dx, dy zoom steps per axis (positive zooms in); with `aspect` both axes take
  // dx. Returns true when an axis changed.
  bool Zoom(int dx, int dy, bool aspect);
  void ResetView();

  // Raised after a change of data or view (repaint), and after the curve list
  // changed (index of the added curve, or -1 after a deletion).
  std::function<void()> onChange;
  std::function<void(int addedIndex)> onCurvesChanged;

  void Changed() const {
    if (onChange && notify_) onChange();
  }
  // Suspends the change hook while a batch of edits runs (loading).
  class Batch {
   public:
    explicit Batch(TXYGraphModel& m) : m_(m), was_(m.notify_) { m_.notify_ = false; }
    ~Batch() {
      m_.notify_ = was_;
      m_.Changed();
    }

   private:
    TXYGraphModel& m_;
    bool was_;
  };

 private:
  TGraphPoint* Point(int curve, int index);
  std::string FreeName(const std::string& name) const;

  std::vector<std::unique_ptr<TCurve>> curves_;
  int current_ = -1;
  int width_ = 0, height_ = 0;
  bool notify_ = true;
};

}  // namespace qdm::graph
