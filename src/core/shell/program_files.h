// The program folder and the program's own INI "qdm_gph.ini" (the user's
// meters, gauges, calculated parameters, graph and statistics set-ups, help
// items), which stays open for the whole run.
//
// The program folder holds what comes with the program: the description
// files and the user guide. Where the program may write into it (a build tree,
// a copy in the user's home) it also holds what the program writes:
// "qdm_gph.ini" and "Protocol.lst". A program installed for the whole system
// cannot write there; it writes into the user's data folder instead
// (`userDir`), and looks for description files there first, then in the
// program folder, so an engineer adds a unit's description without
// administrator rights. shell/program_folders.h decides which case holds.
#pragma once

#include <string>
#include <vector>

#include "util/ini_document.h"

namespace qdm {

inline constexpr const char* kProgramIniName = "qdm_gph.ini";

struct ProgramFiles {
  // Description files and help; the files written too while userDir is empty.
  std::string dir;
  // The user's folder for the files written and descriptions of the user's
  // own; empty: `dir` serves. Both end in '/'.
  std::string userDir;
  IniDocument ini;  // "qdm_gph.ini"

  // The folder of "qdm_gph.ini" and "Protocol.lst".
  const std::string& WriteDir() const { return userDir.empty() ? dir : userDir; }
  // The folders searched for description files, the first one winning a name
  // both hold.
  std::vector<std::string> DescriptionDirs() const {
    if (userDir.empty() || userDir == dir) return {dir};
    return {userDir, dir};
  }
};

}  // namespace qdm
