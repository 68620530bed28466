/*
 * Lists the serial devices under a root, which is "/" normally or a prepared tree. Links in
 * dev/serial/by-id come first, sorted by name and captioned with an adapter name taken from the
 * link name. Then come the ttyUSB, ttyACM and ttyS nodes that no link reaches, sorted by kind and
 * then number. A ttyS node is listed only when the kernel reports a UART behind it. A missing
 * directory gives no entries rather than an error.
 */
#include "link/serial_devices.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <system_error>

namespace qdm {

namespace fs = std::filesystem;

namespace {

bool StartsWith(const std::string& s, const std::string& prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// The number after `prefix` in "ttyUSB12"; -1 when the rest is not all digits.
long NumberAfter(const std::string& name, const std::string& prefix) {
  if (!StartsWith(name, prefix) || name.size() == prefix.size()) return -1;
  const std::string digits = name.substr(prefix.size());
  // Allowing at most six digits keeps the number within long. "ttyUSB0" checked against the prefix
  // "ttyS" leaves "USB0" and gives -1.
  if (digits.find_first_not_of("0123456789") != std::string::npos || digits.size() > 6) return -1;
  return std::strtol(digits.c_str(), nullptr, 10);
}

// The device below /dev that a by-id link leads to ("ttyUSB0", "pts/3"), or
// "" when the link leads nowhere.
std::string LinkTarget(const fs::path& root, const fs::path& link) {
  std::error_code ec;
  const fs::path target = fs::read_symlink(link, ec);
  if (ec) return {};
  // A relative target is read inside the tree; an absolute one as the system
  // sees it (a test's link to a pseudo-terminal).
  const fs::path inTree =
      target.is_absolute() ? target : (link.parent_path() / target).lexically_normal();
  if (!fs::exists(inTree, ec)) return {};
  const fs::path system = target.is_absolute()
                              ? target.lexically_normal()
                              : fs::path("/") / inTree.lexically_relative(root);
  const std::string below = system.lexically_relative("/dev").string();
  // A device outside /dev is named by its file name alone.
  if (below.empty() || StartsWith(below, "..")) return system.filename().string();
  return below;
}

// Whether the kernel found a UART behind the built-in port `name`.
bool UartPresent(const fs::path& root, const std::string& name) {
  std::ifstream type(root / "sys/class/tty" / name / "type");
  long value = 0;
  // A missing file or a type of 0 means no UART.
  return static_cast<bool>(type >> value) && value != 0;
}

}  // namespace

std::string SerialDevice::Caption() const {
  // With an adapter the caption reads like "Maker Cable (ttyUSB0)"; without one it is the bare
  // device name.
  if (adapter.empty()) return device;
  return adapter + " (" + device + ")";
}

// Drops a leading bus prefix and everything from the last "-if", then turns underscores into
// spaces, so "usb-Maker_Cable_X1-if00-port0" becomes "Maker Cable X1". A "-if" at the very start
// is kept.
std::string AdapterNameOfById(const std::string& byIdName) {
  std::string name = byIdName;
  for (const char* bus : {"usb-", "pci-", "platform-"})
    if (StartsWith(name, bus)) {
      name = name.substr(std::string(bus).size());
      break;
    }
  if (const size_t at = name.rfind("-if"); at != std::string::npos && at > 0) name.resize(at);
  std::replace(name.begin(), name.end(), '_', ' ');
  return name;
}

std::vector<SerialDevice> ListSerialDevices(const std::string& root) {
  const fs::path base = fs::path(root.empty() ? "/" : root).lexically_normal();
  const fs::path dev = base / "dev";
  std::vector<SerialDevice> found;
  // The reached set keeps a bare node out of the list when a by-id link already stands for it.
  std::set<std::string> reached;  // devices a by-id link leads to

  std::error_code ec;
  std::vector<std::string> links;
  for (const auto& entry : fs::directory_iterator(dev / "serial/by-id", ec))
    links.push_back(entry.path().filename().string());
  std::sort(links.begin(), links.end());
  for (const std::string& name : links) {
    const std::string device = LinkTarget(base, dev / "serial/by-id" / name);
    if (device.empty()) continue;
    found.push_back({(dev / "serial/by-id" / name).string(), device, AdapterNameOfById(name)});
    reached.insert(device);
  }

  struct Numbered {
    int kind;
    long number;
    std::string name;
    bool operator<(const Numbered& o) const {
      // Numbers compare as numbers, so ttyUSB2 comes before ttyUSB10, and all ttyUSB nodes come
      // before ttyACM and ttyS.
      return kind != o.kind ? kind < o.kind : number < o.number;
    }
  };
  static const char* const kKinds[] = {"ttyUSB", "ttyACM", "ttyS"};
  std::vector<Numbered> nodes;
  for (const auto& entry : fs::directory_iterator(dev, ec)) {
    const std::string name = entry.path().filename().string();
    for (int kind = 0; kind < 3; ++kind) {
      const long number = NumberAfter(name, kKinds[kind]);
      if (number < 0 || reached.count(name)) continue;
      if (kind == 2 && !UartPresent(base, name)) continue;
      nodes.push_back({kind, number, name});
    }
  }
  std::sort(nodes.begin(), nodes.end());
  // Bare nodes have no adapter name, so their caption is the device name.
  for (const Numbered& n : nodes) found.push_back({(dev / n.name).string(), n.name, ""});
  return found;
}

}  // namespace qdm
