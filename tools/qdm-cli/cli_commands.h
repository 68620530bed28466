// The commands of qdm-cli as a table: name, usage line, one line of help and
// the handler. The core commands are registered here; the calibration image
// commands (save-image, load-image) register themselves from
// calib_commands.cpp through RegisterCalibCommands.
//
// A handler returns the exit status (0 only on success) and may throw: the
// runner prints the error's text on stderr and exits with 1; a refused
// question or choice (EAbort) exits with 1 after the prompt said why.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace qdm::cli {

class CliSession;

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

struct CliCommand {
  std::string name;
  std::string usage;  // e.g. "get NAME..."
  std::string help;   // one line
  std::function<int(CliSession&, const std::vector<std::string>& args)> run;
  // Options of this command alone ("--name=" takes a value, "--generate" is a
  // flag); they reach `run` among the arguments as "--name=VALUE", "--generate".
  std::vector<std::string> ownOptions = {};
};
using CommandTable = std::vector<CliCommand>;

void RegisterCoreCommands(CommandTable& table);
// Defined in calib_commands.cpp.
void RegisterCalibCommands(CommandTable& table);
// Defined in service_command.cpp.
void RegisterServiceCommands(CommandTable& table);

// Defined in backup_commands.cpp.
void RegisterBackupCommands(CommandTable& table);

// Defined in gph_command.cpp.
void RegisterGraphCommands(CommandTable& table);
// Defined in ports_command.cpp.
void RegisterPortCommands(CommandTable& table);

// The whole table in the order of --help.
CommandTable AllCommands();

// Reads the live values the way a polling tick does: every readable meters
// parameter, then every calculated one. False when a meters read failed.
bool ReadLiveValues(CliSession& session);

// The tool's entry: parses, runs one command, returns the exit status.
int RunCli(const std::vector<std::string>& argv);

}  // namespace qdm::cli
