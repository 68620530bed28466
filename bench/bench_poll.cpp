// One polling tick with 20 live meters and 10 calculated parameters: against
// the simulator on a pseudo-terminal (what a user waits for), and over an open
// calibration file (the core's own work, without the link).
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "app/context.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "description/display_control.h"
#include "monitor/polling_cycle.h"
#include "sim_process.h"
#include "util/ini_document.h"

namespace {

// Meters M0..M19, each read from RAM at the address equal to its index.
constexpr int kMeters = 20;

std::string Description() {
  std::string d =
      "[settings]\npasswordAddr=1\nMinVersion=1\nMaxVersion=99\nstartaddr=0\nEndaddr=0\n"
      "FLASH_READ=1\nFLASH_WRITE=2\nVERSION_READ=7\nRAM_READ=3\nRAM_WRITE=4\n[Meters]\n";
  for (int i = 0; i < kMeters; ++i) d += "M" + std::to_string(i) + "=Meter " + std::to_string(i) + "\n";
  // Conversions rotate by index: M5 gets value*0.1-40 and M7 gets (value-1000)/4.
  const char* conversions[] = {"value/10", "value*0.1-40", "value", "(value-1000)/4"};
  for (int i = 0; i < kMeters; ++i)
    d += "[M" + std::to_string(i) + "]\nmeas=u\ndemult0=" + conversions[i % 4] +
         "\naddr0=" + std::to_string(i) + "\naddr0base=RAM\n";
  return d;
}

// Ten calculated parameters of the kinds users write.
const char* kCalcs =
    "[CALCS]\n"
    "C0=Sum$$M0+M1\n"
    "C1=Power$$M2*M3/1000\n"
    "C2=Vector$$sqrt(M4*M4+M5*M5)\n"
    "C3=Delta$$M6-pred(M6)\n"
    "C4=Choice$$if(M7>50,M8,M9)\n"
    "C5=Mean$$(M10+M11+M12+M13)/4\n"
    "C6=Max$$max(M14,M15)\n"
    "C7=Scaled$$C0*1.5+2\n"
    "C8=Ratio$$M16/(M17+1)\n"
    "C9=Trig$$sin(M18/100)*cos(M19/100)\n";

// The simulator's model holds the command pairs that match the description's FLASH, RAM and
// VERSION codes. It also holds version 17, which lies within MinVersion..MaxVersion and is set on
// the context below. Each of the 20 RAM addresses gets a live sine entry.
std::string Model() {
  std::string m = "[areas]\nFLASH=1,2\nRAM=3,4\nVERSION=7,8\n[VERSION]\n1=17\n[live:RAM]\n";
  for (int i = 0; i < kMeters; ++i) m += std::to_string(i) + "=sine 2000 500 " + std::to_string(5 + i) + "\n";
  return m;
}

// A meters grid that only takes the texts, as the window's does.
class Grid : public qdm::IGridCells {
 public:
  qdm::DisplayKind Kind() const override { return qdm::DisplayKind::MeterGrid; }
  void SetCellText(int row, const std::string& text) override {
    // Grows on demand. Rows start at 1, so cell 0 stays empty.
    if (static_cast<size_t>(row) >= cells.size()) cells.resize(row + 1);
    if (cells[row] != text) cells[row] = text;
  }
  std::vector<std::string> cells;
};

// The calculated parameters go into the program's settings before the description is loaded. Each
// readable parameter then drops any earlier displays and gets one grid row, numbered from 1 in
// load order.
void Load(qdm::Context& ctx, Grid& grid) {
  ctx.shell.decimalSeparator = '.';
  ctx.program.ini.LoadFromUtf8(kCalcs);
  qdm::IniDocument doc;
  doc.LoadFromUtf8(Description());
  qdm::LoadParamsFromDocument(ctx, std::move(doc));
  int row = 1;
  for (auto& p : ctx.desc.params) {
    p->Displays.clear();
    if (p->Readable) p->AddDisplay(&grid, row++);
  }
}

void BM_PollTickSimulator(benchmark::State& state) {
  qdm::test::SimProcess sim(
      qdm::test::SimProcess::Setup{.modelText = Model(), .log = false});
  if (!sim.Running()) {
    state.SkipWithError(sim.Error().c_str());
    return;
  }
  qdm::Context ctx;
  Grid grid;
  Load(ctx, grid);
  // The port is opened directly at 19200 with a 500 ms answer time. The connected flag and the
  // version are set by hand rather than through a connection.
  ctx.unit.port.Config().waitAnswerMs = 500;
  if (!ctx.unit.port.OpenDevice(sim.Device(), 19200)) {
    state.SkipWithError(ctx.unit.port.LastError().c_str());
    return;
  }
  ctx.unit.connected = true;
  ctx.unit.version = 17;
  for (auto _ : state) {
    // A tick that does not finish marks the run as failed and stops it, so a broken link is not
    // timed as fast ticks.
    if (qdm::PollTick(ctx) != qdm::TickResult::Done) {
      state.SkipWithError("tick failed");
      break;
    }
  }
  // The port's exchange count divided by the iterations gives the average number of exchanges one
  // tick needs.
  state.counters["exchanges/tick"] =
      benchmark::Counter(static_cast<double>(ctx.unit.frames.ExchangeCount()) /
                         static_cast<double>(state.iterations()));
}
BENCHMARK(BM_PollTickSimulator)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_PollTickFileMode(benchmark::State& state) {
  qdm::Context ctx;
  Grid grid;
  Load(ctx, grid);
  // The scratch memory of file mode stands in for the unit's RAM.
  ctx.file.open = true;
  ctx.file.scratch = std::make_unique<qdm::IniDocument>();
  // Key i of data_sheet holds 1000+37*i; for example, key 3 holds 1111.
  for (int i = 0; i < kMeters; ++i) ctx.file.scratch->WriteInteger("data_sheet", std::to_string(i), 1000 + 37 * i);
  ctx.unit.connected = true;
  for (auto _ : state) benchmark::DoNotOptimize(qdm::PollTick(ctx));
}
BENCHMARK(BM_PollTickFileMode)->Unit(benchmark::kMicrosecond);

}  // namespace
