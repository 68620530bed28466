// The serial devices present on this computer, for the user to pick from
// instead of guessing a device path.
//
// ListSerialDevices reads a device tree below `root` ("/" for the system; a
// test gives a folder laid out the same way):
//   dev/serial/by-id/NAME   the links udev makes for USB adapters; NAME
//                           carries the adapter's maker, model and serial
//                           ("usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0").
//                           The link is what gets opened: it stays the same
//                           adapter whichever ttyUSB number it got today.
//   dev/ttyUSB*, dev/ttyACM*  USB adapters without such a link.
//   dev/ttyS*               built-in ports, only those the kernel found a
//                           UART behind (sys/class/tty/ttySN/type not 0):
//                           every computer has the nodes ttyS0..ttyS31.
// The order is: by-id links in name order, then ttyUSB, ttyACM and ttyS by
// number. A device reached by a by-id link is not listed again.
#pragma once

#include <string>
#include <vector>

namespace qdm {

struct SerialDevice {
  std::string path;     // what to open: "/dev/serial/by-id/usb-...", "/dev/ttyS0"
  std::string device;   // the kernel's device below /dev: "ttyUSB0", "pts/3"
  std::string adapter;  // "FTDI FT232R USB UART A50285BI"; empty for a device without a by-id link

  // "FTDI FT232R USB UART A50285BI (ttyUSB0)", or "ttyS0".
  std::string Caption() const;
};

// The adapter's name in a by-id link name: "usb-" and the interface suffix
// ("-if00-port0") taken off, "_" read as a space.
std::string AdapterNameOfById(const std::string& byIdName);

// The devices present under `root` (see the header comment). Paths lie in
// that tree: "/dev/..." for the system's, "ROOT/dev/..." for a test's.
std::vector<SerialDevice> ListSerialDevices(const std::string& root = "/");

}  // namespace qdm
