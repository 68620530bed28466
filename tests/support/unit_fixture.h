// A small unit shared by the connection, polling, value write and command-line
// tests: a description (as INI text and packed ".bin"), the simulator model
// that matches it, a hand-connected start on the simulator, and a recording
// polling timer that Recorders installs with the prompt and shell view of
// fake_shell.h.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "shell/user_prompt.h"
#include "shell/shell_state.h"
#include "description/desc_container.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "description/param_views.h"
#include "description/display_control.h"
#include "monitor/polling_cycle.h"
#include "util/cp1251.h"
#include "util/ini_document.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "fake_views.h"
#include "sim_process.h"
#include "temp_dir.h"

namespace qdm::test {

// Version 17 at VERSION address 1; image FLASH 16..20; identity at FLASH 200.
//   LIMIT    FLASH 16, YRANGE 0..100, copies FLASH 16 and EEPROM 16
//   UPPER    FLASH 17, only an upper limit of 5
//   MODE     FLASH 18, labels off/on for 0/1
//   CURVE    an array of 2 (X, Y) pairs at FLASH 30..33, Y in 0..50
//   RO       ADC 21: an area with a read op-code only
//   TWO      FLASH 22 and ADC 22: the second copy cannot be written
//   LOWER    FLASH 23, only a lower limit of 3
//   SPEED    RAM 1, value/10      TEMP RAM 2, value-40
inline constexpr const char* kDescription = R"([settings]
passwordAddr=1
MinVersion=10
MaxVersion=20
MinVersionLoad=10
MaxVersionLoad=20
sernumaddr=200
startaddr=16
Endaddr=20
FLASH_READ=1
FLASH_WRITE=2
VERSION_READ=7
VERSION_WRITE=8
RAM_READ=3
RAM_WRITE=4
EEPROM_READ=5
EEPROM_WRITE=6
ADC_READ=9
[Params]
*Основные=
LIMIT=Предел
UPPER=Верхний предел
MODE=Режим
CURVE=Кривая
RO=Только чтение
TWO=Две копии
LOWER=Нижний предел
[Meters]
SPEED=Скорость
TEMP=Температура
[LIMIT]
YRANGE=0;100
addr0=16
addr0base=FLASH
addr1=16
addr1base=EEPROM
[UPPER]
YRANGE=;5
addr0=17
addr0base=FLASH
[MODE]
values=0;1
labels=off;on
addr0=18
addr0base=FLASH
[CURVE]
type=curve
item_length=2
item_count=2
YRANGE=0;50
addr0=30
addr0base=FLASH
[RO]
addr0=21
addr0base=ADC
[TWO]
addr0=22
addr0base=FLASH
addr1=22
addr1base=ADC
[LOWER]
YRANGE=3;
addr0=23
addr0base=FLASH
[SPEED]
meas=км/ч
demult0=value/10
addr0=1
addr0base=RAM
[TEMP]
meas=°C
demult0=value-40
addr0=2
addr0base=RAM
)";

inline constexpr const char* kModel = R"([unit]
name=Test unit
[areas]
FLASH=1,2
RAM=3,4
EEPROM=5,6
VERSION=7,8
ADC=9
[FLASH]
16=42
17=3
18=1
19=7
20=9
21=5
22=6
23=4
30=1
31=10
32=2
33=20
[EEPROM]
16=42
[ADC]
21=5
22=6
[VERSION]
1=17
[RAM]
1=1234
2=65
[identity]
area=FLASH
addr=200
text=TEST UNIT          00042
date=12.05.25
)";

// The least a description needs: a settings section and no parameters (the
// evaluator with pred and the conversion variables comes with its load).
inline constexpr const char* kBareDescription = R"([settings]
passwordAddr=1
startaddr=0
Endaddr=0
FLASH_READ=1
FLASH_WRITE=2
)";

// The ".bin" container of a description given as UTF-8 INI text; the header
// takes the version range and version word from its settings section.
inline std::string PackDescription(const std::string& iniUtf8) {
  IniDocument doc;
  doc.LoadFromUtf8(iniUtf8);
  DescHeader h;
  h.MinVersion = doc.ReadInteger("settings", "MinVersion", -1);
  h.MaxVersion = doc.ReadInteger("settings", "MaxVersion", -1);
  h.versionAddr = doc.ReadInteger("settings", "passwordAddr", -1);
  h.versionOp = doc.ReadInteger("settings", "VERSION_READ", -1);
  return EncodeDescription(h, Utf8ToCp1251(iniUtf8));
}

class FakeTimer : public IPollTimer {
 public:
  void SetEnabled(bool e) override {
    enabled = e;
    history.push_back(e);
  }
  bool Enabled() const override { return enabled; }
  bool enabled = false;
  std::vector<bool> history;
};

// Installs the recording stand-ins into a Context for the object's lifetime.
struct Recorders {
  explicit Recorders(Context& ctx) {
    prompt.cancel = true;  // a choice is cancelled unless the test names one in `pick`
    ctx.shell.prompt = &prompt;
    ctx.shell.view = &view;
    ctx.pollTimer = &timer;
  }
  ScriptedPrompt prompt;
  RecordingView view;
  FakeTimer timer;
};

// The simulator on kModel (with further `simArgs`), the Context's port opened
// on it by hand (150 ms per answer) and kDescription loaded, marked connected
// to firmware 17 as a connection would leave it, but with no request sent, so
// the simulator's log holds only what the test makes.
inline ::testing::AssertionResult StartLinkedUnit(Context& ctx, std::unique_ptr<SimProcess>& sim,
                                                  std::vector<std::string> simArgs = {}) {
  sim = std::make_unique<SimProcess>(SimProcess::Setup{.modelText = kModel, .args = std::move(simArgs)});
  if (auto opened = OpenLink(ctx, *sim, 150); !opened) return opened;
  IniDocument doc;
  doc.LoadFromUtf8(kDescription);
  LoadParamsFromDocument(ctx, std::move(doc));
  ctx.unit.connected = true;
  ctx.unit.version = 17;
  return ::testing::AssertionSuccess();
}

// A Context ready to connect to the simulator through a description packed
// into a temporary program folder: recording stand-ins, grid views, 200 ms per
// answer. StartSimulator packs `description` as "test.bin", starts kModel
// (with further `simArgs`) and points the port at it.
struct ConnectingSession {
  ConnectingSession() {
    ctx.program.dir = dir.Path();
    ctx.file.workDir = dir.Path();
    ctx.views = &views;
    ctx.options.WAIT_COM_ANSWER = 200;
  }
  ::testing::AssertionResult StartSimulator(const std::string& description = kDescription,
                                            std::vector<std::string> simArgs = {}) {
    dir.Write("test.bin", PackDescription(description));
    sim = std::make_unique<SimProcess>(
        SimProcess::Setup{.modelText = kModel, .args = std::move(simArgs)});
    if (!sim->Running()) return ::testing::AssertionFailure() << sim->Error();
    ctx.unit.port.Config().overridePath = sim->Device();
    return ::testing::AssertionSuccess();
  }

  TempDir dir;
  std::unique_ptr<SimProcess> sim;
  Context ctx;
  Recorders rec{ctx};
  GridViews views;
};

}  // namespace qdm::test
