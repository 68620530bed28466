// Command line of qdm-cli: global options anywhere on the line, then a command
// and its arguments. Options take their value as the next argument or after
// "="; "--" ends the options (an expression may start with "-").
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace qdm::cli {

struct CliOptions {
  std::string dir;    // --dir FOLDER: program folder (description files, qdm_gph.ini)
  std::string port;   // --port PATH: the unit's device
  std::optional<int> baud;  // --baud N
  std::optional<int> wait;  // --wait MS: answer wait
  std::string file;   // --file FILE.qdm: file mode, no unit
  std::string pick;   // --pick NAME: answer of a choice (several description files)
  bool yes = false;     // --yes: questions are answered Yes
  bool expert = false;  // --expert: Ctrl+Shift+Alt held (".ini" descriptions, forbidden versions)
  bool verbose = false; // --verbose: state line changes on stderr
  bool help = false;    // --help
  std::optional<long> count;     // --count N (monitor)
  std::optional<int> interval;   // --interval MS (monitor)
  std::string csv;               // --csv FILE.csv (gph)
  std::string trace;             // --trace FILE: every exchange with the unit
  std::string command;
  std::vector<std::string> args;
};

// Fills `opt`; false with a message in `error` for an unknown option, a
// missing or malformed value. `commandOptions` are the commands' own options
// ("--name=" with a value, "--generate" without): they go, wherever they
// stand, after the command's arguments as "--name=VALUE" or "--generate".
bool ParseCliOptions(const std::vector<std::string>& argv, CliOptions& opt, std::string& error,
                     const std::vector<std::string>& commandOptions = {});

}  // namespace qdm::cli
