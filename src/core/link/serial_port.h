// The one serial port of the program, on POSIX termios.
//
// Ports are numbered 1 to 4 as on the unit's service documentation; each number
// maps to a device path (options PORT1..PORT4, e.g. /dev/ttyUSB0). A run started
// with --port PATH uses that single device for every number. The line is set to
// raw 8 data bits, no parity, two stop bits; every rate of kBaudRates opens
// (through the Linux arbitrary-rate interface where no B-constant exists).
//
// ReadCom waits with poll() for the wanted count or the answer time-out and
// then takes everything queued (FIONREAD); it never spins or sleeps.
// Modem-line requests that a pseudo-terminal refuses (ENOTTY) are ignored.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qdm {

inline constexpr std::array<int32_t, 15> kBaudRates = {
    110, 300, 600, 1200, 2400, 4800, 9600, 14400, 19200, 38400, 56000, 57600, 115200, 128000,
    256000};

bool IsSupportedBaudRate(int32_t baud);

// Fills `t` for raw 8N2 at `baud` (keeps nothing of the old settings but what
// the driver needs); false for a rate outside kBaudRates. For rates without a
// B-constant the speed is set later by SetArbitraryBaud (termios2).
bool MakeTermios(int32_t baud, termios& t);

struct PortConfig {
  std::array<std::string, 4> devicePaths;  // device of port numbers 1..4
  std::string overridePath;                // --port PATH: used for every port number
  bool overlapped = true;                  // OVERLAP: kept for the options; I/O is the same
  int32_t waitAnswerMs = 2000;             // WAIT_COM_ANSWER
};

class SerialPort {
 public:
  SerialPort() = default;
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  PortConfig& Config() { return config_; }
  const PortConfig& Config() const { return config_; }

  // Port number 1..4; anything else fails without touching a device.
  bool OpenComPort(int port, int32_t baud);
  // Opens a device path directly (what OpenComPort does after mapping the number).
  bool OpenDevice(const std::string& path, int32_t baud);
  void CloseComPort();
  bool PortOpened() const { return fd_ >= 0; }
  // Device path of a port number under the current config ("" when out of range).
  std::string DevicePath(int port) const;

  int32_t WriteCom(const void* buffer, size_t capacity, size_t count);
  int32_t ReadCom(void* buffer, size_t capacity, size_t wanted);
  void PurgeCom();
  void PurgeTx();
  void PurgeRx();
  void SetDTR();
  void ClrRTS();

  // Why the last open failed, for the user ("нет доступа к /dev/ttyUSB0 ..."),
  // empty after a successful open.
  const std::string& LastError() const { return lastError_; }
  const std::string& DeviceName() const { return device_; }

 private:
  PortConfig config_;
  int fd_ = -1;
  std::string device_;
  std::string lastError_;
  termios saved_{};
  bool haveSaved_ = false;
};

}  // namespace qdm
