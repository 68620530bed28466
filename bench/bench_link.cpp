// The link's speed against the unit simulator over a pseudo-terminal (with
// and without the exchange trace), and the processor time the port spends
// waiting for a unit that does not answer (the wait must sleep in poll(), not
// spin).
#include <benchmark/benchmark.h>
#include <time.h>

#include "link/frame_protocol.h"
#include "pty_pair.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace {

double Seconds(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// One read exchange (purge, 5-byte request, 5-byte answer) per iteration.
void BM_ExchangeWithSimulator(benchmark::State& state) {
  qdm::test::SimProcess sim({.log = false});
  if (!sim.Running()) {
    state.SkipWithError(sim.Error().c_str());
    return;
  }
  qdm::SerialPort port;
  qdm::FrameProtocol link{port};
  if (!port.OpenDevice(sim.Device(), static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError(port.LastError().c_str());
    return;
  }
  int64_t failed = 0;
  for (auto _ : state) {
    if (!link.Exchange(1, 16, 0)) ++failed;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_ExchangeWithSimulator)->Arg(19200)->Arg(115200)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The exchange with the trace off (arg 0) and on (arg 1, into a temporary
// file, each line flushed): the trace must cost nothing while off.
void BM_ExchangeTrace(benchmark::State& state) {
  qdm::test::SimProcess sim({.log = false});
  if (!sim.Running()) {
    state.SkipWithError(sim.Error().c_str());
    return;
  }
  qdm::SerialPort port;
  qdm::FrameProtocol link{port};
  if (!port.OpenDevice(sim.Device(), 115200)) {
    state.SkipWithError(port.LastError().c_str());
    return;
  }
  qdm::test::TempDir dir;
  qdm::ExchangeTrace trace;
  if (state.range(0) != 0) {
    std::string why;
    if (!trace.Open(dir / "trace.txt", "bench", &why)) {
      state.SkipWithError(why.c_str());
      return;
    }
    link.SetTrace(&trace);
  }
  int64_t failed = 0;
  for (auto _ : state) {
    if (!link.Exchange(1, 16, 0)) ++failed;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_ExchangeTrace)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMicrosecond);

// ReadCom waiting out a 1 s answer time: arg 0 = nothing arrives, arg 4 = four
// bytes of a five-byte answer arrive at once and then nothing. Reports the
// process's CPU time as a percentage of the wall time of the wait.
void BM_ReadComWaitCpu(benchmark::State& state) {
  qdm::test::PtyPair pty;
  qdm::SerialPort port;
  port.Config().waitAnswerMs = 1000;
  if (!pty.Ok() || !port.OpenDevice(pty.Path(), 19200)) {
    state.SkipWithError("no pseudo-terminal");
    return;
  }
  const auto partial = static_cast<size_t>(state.range(0));
  uint8_t buf[64];
  double cpu = 0, wall = 0;
  for (auto _ : state) {
    state.PauseTiming();
    port.PurgeCom();
    pty.Send(qdm::test::PtyPair::Bytes(partial, 0x55));
    if (partial > 0) pty.WaitQueued(static_cast<int>(partial));
    state.ResumeTiming();
    double c0 = Seconds(CLOCK_PROCESS_CPUTIME_ID), w0 = Seconds(CLOCK_MONOTONIC);
    benchmark::DoNotOptimize(port.ReadCom(buf, sizeof buf, 5));
    cpu += Seconds(CLOCK_PROCESS_CPUTIME_ID) - c0;
    wall += Seconds(CLOCK_MONOTONIC) - w0;
  }
  state.counters["cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0;
}
BENCHMARK(BM_ReadComWaitCpu)->Arg(0)->Arg(4)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
