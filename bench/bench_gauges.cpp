// The gauge strip on one polling tick: 4 gauges given a value each, with the
// repaint that asks for (offscreen), once with every value changed, as a
// running engine changes them, and once with nothing changed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "ui/widgets/accessibility.h"
#include "ui/widgets/gauge_strip.h"

namespace {

constexpr int kGauges = 4;

std::vector<qdm::TGaugeSpec> Gauges() {
  std::vector<qdm::TGaugeSpec> g;
  for (int i = 0; i < kGauges; ++i) g.push_back({"G" + std::to_string(i), "Индикатор", "В", 0, 100000});
  return g;
}

void Tick(benchmark::State& state, bool changing) {
  qdm::ui::TGaugeStrip strip(nullptr, ',');
  strip.resize(640, 120);
  strip.show();
  strip.Build(Gauges());
  QApplication::processEvents();
  int tick = 0;
  for (auto _ : state) {
    if (changing) ++tick;
    for (int i = 0; i < kGauges; ++i) strip.ShowValue("G" + std::to_string(i), (tick * 7 + i * 13) % 100);
    QApplication::processEvents();
  }
  state.SetItemsProcessed(state.iterations() * kGauges);
}

void BM_GaugeStripTickChanged(benchmark::State& state) { Tick(state, true); }
void BM_GaugeStripTickUnchanged(benchmark::State& state) { Tick(state, false); }
BENCHMARK(BM_GaugeStripTickChanged);
BENCHMARK(BM_GaugeStripTickUnchanged);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qdm::ui::InstallAccessibleNames(app);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
