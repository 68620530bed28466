// The serial devices present, read from a device tree laid out as "/".
#include "link/serial_devices.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "temp_dir.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

// The bus prefix up to the first dash and everything from "-if" on are cut and underscores become
// spaces; inner dashes stay, as in "1a86 USB2.0-Serial", and a name with neither part comes back
// unchanged.
TEST(AdapterName, TheByIdNameWithoutBusAndInterface) {
  const struct {
    const char* byId;
    const char* adapter;
  } cases[] = {
      {"usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", "FTDI FT232R USB UART A50285BI"},
      {"usb-FTDI_USB-Serial_Cable_FT1234-if00-port0", "FTDI USB-Serial Cable FT1234"},
      {"usb-1a86_USB2.0-Serial-if00-port0", "1a86 USB2.0-Serial"},
      {"usb-Prolific_Technology_Inc._USB-Serial_Controller-if00-port0",
       "Prolific Technology Inc. USB-Serial Controller"},
      {"pci-Some_Card_7-if01", "Some Card 7"},
      {"plain", "plain"},
  };
  for (const auto& c : cases) EXPECT_EQ(AdapterNameOfById(c.byId), c.adapter) << c.byId;
}

class DeviceTree : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir / "dev/serial/by-id");
    fs::create_directories(dir / "dev/pts");
  }
  // Device nodes are empty plain files here, so only their names and sysfs entries are judged.
  void Node(const std::string& name) { dir.Write("dev/" + name, ""); }
  // A UART also gets sys/class/tty/<name>/type, whose content decides whether the node is listed.
  void Uart(const std::string& name, const char* type) {
    Node(name);
    fs::create_directories(dir / ("sys/class/tty/" + name));
    dir.Write("sys/class/tty/" + name + "/type", type);
  }
  // The link keeps its target as given, so "../../ttyUSB1" resolves relative to the by-id folder.
  void ById(const std::string& name, const std::string& target) {
    fs::create_symlink(target, dir / ("dev/serial/by-id/" + name));
  }
  std::vector<std::string> Captions() const {
    std::vector<std::string> out;
    for (const SerialDevice& d : ListSerialDevices(dir.Path())) out.push_back(d.Caption());
    return out;
  }

  test::TempDir dir;
};

// By-id adapters come first, then the ttyUSB, ttyACM and ttyS nodes, each family in number order
// so that 10 follows 2. ttyUSB1 appears only under its adapter; ttyS1 (type 0), ttyS2 (no sysfs
// entry), tty0, ttyUSBx and console are left out, and the link to the absent ttyUSB7 is dropped.
TEST_F(DeviceTree, AdaptersByNameFirstThenTheNodesByNumber) {
  for (const char* n : {"ttyUSB0", "ttyUSB1", "ttyUSB10", "ttyUSB2", "ttyACM0", "tty0", "ttyUSBx",
                        "console"})
    Node(n);
  Uart("ttyS0", "4\n");   // a 16550A
  Uart("ttyS1", "0\n");   // a node without a UART behind it
  Node("ttyS2");          // no such port known to the kernel
  Uart("ttyS10", "4\n");
  ById("usb-FTDI_USB-Serial_Cable_FT1234-if00-port0", "../../ttyUSB1");
  ById("usb-Gone_Adapter_1-if00-port0", "../../ttyUSB7");  // unplugged: the link is stale
  EXPECT_EQ(Captions(), (std::vector<std::string>{"FTDI USB-Serial Cable FT1234 (ttyUSB1)",
                                                  "ttyUSB0", "ttyUSB2", "ttyUSB10", "ttyACM0",
                                                  "ttyS0", "ttyS10"}));
  const std::vector<SerialDevice> devices = ListSerialDevices(dir.Path());
  EXPECT_EQ(devices[0].path, dir / "dev/serial/by-id/usb-FTDI_USB-Serial_Cable_FT1234-if00-port0")
      << "the adapter's own link is what gets opened";
  EXPECT_EQ(devices[0].device, "ttyUSB1");
  EXPECT_EQ(devices[1].path, dir / "dev/ttyUSB0");
  EXPECT_EQ(devices[1].adapter, "");
}

TEST_F(DeviceTree, ALinkOutsideTheTreeIsNamedByItsDevice) {
  Node("pts/3");
  // The target is an absolute path to dev/pts/3; the caption shows the target's last part, and the
  // pts node gets no entry of its own.
  ById("usb-Test_Adapter-if00-port0", dir / "dev/pts/3");
  const std::vector<SerialDevice> devices = ListSerialDevices(dir.Path());
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].Caption(), "Test Adapter (3)");
}

// A missing root and a root without a dev folder both give an empty list.
TEST(DeviceTreeMissing, NoTreeGivesNoDevices) {
  test::TempDir dir;
  EXPECT_TRUE(ListSerialDevices(dir / "nothing-here").empty());
  EXPECT_TRUE(ListSerialDevices(dir.Path()).empty());
}

}  // namespace
}  // namespace qdm
