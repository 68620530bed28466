// Small fixtures shared by the description tests: a parameter view that
// records what the loader asked of it and helpers that write description
// files (the prompt, keyboard and temporary folder come from tests/support).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/context.h"
#include "app/shell.h"
#include "description/desc_container.h"
#include "description/param_views.h"
#include "monitor/display_control.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "temp_dir.h"

namespace qdm::test {

struct FakeControl : IDisplayControl {
  explicit FakeControl(DisplayKind k) : kind(k) {}
  DisplayKind kind;
  DisplayKind Kind() const override { return kind; }
};

// Records the loader's calls; can offer real meter-grid and gauge controls.
struct RecordingViews : IParamViews {
  std::vector<std::string> calls;
  FakeControl grid{DisplayKind::MeterGrid};
  FakeControl gauges{DisplayKind::GaugeBox};
  bool withControls = false;
  int updateDepth = 0;

  void BeginUpdate() override { ++updateDepth; calls.push_back("BeginUpdate"); }
  void EndUpdate() override { --updateDepth; calls.push_back("EndUpdate"); }
  void BuildPages(ParamList&, uint8_t kind) override {
    calls.push_back("BuildPages" + std::to_string(kind));
  }
  void ClearPages() override { calls.push_back("ClearPages"); }
  void SetDiagnosticsVisible(bool v) override {
    calls.push_back(v ? "ShowDiagnostics" : "HideDiagnostics");
  }
  IDisplayControl* MeterGrid() override { return withControls ? &grid : nullptr; }
  IDisplayControl* GaugeBox() override { return withControls ? &gauges : nullptr; }
  void BuildMeterGrid(ParamList&) override { calls.push_back("BuildMeterGrid"); }
  void BuildGauges(ParamList&) override { calls.push_back("BuildGauges"); }
  void ClearMeters() override { calls.push_back("ClearMeters"); }
  void LayoutMetersTab() override { calls.push_back("LayoutMetersTab"); }
  void DetachGraphs(ParamList&) override { calls.push_back("DetachGraphs"); }
  bool Called(const std::string& c) const {
    for (const auto& s : calls)
      if (s == c) return true;
    return false;
  }
};

// A settings section every loader accepts: FLASH 1/2, RAM 3/4, EEPROM 5/6,
// version word 7/8 at address 1.
inline constexpr const char* kSettings =
    "[settings]\n"
    "passwordAddr=1\n"
    "startaddr=0\n"
    "Endaddr=199\n"
    "FLASH_READ=1\n"
    "FLASH_WRITE=2\n"
    "RAM_READ=3\n"
    "RAM_WRITE=4\n"
    "EEPROM_READ=5\n"
    "EEPROM_WRITE=6\n"
    "VERSION_READ=7\n"
    "VERSION_WRITE=8\n";

inline IniDocument Doc(const std::string& utf8) {
  IniDocument d;
  d.LoadFromUtf8(utf8);
  return d;
}

// Writes a ".bin" container with the given header around `utf8Body`.
inline void WriteBin(const std::string& path, DescHeader h, const std::string& utf8Body = kSettings) {
  WriteFileAtomic(path, EncodeDescription(h, Utf8ToCp1251(utf8Body)));
}

inline DescHeader Header(int32_t minV, int32_t maxV, int32_t addr = 1, int32_t op = 7) {
  DescHeader h;
  h.MinVersion = minV;
  h.MaxVersion = maxV;
  h.versionAddr = addr;
  h.versionOp = op;
  return h;
}

}  // namespace qdm::test
