// qdm-cli: the configurator's core on the command line (service, production,
// and tests of the whole core against a unit or the simulator).
#include <string>
#include <vector>

#include "cli_commands.h"

int main(int argc, char** argv) {
  return qdm::cli::RunCli(std::vector<std::string>(argv + 1, argv + argc));
}
