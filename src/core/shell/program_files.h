// The program folder and the program's own INI "qdm_gph.ini" (the user's
// meters, gauges, calculated parameters, graph and statistics set-ups, help
// items), which stays open for the whole run.
#pragma once

#include <string>

#include "util/ini_document.h"

namespace qdm {

inline constexpr const char* kProgramIniName = "qdm_gph.ini";

struct ProgramFiles {
  std::string dir;  // description files, qdm_gph.ini, Protocol.lst (ends in '/')
  IniDocument ini;  // "qdm_gph.ini"
};

}  // namespace qdm
