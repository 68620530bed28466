// The start of a main window on the demo unit: the unit's folder as the
// program's (descriptions, options, scratch file), the simulator's device for
// every port number, and `options` saved as the window's options file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "demo_unit.h"
#include "shell/options.h"
#include "ui/main_window.h"

namespace qdm::ui::test {

// `device`: another device than the simulator's (empty: the simulator's).
inline StartUp DemoWindowStart(const qdm::test::DemoUnit& unit, const Options& options,
                               const std::string& device = {}) {
  const std::string optionsPath = unit.dir.File("qdm-config.ini");
  EXPECT_TRUE(SaveOptions(options, optionsPath)) << optionsPath;
  StartUp s;
  s.programDir = unit.dir.Path();
  s.workDir = unit.dir.Path();
  s.portOverride = device.empty() ? unit.sim->Device() : device;
  s.optionsPath = optionsPath;
  return s;
}

}  // namespace qdm::ui::test
