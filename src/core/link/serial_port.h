// The one serial port of the program, on POSIX termios.
//
// Ports are numbered 1 to 4 as on the unit's service documentation; each number
// maps to a device path (options PORT1..PORT4, e.g. /dev/ttyUSB0). A run started
// with --port PATH uses that single device for every number. The line is set to
// raw 8 data bits, no parity, two stop bits; every rate of kBaudRates opens
// (through the Linux arbitrary-rate interface where no B-constant exists).
//
// ReadCom waits with poll() for the wanted count or the answer time-out and
// then takes everything queued (FIONREAD); it never spins or sleeps. poll() on
// a terminal is level-triggered, so a partial answer would wake it at once
// again and again; the line's VMIN is therefore kept at the wanted count
// (VTIME 0), which makes the terminal report "readable" only once that many
// bytes are queued. It is changed only when a caller wants another count, so a
// session of 5-byte answers sets it once.
// The device is locked with flock(LOCK_EX) while it is open: TIOCEXCL keeps
// other users' programs off the line, but not root's, and two programs talking
// to one unit at once take each other's answers. A second program (or a second
// SerialPort of this one) finds the lock held and fails with "занят другой
// программой"; the holder goes on undisturbed.
// Modem-line requests that a pseudo-terminal refuses (ENOTTY) are ignored, as
// the callers never look at their outcome. A closed peer (POLLHUP, EIO) is a
// unit that does not answer.
//
// OVERLAP: the Windows build chose between overlapped and plain I/O. Here both
// settings do the same non-blocking I/O with poll(); the option is kept only so
// that it survives in the settings and the options dialog.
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
// The termios speed constant of a rate (B19200, ...), or 0 when Linux has none
// (14400, 56000, 128000, 256000: those go through termios2/BOTHER).
speed_t BaudConstant(int32_t baud);
// Sets an arbitrary rate with TCSETS2/BOTHER (own source file: <asm/termbits.h>
// cannot share a translation unit with <termios.h>). False with errno set.
bool SetArbitraryBaud(int fd, int32_t baud);
// The output rate the driver holds for `fd`, in bits per second (any rate).
bool ReadLineBaud(int fd, int32_t* baud);
// The user's explanation of a failed open of `path` with `err` (an errno value).
std::string DescribeOpenError(int err, const std::string& path);

struct PortConfig {
  std::array<std::string, 4> devicePaths;  // device of port numbers 1..4
  std::string overridePath;                // --port PATH: used for every port number
  bool overlapped = true;                  // OVERLAP: kept for the options; I/O is the same
  int32_t waitAnswerMs = 2000;             // WAIT_COM_ANSWER
  // The device tree whose serial devices a search that found no unit on
  // ports 1..4 offers to the user (link/serial_devices.h): "/" in the
  // program, a fake tree in tests; empty: nothing is offered.
  std::string deviceRoot;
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
  // Reads and drops whatever arrives until the line has stayed quiet for
  // `quietMs`, giving up after `limitMs` in all. Returns the bytes dropped.
  int32_t DrainUntilQuiet(int quietMs, int limitMs);
  void PurgeCom();
  void PurgeTx();
  void PurgeRx();
  void SetDTR();
  void ClrRTS();

  // Why the last open failed, for the user ("нет доступа к /dev/ttyUSB0 ..."),
  // empty after a successful open.
  const std::string& LastError() const { return lastError_; }
  const std::string& DeviceName() const { return device_; }
  // Line rate of the open port (0 while closed).
  int32_t Baud() const { return baud_; }
  // Counts the successful opens, so that users of the line can tell a port
  // opened anew from the one they last used.
  uint64_t OpenCount() const { return opens_; }
  // The open descriptor, -1 while closed (tests and benchmarks inspect the line).
  int Handle() const { return fd_; }

 private:
  PortConfig config_;
  int fd_ = -1;
  std::string device_;
  std::string lastError_;
  termios saved_{};    // the line as we found it, restored on close
  termios applied_{};  // the line as we set it (VMIN follows ReadCom's wanted count)
  bool haveSaved_ = false;
  int32_t baud_ = 0;
  uint64_t opens_ = 0;

  // Sets VMIN (VTIME 0), so that poll() reports "readable" only once that many
  // bytes are queued.
  void SetMinBytes(size_t count);
};

}  // namespace qdm
