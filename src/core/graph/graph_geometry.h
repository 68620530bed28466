// Where things of the XY graph go on the control, in pixels, without drawing:
// the plot rectangle, value <-> pixel, the ticks of an axis with their labels,
// the coloured polylines of a curve and the point under the mouse.
//
// The plot's origin is at (XAxisLeft, height - YAxisBottom) with Y growing
// upward; control pixels have Y growing downward, as the painter wants them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graph/graph_model.h"

namespace qdm::graph {

struct TPixel {
  int32_t x = 0, y = 0;
  bool operator==(const TPixel&) const = default;
};

struct TPlotRect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;  // right and bottom inclusive
  int32_t Width() const { return right - left + 1; }
  int32_t Height() const { return bottom - top + 1; }
  bool Contains(int32_t x, int32_t y) const {
    return x >= left && x <= right && y >= top && y <= bottom;
  }
};

TPlotRect PlotRect(const TXYGraphModel& g);

int32_t XToPixel(const TXYGraphModel& g, double x);
int32_t YToPixel(const TXYGraphModel& g, double y);
double PixelToX(const TXYGraphModel& g, double px);
double PixelToY(const TXYGraphModel& g, double py);

// One tick of an axis: its distance in pixels from the start of the axis,
// whether it is a main tick, and (for main ticks) the value and its label.
struct TTick {
  int32_t pixel = 0;
  bool main = false;
  double value = 0;
  std::string label;
};
// The ticks that fall on the axis (0..length), after the pan offset.
std::vector<TTick> AxisTicks(const TAxis& axis, char decimalSeparator = '.');

// Scale label: fixed-point with 7 significant digits and `decimals` decimals,
// at most 11 characters.
std::string FormatScaleValue(double v, int decimals, char decimalSeparator = '.');
// The coordinate read-outs: fixed-point, 7 significant digits, 3 decimals.
std::string FormatCoordinate(double v, char decimalSeparator = '.');

// A curve as polylines of one colour each. Every segment takes the colour of
// the point it starts from; the line type adds the corner vertex of a step.
// A point whose value is not finite breaks the line. Pixels are clamped far
// outside the plot so a zoomed-in view never overflows the painter. A segment
// wholly left or wholly right of the plot is left out (the line breaks there),
// so a long time curve costs only its visible stretch.
struct TCurveRun {
  uint32_t color = 0;
  uint32_t first = 0;  // into the pixel buffer
  uint32_t count = 0;  // at least 2
};
// Fills `runs` and `pixels` (cleared first; their capacity is kept between
// calls so a repaint allocates nothing once warmed up).
void BuildCurveRuns(const TXYGraphModel& g, const TCurve& c, std::vector<TCurveRun>& runs,
                    std::vector<TPixel>& pixels);

// The point of a visible curve within `tolerance` pixels of (px, py), curves
// drawn last first. False when there is none.
bool FindPointAt(const TXYGraphModel& g, int32_t px, int32_t py, int32_t tolerance, int& curve,
                 int& index);

}  // namespace qdm::graph
