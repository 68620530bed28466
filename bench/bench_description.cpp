// Loading a large description: 1,000 parameters with 2,000 distinct conversion
// expressions (plus steps and ranges), the size of the biggest real units and
// beyond. Measures LoadParams from a packed ".bin" file (read, CRC-free decode,
// INI parse, compile, register) and from a document already in memory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <string>

#include "app/context.h"
#include "description/desc_container.h"
#include "unit/param_loader.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"

namespace {

// Parameter count: indexes 0–399 go to [Params], 400–499 to [Diagnostics] and 500–999 to [Meters].
constexpr int kParams = 1000;

// Builds the description as UTF-8 text with CRLF line ends and returns it converted to CP1251, so
// both benchmarks load these same bytes.
std::string GeneratedDescription() {
  std::string s =
      "[settings]\r\npasswordAddr=1\r\nstartaddr=0\r\nEndaddr=199\r\nFLASH_READ=1\r\n"
      "FLASH_WRITE=2\r\nRAM_READ=3\r\nRAM_WRITE=4\r\nEEPROM_READ=5\r\nEEPROM_WRITE=6\r\n"
      "VERSION_READ=7\r\nallowdiag=1\r\n";
  std::string params = "[Params]\r\n", diag = "[Diagnostics]\r\n", meters = "[Meters]\r\n";
  std::string defs;
  for (int i = 0; i < kParams; ++i) {
    const std::string name = "P" + std::to_string(i);
    std::string& cls = i < 400 ? params : i < 500 ? diag : meters;
    // A group header opens every 20 parameters in the first two sections, 25 in all; the meters
    // get none.
    if (i % 20 == 0 && i < 500) cls += "*Группа " + std::to_string(i / 20) + "=\r\n";
    cls += name + "=Параметр номер " + std::to_string(i) + "\r\n";
    defs += "[" + name + "]\r\n";
    // Every 50th parameter from 7 (7, 57, ...) is a curve, 20 in all. The others get a step and a
    // range, and those whose index ends in 3 also get three labelled values; i%10 is never 3 when
    // i%50 is 7.
    if (i % 50 == 7) {
      defs += "type=curve\r\nitem_count=8\r\nXRANGE=0;100\r\nYRANGE=0;100\r\n";
    } else {
      defs += "step=0.1\r\nYRANGE=-100;1000\r\n";
      if (i % 10 == 3) defs += "values=0;1;2\r\nlabels=нет;да;авто\r\n";
    }
    // Addresses cycle through 0–199, within startaddr..Endaddr, and the base follows the section.
    defs += "meas=ед.\r\naddr0=" + std::to_string(i % 200) + "\r\naddr0base=" +
            (i < 400 ? "FLASH" : i < 500 ? "EEPROM" : "RAM") + "\r\n";
    // The divisor and the index make each of the 2,000 expressions distinct. For i=123, k is
    // "27.3", giving value/27.3-123 and (value+123)*27.3.
    const std::string k = std::to_string(i % 97 + 1) + "." + std::to_string(i % 10);
    defs += "demult0=value/" + k + "-" + std::to_string(i) + "\r\n";
    defs += "mult0=(value+" + std::to_string(i) + ")*" + k + "\r\n";
  }
  return qdm::Utf8ToCp1251(s + params + diag + meters + defs);
}

void BM_LoadParamsFromBin(benchmark::State& state) {
  const std::string path =
      "/tmp/qdm-bench-desc-" + std::to_string(static_cast<long>(getpid())) + ".bin";
  qdm::DescHeader h;
  qdm::WriteFileAtomic(path, qdm::EncodeDescription(h, GeneratedDescription()));
  qdm::Context ctx;
  // Each iteration loads into the same context that the previous iteration loaded into.
  for (auto _ : state) {
    qdm::LoadParams(ctx, path);
    benchmark::DoNotOptimize(ctx.desc.params.Count());
  }
  state.counters["params"] = static_cast<double>(ctx.desc.params.Count());
  state.counters["expressions"] = ctx.desc.parser->ExpressionCount();
  unlink(path.c_str());
}
BENCHMARK(BM_LoadParamsFromBin)->Unit(benchmark::kMillisecond);

void BM_LoadParamsFromDocument(benchmark::State& state) {
  qdm::IniDocument doc;
  doc.LoadFromBytes(GeneratedDescription());
  qdm::Context ctx;
  for (auto _ : state) {
    // The copy is left out of the timing. A fresh copy is needed each time because
    // LoadParamsFromDocument takes the document by move.
    state.PauseTiming();
    qdm::IniDocument copy = doc;
    state.ResumeTiming();
    qdm::LoadParamsFromDocument(ctx, std::move(copy));
    benchmark::DoNotOptimize(ctx.desc.params.Count());
  }
  state.counters["expressions"] = ctx.desc.parser->ExpressionCount();
}
BENCHMARK(BM_LoadParamsFromDocument)->Unit(benchmark::kMillisecond);

}  // namespace
