// The port listing of qdm-cli: ports [--root FOLDER]. One line per serial
// device present: the path to give --port (or to a port number in the
// options), a tab, and its caption (the adapter's name and the device).
// --root reads another device tree laid out as "/" (link/serial_devices.h).
#include <ostream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_session.h"
#include "link/serial_devices.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

int Ports(CliSession& s, const std::vector<std::string>& args) {
  std::string root = "/";
  for (const std::string& a : args) {
    if (a.rfind("--root=", 0) == 0)
      root = a.substr(7);
    else
      throw EError("Лишний аргумент: " + a);
  }
  const std::vector<SerialDevice> devices = ListSerialDevices(root);
  if (devices.empty()) s.err() << "Последовательные порты не найдены\n";
  for (const SerialDevice& d : devices)
    s.out() << d.path << '\t' << TerminalText(d.Caption()) << '\n';
  return kExitOk;
}

}  // namespace

void RegisterPortCommands(CommandTable& t) {
  t.push_back({"ports", "ports [--root ПАПКА]",
               "последовательные порты компьютера: путь и название адаптера (через табуляцию)",
               Ports,
               {"--root="}});
}

}  // namespace qdm::cli
