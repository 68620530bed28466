// Fixtures of the calibration and service data tests: a program folder with
// one packed description, a simulated unit on a pseudo-terminal, a Context
// wired to scripted stand-ins for the user, and a way to read what the unit
// received since a mark in its exchange log.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/context.h"
#include "shell/user_prompt.h"
#include "description/desc_container.h"
#include "unit/connection.h"
#include "fake_shell.h"
#include "sim_process.h"
#include "temp_dir.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm::test {

// What the small description of these tests says about the unit.
struct DescSetup {
  int32_t minVersion = 1;
  int32_t maxVersion = 30;
  int32_t minVersionLoad = -1;
  int32_t maxVersionLoad = -1;
  int32_t sernumaddr = 200;
  int32_t startaddr = 16;
  int32_t endaddr = 18;
};

inline std::string DescriptionText(const DescSetup& d) {
  return Format(
      "[settings]\n"
      "passwordAddr=1\nMinVersion=%d\nMaxVersion=%d\nMinVersionLoad=%d\nMaxVersionLoad=%d\n"
      "sernumaddr=%d\nsernumstr=FIXED NAME         00001\nserdatestr=01.02.03\n"
      "startaddr=%d\nEndaddr=%d\n"
      "FLASH_READ=1\nFLASH_WRITE=2\nVERSION_READ=7\nVERSION_WRITE=8\nRAM_READ=3\n"
      "[Params]\n*Страница=\nP16=Слово 16\n"
      "[P16]\naddr0=16\naddr0base=FLASH\n",
      d.minVersion, d.maxVersion, d.minVersionLoad, d.maxVersionLoad, d.sernumaddr, d.startaddr,
      d.endaddr);
}

inline void WriteDescription(const std::string& path, const DescSetup& d) {
  DescHeader h{d.minVersion, d.maxVersion, 1, 7};
  WriteFileAtomic(path, EncodeDescription(h, Utf8ToCp1251(DescriptionText(d))));
}

// FLASH 16..27 = 1..12, version 17 at VERSION 1, identity block at FLASH 200.
inline std::string ModelText(const std::string& identity = "TEST UNIT          00042") {
  std::string flash;
  for (int a = 16; a <= 27; ++a) flash += Format("%d=%d\n", a, a - 15);
  return "[unit]\nname=calib test\n[areas]\nFLASH=1,2\nRAM=3,4\nVERSION=7,8\n"
         "[VERSION]\n1=17\n[FLASH]\n" + flash +
         "[identity]\narea=FLASH\naddr=200\ntext=\"" + identity + "\"\ndate=12.05.25\n";
}

// Bytes of 32-bit little-endian records.
inline std::string Records(const std::vector<int64_t>& values) {
  std::string out;
  for (int64_t v : values) {
    const auto u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
  }
  return out;
}

inline std::string FileBytes(const std::string& path) {
  std::string bytes;
  ReadWholeFile(path, bytes);
  return bytes;
}

// A program folder with the description "unit.bin" and a Context wired to the
// scripted prompt and keyboard; StartUnit adds a simulated unit.
class CalibBench {
 public:
  explicit CalibBench(const DescSetup& desc = {}) {
    WriteDescription(folder / "unit.bin", desc);
    ctx.program.dir = folder.Path();
    ctx.file.workDir = folder.Path();
    prompt.answer = Answer::Yes;  // every question of these tests is agreed to
    prompt.cancel = true;         // and no choice is made
    ctx.shell.prompt = &prompt;
    ctx.shell.keyboard = &keys;
    ctx.options.WAIT_COM_ANSWER = 150;
  }

  bool StartUnit(std::vector<std::string> args = {}, const std::string& model = ModelText()) {
    sim = std::make_unique<SimProcess>(SimProcess::Setup{.modelText = model, .args = args});
    ctx.unit.port.Config().overridePath = sim->Device();
    return sim->Running();
  }

  // Moves the open link to a second simulated unit (the cable plugged into
  // another unit, or the same unit behind a worse line) without reconnecting.
  bool SwitchUnit(std::vector<std::string> args, const std::string& model = ModelText()) {
    auto next = std::make_unique<SimProcess>(SimProcess::Setup{.modelText = model, .args = args});
    if (!next->Running()) return false;
    ctx.unit.port.CloseComPort();
    if (!ctx.unit.port.OpenDevice(next->Device(), ctx.options.BAUD_RATE)) return false;
    sim = std::move(next);
    return true;
  }

  // Number of requests the unit has logged so far.
  size_t Mark() const { return sim->LogLines().size(); }

  // The log lines after `mark` up to now: a marker read (RAM word 250) is sent
  // and the lines before it are returned once it shows in the log.
  std::vector<std::string> LogSince(size_t mark) {
    ctx.unit.frames.Exchange(3, 250, 0);
    for (size_t n = mark + 1;; ++n) {
      const std::vector<std::string> lines = sim->WaitForLogLines(n);
      if (lines.size() < n) return {"<log incomplete>"};
      if (lines[n - 1].rfind("R op=3 addr=250 ", 0) == 0) {
        return std::vector<std::string>(lines.begin() + static_cast<long>(mark),
                                        lines.begin() + static_cast<long>(n - 1));
      }
    }
  }

  TempDir folder;
  ScriptedPrompt prompt;
  FakeKeyboard keys;
  Context ctx;
  std::unique_ptr<SimProcess> sim;
};

}  // namespace qdm::test
