// The main window on the simulated demo unit, for the live displays' tests:
// the program folder's "qdm_gph.ini" written first when asked, messages
// recorded, and the polling timer slow enough by default that the test drives
// the ticks itself (PollTick) unless it asks for a real period.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>

#include "demo_window_start.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "monitor/polling_cycle.h"
#include "shell/options.h"
#include "ui/main_window.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/meters_panel.h"
#include "ui_test_support.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"

namespace qdm::ui::test {

using qdm::test::DemoUnit;

class LiveWindowTest : public ::testing::Test {
 protected:
  // `programIni`: the text of "qdm_gph.ini" (none when empty).
  void Open(const std::string& programIni = {}) {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    if (!programIni.empty()) {
      ASSERT_TRUE(WriteFileAtomic(unit.dir.File("qdm_gph.ini"), Utf8ToCp1251(programIni)));
    }
    Options o;
    o.WAIT_COM_ANSWER = 300;
    o.TIMER = timer;
    o.GAUGEHEIGHT = gaugeHeight;
    StartUp s = test::DemoWindowStart(unit, o);
    window = std::make_unique<TVrlSysForm>(s);
    window->Ctx().shell.prompt = &prompt;
    window->Ctx().shell.decimalSeparator = separator;
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void Connect() {
    window->ConnBtn->click();
    ASSERT_TRUE(Ctx().unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  }
  void TearDown() override { window.reset(); }

  Context& Ctx() { return window->Ctx(); }
  TickResult Tick() { return PollTick(Ctx()); }

  DemoUnit unit;
  int timer = 600000;  // no tick of its own during a test
  int gaugeHeight = 22;
  char separator = '.';
  qdm::test::ScriptedPrompt prompt;
  std::unique_ptr<TVrlSysForm> window;
};

}  // namespace qdm::ui::test
