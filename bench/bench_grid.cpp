// The meters grid on one polling tick: 20 values written into the string grid
// (each changed, as a running engine changes them), with no accessibility
// client listening, as on a desktop without a screen reader.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>

#include "ui/widgets/accessibility.h"
#include "ui/widgets/string_grid.h"

namespace {

constexpr int kMeters = 20;

void BM_MeterGridTick(benchmark::State& state) {
  qdm::ui::TStringGrid grid(2, qdm::DisplayKind::MeterGrid);
  grid.SetDataRows(kMeters);
  grid.resize(300, 500);
  grid.show();
  int tick = 0;
  for (auto _ : state) {
    ++tick;
    for (int row = 1; row <= kMeters; ++row) grid.SetCellText(row, std::to_string(tick * 31 + row));
    QApplication::processEvents();  // the repaint the changed cells asked for
  }
  state.SetItemsProcessed(state.iterations() * kMeters);
}
BENCHMARK(BM_MeterGridTick);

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
