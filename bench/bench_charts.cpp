// One polling tick's chart work: 3 live charts of 4 curves each (12 meters,
// every curve with a condition) in a graph box, offscreen. A tick hands each
// value to its chart (time window, point limit, state colour, new point) and
// the charts repaint. Measured with short curves (at most 60 points), and with curves at the
// point limit (500 points, the oldest 251 dropped when passed), as after long
// monitoring; and
// the feeding alone, without the repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "app/context.h"
#include "description/param_item.h"
#include "monitor/chart_setups.h"
#include "monitor/polling_cycle.h"
#include "shell/user_prompt.h"
#include "ui/monitor/graphs_panel.h"
#include "unit/param_loader.h"
#include "util/ini_document.h"

namespace {

constexpr int kCharts = 3, kCurves = 4;

std::string Description() {
  std::string d =
      "[settings]\npasswordAddr=1\nMinVersion=1\nMaxVersion=99\nstartaddr=0\nEndaddr=0\n"
      "FLASH_READ=1\nFLASH_WRITE=2\nVERSION_READ=7\nRAM_READ=3\nRAM_WRITE=4\n[Meters]\n";
  for (int i = 0; i < kCharts * kCurves; ++i)
    d += "M" + std::to_string(i) + "=Meter " + std::to_string(i) + "\n";
  for (int i = 0; i < kCharts * kCurves; ++i)
    d += "[M" + std::to_string(i) +
         "]\nmeas=u\ndemult0=value/10\nYRANGE=0;100\naddr0=" + std::to_string(i) +
         "\naddr0base=RAM\n";
  return d;
}

// Answers the set-up name.
struct PickSetup : qdm::IPrompt {
  void ShowMessage(const std::string&, qdm::MessageKind) override {}
  qdm::Answer Ask(const std::string&, qdm::Buttons, qdm::MessageKind) override {
    return qdm::Answer::Yes;
  }
  bool PickName(const std::string&, const std::vector<std::string>&, bool,
                std::string& chosen) override {
    chosen = "bench";
    return true;
  }
};

void Tick(benchmark::State& state, int startPoints, bool paint = true) {
  qdm::Context ctx;
  PickSetup prompt;
  ctx.shell.prompt = &prompt;
  ctx.shell.decimalSeparator = '.';
  // Short curves stay short: at most 60 points.
  ctx.options.GRAPHSAFETYINTERVAL = startPoints == 0 ? 60 : 500;
  ctx.options.GRAPHSAFETYDELETE = startPoints == 0 ? 30 : 250;
  qdm::IniDocument doc;
  doc.LoadFromUtf8(Description());
  qdm::LoadParamsFromDocument(ctx, std::move(doc));
  qdm::ChartSetup setup(kCharts);
  for (int i = 0; i < kCharts * kCurves; ++i) {
    const std::string name = "M" + std::to_string(i);
    setup[size_t(i / kCurves)].push_back({name, 0x00FF00, name + ">50", 0x0000FF});
  }
  qdm::WriteChartSetup(ctx.program.ini, "bench", setup, '.');

  qdm::ui::TGraphsPanel panel(nullptr, &ctx);
  panel.resize(640, 600);
  panel.show();
  panel.Run(qdm::Command::LoadGraphs);
  if (panel.Charts().size() != size_t(kCharts)) {
    state.SkipWithError("the charts were not made");
    return;
  }
  for (auto* chart : panel.Charts())
    for (int c = 0; c < kCurves; ++c)
      for (int i = 0; i < startPoints; ++i)
        chart->Model().AddPoint(c, i * 0.2, (i * 7 + c * 13) % 100, 0x00FF00);
  QApplication::processEvents();

  int tick = 0;
  bool log = false;
  for (auto _ : state) {
    ++tick;
    int i = 0;
    for (auto& p : ctx.desc.params) {
      p->Value = (tick * 7 + ++i * 13) % 100;
      qdm::DistributeValue(ctx, *p, log);
    }
    if (paint) QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kCharts * kCurves);
}

void BM_ChartsTickShortCurves(benchmark::State& state) {
  Tick(state, 0);
}
void BM_ChartsTickAtThePointLimit(benchmark::State& state) {
  Tick(state, 499);
}
// The core's part alone: the points go in, nothing is painted.
void BM_ChartsTickWithoutPainting(benchmark::State& state) {
  Tick(state, 499, false);
}
BENCHMARK(BM_ChartsTickWithoutPainting)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartsTickShortCurves)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartsTickAtThePointLimit)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
