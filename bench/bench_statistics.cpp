// The statistics log over long runs: appending one row of 10 columns (the
// polling tick's statistics step, one Record per column) to a log that already
// holds 10, 1,000, 100,000 or 1,000,000 rows costs the same; and the memory a
// log of 100,000 rows x 10 columns takes, per row (counted by this program's
// own operator new: every byte the log asks the heap for, with the
// allocator's rounding).
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "monitor/statistics_log.h"

namespace {

std::atomic<long long> g_liveBytes{0};

constexpr int kColumns = 10;

// Value texts as the grids show them ("1234.56", "НЕТ ЗНАЧ!").
std::vector<std::string> Texts() {
  std::vector<std::string> t;
  for (int i = 0; i < 64; ++i) t.push_back(std::to_string(1000 + i * 37) + "." + std::to_string(i % 100));
  t[7] = "НЕТ ЗНАЧ!";
  return t;
}

void Fill(qdm::StatisticsLog& log, long rows, const std::vector<std::string>& texts) {
  for (long r = 0; r < rows; ++r)
    for (int c = 0; c < kColumns; ++c) log.Record(c, texts[static_cast<size_t>(r + c) % texts.size()]);
}

void BM_AppendRow(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  qdm::StatisticsLog log;
  Fill(log, state.range(0), texts);
  long r = 0;
  for (auto _ : state) {
    for (int c = 0; c < kColumns; ++c)
      benchmark::DoNotOptimize(log.Record(c, texts[static_cast<size_t>(r + c) % texts.size()]));
    ++r;
  }
  state.counters["rows_before"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations());
}
// A fixed number of appended rows per size, so the log stays near its size.
BENCHMARK(BM_AppendRow)->Arg(10)->Arg(1000)->Arg(100000)->Arg(1000000)->Iterations(20000);

void BM_LogOf100000Rows(benchmark::State& state) {
  const std::vector<std::string> texts = Texts();
  constexpr long kRows = 100000;
  double perRow = 0;
  for (auto _ : state) {
    const long long before = g_liveBytes.load();
    {
      qdm::StatisticsLog log;
      Fill(log, kRows, texts);
      perRow = static_cast<double>(g_liveBytes.load() - before) / kRows;
      benchmark::DoNotOptimize(log.RowCount());
    }
  }
  state.counters["bytes_per_row"] = perRow;
  state.counters["rows"] = kRows;
  state.counters["columns"] = kColumns;
}
BENCHMARK(BM_LogOf100000Rows)->Unit(benchmark::kMillisecond);

}  // namespace

void* operator new(std::size_t n) {
  void* p = std::malloc(n == 0 ? 1 : n);
  if (p == nullptr) throw std::bad_alloc();
  g_liveBytes += static_cast<long long>(malloc_usable_size(p));
  return p;
}
void operator delete(void* p) noexcept {
  if (p == nullptr) return;
  g_liveBytes -= static_cast<long long>(malloc_usable_size(p));
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
