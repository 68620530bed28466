#include "graph/graph_geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace qdm::graph {
namespace {

// Far enough outside any plot that a clamped segment still leaves it at the
// right place, small enough for the painter's fixed-point arithmetic.
constexpr int32_t kPixelLimit = 1 << 18;

int32_t ClampPixel(int64_t v) {
  return static_cast<int32_t>(v < -kPixelLimit ? -kPixelLimit : v > kPixelLimit ? kPixelLimit : v);
}

std::string FixedDigits(double v, int precision, int decimals, char sep) {
  if (!std::isfinite(v)) return std::isnan(v) ? "NAN" : (v > 0 ? "INF" : "-INF");
  char buf[64];
  if (std::fabs(v) >= std::pow(10.0, precision)) {
    std::snprintf(buf, sizeof buf, "%.*E", precision - 1, v);
  } else {
    const double scale = std::pow(10.0, decimals);
    if (std::round(v * scale) == 0) v = 0;  // no "-0.00"
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  }
  std::string s = buf;
  for (char& ch : s)
    if (ch == '.') ch = sep;
  return s;
}

}  // namespace

TPlotRect PlotRect(const TXYGraphModel& g) {
  const TPositions& p = g.Positions;
  return {p.XAxisLeft, p.YAxisTop, ClampPixel(int64_t{g.Width()} - p.XAxisRight - 1),
          ClampPixel(int64_t{g.Height()} - p.YAxisBottom - 1)};
}

int32_t XToPixel(const TXYGraphModel& g, double x) {
  return ClampPixel(int64_t{g.Positions.XAxisLeft} + g.XAxis.ValueToPixel(x));
}

int32_t YToPixel(const TXYGraphModel& g, double y) {
  return ClampPixel(int64_t{g.Height()} - g.Positions.YAxisBottom - g.YAxis.ValueToPixel(y));
}

double PixelToX(const TXYGraphModel& g, double px) {
  return g.XAxis.PixelToValue(px - g.Positions.XAxisLeft);
}

double PixelToY(const TXYGraphModel& g, double py) {
  return g.YAxis.PixelToValue(g.Height() - g.Positions.YAxisBottom - py);
}

std::string FormatScaleValue(double v, int decimals, char sep) {
  constexpr size_t kMaxChars = 11;
  std::string s = FixedDigits(v, 7, decimals, sep);
  // Too long: fewer decimals first, then fewer mantissa digits, never a cut
  // number.
  for (int d = decimals - 1; s.size() > kMaxChars && d >= 0 && s.find('E') == std::string::npos;
       --d)
    s = FixedDigits(v, 7, d, sep);
  for (int digits = 6; s.size() > kMaxChars && digits >= 1; --digits) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, v);
    s = buf;
    for (char& ch : s)
      if (ch == '.') ch = sep;
  }
  return s;
}

std::string FormatCoordinate(double v, char sep) {
  return FixedDigits(v, 7, 3, sep);
}

std::vector<TTick> AxisTicks(const TAxis& axis, char sep) {
  std::vector<TTick> ticks;
  const int sub = axis.SubTicks();
  const int count = axis.TickCount();
  const double pps = axis.PixelsPerSubTick();
  if (count <= 0 || !(pps > 0)) return ticks;
  const double subStep = axis.MainStep() / sub;
  // The pan offset (less than a division once normalised, but not always yet)
  // brings ticks from before Min and after Max onto the axis; only the ticks
  // that can land on it are visited, however large the offset.
  const long first = static_cast<long>(std::floor(-axis.PixelOffset() / pps)) - 1;
  const long last = static_cast<long>(std::ceil((axis.Length() - axis.PixelOffset()) / pps)) + 1;
  for (long k = first; k <= last; ++k) {
    const int32_t pixel = static_cast<int32_t>(std::lround(k * pps)) + axis.PixelOffset();
    if (pixel < 0 || pixel > axis.Length()) continue;
    TTick t;
    t.pixel = pixel;
    t.main = ((k % sub) + sub) % sub == 0;
    t.value = axis.Min() + k * subStep;
    if (t.main) t.label = FormatScaleValue(t.value, axis.Decimals(), sep);
    ticks.push_back(std::move(t));
  }
  return ticks;
}

void BuildCurveRuns(const TXYGraphModel& g, const TCurve& c, std::vector<TCurveRun>& runs,
                    std::vector<TPixel>& pixels) {
  runs.clear();
  pixels.clear();
  const size_t n = c.points.size();
  if (n == 0) return;
  pixels.reserve(c.lineType == TLineType::Straight ? n : 2 * n);
  const TPlotRect plot = PlotRect(g);
  TCurveRun run;
  bool open = false;  // a run is being built
  TPixel prev{};
  uint32_t penColor = 0;
  auto closeRun = [&] {
    if (open && run.count >= 2) runs.push_back(run);
    if (open && run.count < 2) pixels.resize(run.first);
    open = false;
  };
  for (size_t i = 0; i < n; ++i) {
    const TGraphPoint& p = c.points[i];
    const double x = p.x + c.xOffset, y = p.y + c.yOffset;
    if (!std::isfinite(x) || !std::isfinite(y)) {
      closeRun();
      continue;
    }
    const TPixel here{XToPixel(g, x), YToPixel(g, y)};
    const bool hidden = open && ((prev.x < plot.left && here.x < plot.left) ||
                                 (prev.x > plot.right && here.x > plot.right));
    if (hidden) closeRun();  // the line starts again from here
    if (!open) {
      // The line (re)starts here, with the pen in this point's colour.
      run = {p.color, static_cast<uint32_t>(pixels.size()), 1};
      pixels.push_back(here);
      open = true;
    } else {
      if (penColor != run.color) {
        // The pen changed at the previous point: a new run starts there.
        closeRun();
        run = {penColor, static_cast<uint32_t>(pixels.size()), 1};
        pixels.push_back(prev);
        open = true;
      }
      if (c.lineType == TLineType::VerticalFirst && here.x != prev.x && here.y != prev.y) {
        pixels.push_back({prev.x, here.y});
        ++run.count;
      } else if (c.lineType == TLineType::HorizontalFirst && here.x != prev.x && here.y != prev.y) {
        pixels.push_back({here.x, prev.y});
        ++run.count;
      }
      pixels.push_back(here);
      ++run.count;
    }
    // After each segment the pen takes the colour of the point just reached.
    penColor = p.color;
    prev = here;
  }
  closeRun();
}

bool FindPointAt(const TXYGraphModel& g, int32_t px, int32_t py, int32_t tolerance, int& curve,
                 int& index) {
  int64_t best = -1;
  for (int ci = g.CurveCount() - 1; ci >= 0; --ci) {
    const TCurve& c = *g.Curve(ci);
    if (!c.visible) continue;
    for (size_t i = 0; i < c.points.size(); ++i) {
      const TGraphPoint& p = c.points[i];
      const double x = p.x + c.xOffset, y = p.y + c.yOffset;
      if (!std::isfinite(x) || !std::isfinite(y)) continue;
      const int64_t dx = std::llabs(int64_t{XToPixel(g, x)} - px);
      const int64_t dy = std::llabs(int64_t{YToPixel(g, y)} - py);
      if (dx > tolerance || dy > tolerance) continue;
      const int64_t d = dx * dx + dy * dy;
      if (best < 0 || d < best) {
        best = d;
        curve = ci;
        index = static_cast<int>(i);
      }
    }
    if (best >= 0) return true;
  }
  return false;
}

}  // namespace qdm::graph
