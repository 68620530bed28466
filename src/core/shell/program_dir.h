// Where the program runs from, and what its command line asks for.
//
// The program folder holds the description files, "qdm_gph.ini",
// "Protocol.lst" and the help files. It is the folder of the executable unless
// the command line (--dir FOLDER) or the environment (QDM_DIR) names another,
// so a build tree, an installed copy and a test can each point elsewhere. An
// installed program keeps them apart from its executables: the program folder
// is then its data folder (<prefix>/share/qdm-config beside <prefix>/bin).
// Every folder handed out here ends in '/', so callers append file names.
#pragma once

#include <string>
#include <vector>

namespace qdm {

// `dirOption` (from --dir) wins, then $QDM_DIR, then the program folder of
// the executable's folder.
std::string ResolveProgramDir(const std::string& dirOption = {});
// The program folder of executables in `exeDir`: the installation's data
// folder when there is one (kDataDirFromBin, relative to `exeDir`), else
// `exeDir` itself (a build tree).
std::string ProgramDirOfExecutable(const std::string& exeDir);
// Where an installation puts the data folder, seen from its executables.
extern const char* const kDataDirFromBin;
// The folder of the running executable (from /proc/self/exe), ending in '/'.
std::string ExecutableDir();
// `dir` with a '/' appended when it does not end in one ("" stays "").
std::string WithTrailingSlash(std::string dir);
// The current working directory, ending in '/'.
std::string CurrentDir();

struct CommandLine {
  std::string dir;                   // --dir FOLDER (or --dir=FOLDER)
  std::string port;                  // --port PATH (or --port=PATH)
  std::string trace;                 // --trace FILE (or --trace=FILE): the exchange trace
  bool connect = false;              // the first plain argument is "CONNECT" in any case
  std::vector<std::string> plain;    // arguments that are not options, in order
  std::vector<std::string> unknown;  // options this parser does not know
  std::string error;                 // an option without its value
};

// Reads --dir, --port and --trace; everything else starting with "-" goes to `unknown`
// (toolkits add their own options), everything else to `plain`.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

}  // namespace qdm
