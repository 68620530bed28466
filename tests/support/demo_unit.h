// The simulator and a Context around it: the demo unit's model and packed
// descriptions, and a link opened by hand so the simulator's log holds only
// what the test makes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace qdm::test {

// A file of the demo folder in the source tree.
inline std::string DemoSource(const std::string& name) {
  return std::string(QDM_SOURCE_DIR) + "/demo/" + name;
}

// Copies the packed demo descriptions (for the current and the old firmware)
// from the build's program folder into `dir`.
inline void CopyDemoDescriptions(const std::string& dir) {
  namespace fs = std::filesystem;
  for (const char* name : {"qdm-demo.bin", "qdm-demo-old.bin"})
    fs::copy_file(fs::path(QDM_BIN_DIR) / name, fs::path(dir) / name);
}

// The simulator set up with the demo unit's model and further `args`.
inline SimProcess::Setup DemoModel(std::vector<std::string> args = {}) {
  SimProcess::Setup setup;
  setup.modelPath = DemoSource("demo-unit.ini");
  setup.args = std::move(args);
  return setup;
}

// Opens the Context's port on the running simulator at 19200 baud, waiting
// `waitMs` for each answer; no connection sequence is run.
inline ::testing::AssertionResult OpenLink(Context& ctx, const SimProcess& sim, int waitMs) {
  if (!sim.Running()) return ::testing::AssertionFailure() << "simulator: " << sim.Error();
  ctx.unit.port.Config().waitAnswerMs = waitMs;
  if (!ctx.unit.port.OpenDevice(sim.Device(), 19200))
    return ::testing::AssertionFailure() << "port: " << ctx.unit.port.LastError();
  return ::testing::AssertionSuccess();
}

// The demo unit on the simulator and a program folder holding the demo
// descriptions (copied, so nothing is written beside the build's programs).
class DemoUnit {
 public:
  explicit DemoUnit(std::vector<std::string> simArgs = {}) {
    CopyDemoDescriptions(dir.Path());
    sim = std::make_unique<SimProcess>(DemoModel(std::move(simArgs)));
  }
  // The simulator's log lines that start with `prefix` ("W op=2 addr=0").
  std::vector<std::string> Lines(const std::string& prefix) const {
    return LinesStartingWith(sim->LogLines(), prefix);
  }

  TempDir dir;
  std::unique_ptr<SimProcess> sim;
};

}  // namespace qdm::test
