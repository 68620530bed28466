// Loading the demo unit's calibration image (200 words) against the simulator
// on a pseudo-terminal: the words alone, the words and their read-back, and
// the whole load as the Load button runs it (backup of the image first, the
// words, their read-back, the access word, identification and the re-read of
// the settings).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib/image_words.h"
#include "calib/word_transfer.h"
#include "fake_shell.h"
#include "sim_process.h"
#include "unit/connection.h"
#include "util/atomic_file.h"

namespace {

namespace fs = std::filesystem;

// The demo unit connected over the simulator, with a program folder holding
// the demo descriptions and a data folder of its own for the backups.
class DemoBench {
 public:
  DemoBench()
      : sim_(qdm::test::SimProcess::Setup{
            .modelPath = std::string(QDM_SOURCE_DIR) + "/demo/demo-unit.ini", .log = false}) {
    folder_ = fs::temp_directory_path() / ("qdm-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "data");
    for (const char* name : {"qdm-demo.bin", "qdm-demo-old.bin"})
      fs::copy_file(fs::path(QDM_BIN_DIR) / name, folder_ / name, fs::copy_options::overwrite_existing);
    ::setenv("XDG_DATA_HOME", (folder_ / "data").c_str(), 1);
    prompt_.answer = qdm::Answer::Yes;
    ctx.shell.prompt = &prompt_;
    ctx.shell.keyboard = &keys_;
    ctx.program.dir = folder_.string() + "/";
    ctx.file.workDir = ctx.program.dir;
    ctx.unit.port.Config().overridePath = sim_.Device();
  }
  ~DemoBench() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  std::string Connect() {
    if (!sim_.Running()) return "simulator: " + sim_.Error();
    qdm::Connect(ctx, true);
    if (!ctx.unit.connected) return "the demo unit did not connect";
    image = qdm::ReadImagePairs(ctx);
    file = (folder_ / "demo.qdm").string();
    const qdm::UnitSettings& u = ctx.desc.settings;
    qdm::WriteFileAtomic(file, qdm::EncodeQdm(u.MinVersion, u.MaxVersion, ctx.unit.version, image));
    return "";
  }

  qdm::Context ctx;
  std::vector<qdm::CalibPair> image;
  std::string file;

 private:
  qdm::test::SimProcess sim_;
  fs::path folder_;
  qdm::test::ScriptedPrompt prompt_;
  qdm::test::FakeKeyboard keys_;
};

enum Variant { kWordsOnly, kWordsAndReadBack, kWholeLoad };

void BM_DemoImageLoad(benchmark::State& state) {
  DemoBench bench;
  if (const std::string error = bench.Connect(); !error.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  qdm::Context& ctx = bench.ctx;
  const auto variant = static_cast<Variant>(state.range(0));
  int64_t failed = 0;
  for (auto _ : state) {
    try {
      if (variant == kWholeLoad) {
        qdm::LoadCalibrationFile(ctx, bench.file);
        continue;
      }
      const qdm::WordRunResult run = qdm::WriteWordRun(ctx, ctx.desc.settings.FLASH_WRITE, bench.image);
      if (!run.Complete()) ++failed;
      if (variant == kWordsAndReadBack &&
          !qdm::VerifyWords(ctx, ctx.desc.settings.FLASH_READ, bench.image).Ok()) {
        ++failed;
      }
    } catch (const std::exception&) {
      ++failed;
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(bench.image.size()));
  state.counters["words"] = static_cast<double>(bench.image.size());
  state.counters["failed"] = static_cast<double>(failed);
}
BENCHMARK(BM_DemoImageLoad)
    ->ArgName("words0_readback1_whole2")
    ->Arg(kWordsOnly)
    ->Arg(kWordsAndReadBack)
    ->Arg(kWholeLoad)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
