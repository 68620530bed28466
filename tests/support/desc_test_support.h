// Small fixtures shared by the description tests: helpers that write
// description files (the prompt, keyboard, recording views and temporary
// folder come from tests/support).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/context.h"
#include "shell/user_prompt.h"
#include "description/desc_container.h"
#include "description/param_views.h"
#include "description/display_control.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"
#include "demo_unit.h"
#include "fake_shell.h"
#include "fake_views.h"
#include "temp_dir.h"

namespace qdm::test {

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
