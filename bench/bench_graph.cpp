// One repaint of a live chart against the least any chart could do.
//
// BM_ChartRepaint: a 640x400 TXYGraph with 8 curves of 500 points, every point
// with its own colour, repainted into its off-screen image the way a polling
// cycle does it (one point changed, the axes unchanged). The colour pattern is
// the argument: 0 a condition colour in runs of 25 points, 1 a colour change at
// every point (the worst case).
// BM_BarePolyline: the same points as one QPainter polyline per curve in one
// colour on a cleared image of the same size: the floor to compare with.
// BM_ChartRepaintWithAxes: as BM_ChartRepaint, but the view moves every time,
// so the axes, grids and labels are drawn again too.
//
// Pen width is the argument's second value (1 the control's default, 2 the
// charts of the graphs tab). Runs on Qt's offscreen platform.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <vector>

#include "ui/graph/xy_graph.h"

namespace {

namespace graph = qdm::graph;

constexpr int kCurves = 8;
constexpr int kPoints = 500;
constexpr uint32_t kColours[kCurves] = {0x00FF00, 0x00FFFF, 0xFFFF00, 0xFF00FF,
                                        0xFFFFFF, 0x0080FF, 0x80FF80, 0xFF8080};
constexpr uint32_t kCondition = 0x0000FF;

double Value(int curve, int i) {
  return 50 + 40 * std::sin(i * 0.03 + curve) * std::cos(i * 0.011 * (curve + 1));
}

struct Chart {
  explicit Chart(bool everyPoint, int penWidth) {
    widget.resize(640, 400);
    graph::TXYGraphModel& m = widget.Model();
    m.XAxis.SetRange(0, kPoints * 0.2);
    m.YAxis.SetRange(0, 100);
    for (int c = 0; c < kCurves; ++c) {
      const int index = m.AddCurve("P" + std::to_string(c), kColours[c], graph::TLineType::Straight,
                                   true, graph::kPenSolid, static_cast<uint8_t>(penWidth));
      for (int i = 0; i < kPoints; ++i) {
        const bool condition = everyPoint ? i % 2 == 1 : (i / 25) % 2 == 1;
        m.AddPoint(index, i * 0.2, Value(c, i), condition ? kCondition : kColours[c]);
      }
    }
    widget.RenderFrame();
  }
  qdm::ui::TXYGraph widget;
};

void BM_ChartRepaint(benchmark::State& state) {
  Chart chart(state.range(0) == 1, static_cast<int>(state.range(1)));
  graph::TXYGraphModel& m = chart.widget.Model();
  int i = 0;
  for (auto _ : state) {
    m.SetPoint(0, kPoints - 1, (kPoints - 1) * 0.2, 50 + (++i % 10));
    benchmark::DoNotOptimize(chart.widget.RenderFrame().constBits());
  }
}
BENCHMARK(BM_ChartRepaint)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMicrosecond);

void BM_ChartRepaintWithAxes(benchmark::State& state) {
  Chart chart(state.range(0) == 1, static_cast<int>(state.range(1)));
  graph::TXYGraphModel& m = chart.widget.Model();
  int step = 1;
  for (auto _ : state) {
    m.Pan(step, 0);
    step = -step;
    benchmark::DoNotOptimize(chart.widget.RenderFrame().constBits());
  }
}
BENCHMARK(BM_ChartRepaintWithAxes)->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMicrosecond);

void BM_BarePolyline(benchmark::State& state) {
  const int penWidth = static_cast<int>(state.range(1));
  // The chart's own pixels of the same points.
  Chart chart(false, penWidth);
  const graph::TXYGraphModel& m = chart.widget.Model();
  std::vector<std::vector<QPoint>> lines(kCurves);
  for (int c = 0; c < kCurves; ++c)
    for (const graph::TGraphPoint& p : m.Curve(c)->points)
      lines[c].emplace_back(graph::XToPixel(m, p.x), graph::YToPixel(m, p.y));
  QImage image(640, 400, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter p(&image);
    p.fillRect(image.rect(), Qt::black);
    for (int c = 0; c < kCurves; ++c) {
      p.setPen(QPen(qdm::ui::GraphColor(kColours[c]), penWidth));
      p.drawPolyline(lines[c].data(), kPoints);
    }
    p.end();
    benchmark::DoNotOptimize(image.constBits());
  }
}
BENCHMARK(BM_BarePolyline)->ArgsProduct({{0}, {1, 2}})->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
