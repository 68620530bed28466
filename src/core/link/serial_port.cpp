#include "link/serial_port.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

namespace qdm {

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, rounded up so that a wait never ends
// before the deadline because of truncation.
int RemainingMs(Clock::time_point deadline) {
  auto left = deadline - Clock::now();
  if (left <= Clock::duration::zero()) return 0;
  auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return static_cast<int>(std::min<long long>(ms, 1 << 30));
}

int QueuedBytes(int fd) {
  int avail = 0;
  if (ioctl(fd, FIONREAD, &avail) != 0 || avail < 0) return 0;
  return avail;
}

}  // namespace

bool IsSupportedBaudRate(int32_t baud) {
  return std::find(kBaudRates.begin(), kBaudRates.end(), baud) != kBaudRates.end();
}

speed_t BaudConstant(int32_t baud) {
  switch (baud) {
    case 110: return B110;
    case 300: return B300;
    case 600: return B600;
    case 1200: return B1200;
    case 2400: return B2400;
    case 4800: return B4800;
    case 9600: return B9600;
    case 19200: return B19200;
    case 38400: return B38400;
    case 57600: return B57600;
    case 115200: return B115200;
    default: return 0;
  }
}

bool MakeTermios(int32_t baud, termios& t) {
  if (!IsSupportedBaudRate(baud)) return false;
  // Raw bytes both ways: the frames are binary, so no character may be
  // translated, swallowed as a control character, echoed or held for a line.
  t.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                      IXON | IXOFF | IXANY | INPCK);
  t.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  t.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHOE | ECHOK | ECHONL | ICANON | ISIG | IEXTEN);
  // 8 data bits, no parity, two stop bits. Hardware flow control is off: the
  // adapter is driven by DTR on / RTS off for the whole session, which an
  // RTS/CTS handshake would undo.
  t.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB | PARODD | CMSPAR | CRTSCTS);
  t.c_cflag |= CS8 | CSTOPB | CREAD | CLOCAL;
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  if (speed_t s = BaudConstant(baud); s != 0) {
    cfsetispeed(&t, s);
    cfsetospeed(&t, s);
  }
  return true;
}

std::string DescribeOpenError(int err, const std::string& path) {
  switch (err) {
    case EACCES:
    case EPERM:
      return "Нет доступа к " + path + " (нужна группа dialout)";
    case ENOENT:
    case ENXIO:
    case ENODEV:
      return "Нет устройства " + path;
    case EBUSY:
      return path + ": порт занят другой программой";
    case ENOTTY:
      return path + " не является последовательным портом";
    default:
      return path + ": " + std::strerror(err);
  }
}

SerialPort::~SerialPort() { CloseComPort(); }

std::string SerialPort::DevicePath(int port) const {
  if (port < 1 || port > 4) return {};
  if (!config_.overridePath.empty()) return config_.overridePath;
  return config_.devicePaths[static_cast<size_t>(port - 1)];
}

bool SerialPort::OpenComPort(int port, int32_t baud) {
  if (port < 1 || port > 4) {
    lastError_ = "Нет порта COM" + std::to_string(port) + " (допустимы номера 1-4)";
    return false;
  }
  std::string path = DevicePath(port);
  if (path.empty()) {
    lastError_ = "Для порта COM" + std::to_string(port) + " не задано устройство";
    return false;
  }
  return OpenDevice(path, baud);
}

bool SerialPort::OpenDevice(const std::string& path, int32_t baud) {
  // There is one port in the program: a new open replaces the old one.
  CloseComPort();
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    lastError_ = DescribeOpenError(errno, path);
    return false;
  }
  // Another program (root included) holding the line keeps it: nothing of its
  // settings is touched. The lock goes with the descriptor. A device that
  // cannot be locked at all is used as before.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    lastError_ = DescribeOpenError(EBUSY, path);
    return false;
  }
  auto fail = [&](int err, bool restore) {
    lastError_ = DescribeOpenError(err, path);
    if (restore) tcsetattr(fd, TCSANOW, &saved_);
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    return false;
  };
  // Keep other users' programs off the line as well (a second open then fails
  // with EBUSY, which DescribeOpenError explains).
  ioctl(fd, TIOCEXCL);
  if (tcgetattr(fd, &saved_) != 0) return fail(errno, false);
  if (!IsSupportedBaudRate(baud)) {
    lastError_ = "Скорость " + std::to_string(baud) + " бит/с не поддерживается";
    ioctl(fd, TIOCNXCL);
    ::close(fd);
    return false;
  }
  termios t = saved_;
  MakeTermios(baud, t);
  if (tcsetattr(fd, TCSANOW, &t) != 0) return fail(errno, true);
  if (BaudConstant(baud) == 0 && !SetArbitraryBaud(fd, baud)) return fail(errno, true);
  // What the driver actually holds is the base for later VMIN changes.
  if (tcgetattr(fd, &applied_) != 0) applied_ = t;
  tcflush(fd, TCIOFLUSH);
  fd_ = fd;
  haveSaved_ = true;
  device_ = path;
  baud_ = baud;
  ++opens_;
  lastError_.clear();
  return true;
}

void SerialPort::CloseComPort() {
  if (fd_ < 0) return;
  PurgeCom();
  // Failures are of no interest here: the port is going away either way.
  if (haveSaved_) tcsetattr(fd_, TCSANOW, &saved_);
  ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
  haveSaved_ = false;
  device_.clear();
  baud_ = 0;
}

int32_t SerialPort::WriteCom(const void* buffer, size_t capacity, size_t count) {
  if (fd_ < 0 || count == 0 || buffer == nullptr) return 0;
  count = std::min(count, capacity);
  const auto* p = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  // The call returns once the driver has taken every byte. A line that takes
  // nothing for the answer time-out is as good as a silent unit.
  auto deadline = Clock::now() + std::chrono::milliseconds(std::max(config_.waitAnswerMs, 100));
  while (done < count) {
    ssize_t n = ::write(fd_, p + done, count - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) break;
    pollfd pfd{fd_, POLLOUT, 0};
    int r = poll(&pfd, 1, RemainingMs(deadline));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0 || (pfd.revents & (POLLERR | POLLHUP | POLLNVAL))) break;
  }
  return static_cast<int32_t>(done);
}

int32_t SerialPort::ReadCom(void* buffer, size_t capacity, size_t wanted) {
  if (fd_ < 0) return 0;
  const int waitMs = std::max(config_.waitAnswerMs, 0);
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);

  // Let poll() report "readable" only when the wanted count is there (VMIN
  // holds at most 255; callers want 5).
  SetMinBytes(wanted);

  size_t avail = static_cast<size_t>(QueuedBytes(fd_));
  while (avail < wanted && waitMs > 0) {
    int left = RemainingMs(deadline);
    if (left <= 0) break;
    pollfd pfd{fd_, POLLIN, 0};
    int r = poll(&pfd, 1, left);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;  // an error of the wait itself: take what is there
    }
    if (r == 0) {  // time-out
      avail = static_cast<size_t>(QueuedBytes(fd_));
      break;
    }
    avail = static_cast<size_t>(QueuedBytes(fd_));
    // A closed peer or a dead line answers nothing more; take what came.
    if (pfd.revents & (POLLHUP | POLLERR | POLLNVAL)) break;
  }
  if (avail == 0 || capacity == 0 || buffer == nullptr) return 0;

  auto* p = static_cast<uint8_t*>(buffer);
  const size_t take = std::min(avail, capacity);
  size_t got = 0;
  while (got < take) {
    ssize_t n = ::read(fd_, p + got, take - got);
    if (n > 0) {
      got += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EAGAIN (nothing more), EIO (peer gone) or end of file
    }
  }
  return static_cast<int32_t>(got);
}

void SerialPort::SetMinBytes(size_t count) {
  const auto vmin = static_cast<cc_t>(std::clamp<size_t>(count, 1, 255));
  if (applied_.c_cc[VMIN] == vmin && applied_.c_cc[VTIME] == 0) return;
  termios t = applied_;
  t.c_cc[VMIN] = vmin;
  t.c_cc[VTIME] = 0;
  if (tcsetattr(fd_, TCSANOW, &t) == 0) applied_ = t;
}

int32_t SerialPort::DrainUntilQuiet(int quietMs, int limitMs) {
  if (fd_ < 0) return 0;
  const auto limit = Clock::now() + std::chrono::milliseconds(std::max(limitMs, 0));
  SetMinBytes(1);  // every single byte ends the quiet time
  int32_t dropped = 0;
  uint8_t sink[256];
  for (;;) {
    const int wait = std::min(std::max(quietMs, 0), RemainingMs(limit));
    if (wait <= 0) break;
    pollfd pfd{fd_, POLLIN, 0};
    const int r = poll(&pfd, 1, wait);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;  // quiet for the whole time (or the wait itself failed)
    const ssize_t n = ::read(fd_, sink, sizeof sink);
    if (n > 0) {
      dropped += static_cast<int32_t>(n);
      continue;  // something arrived: the quiet time starts again
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    break;  // a closed peer sends nothing more
  }
  return dropped;
}

void SerialPort::PurgeCom() {
  if (fd_ < 0) return;
  PurgeTx();
  PurgeRx();
}

void SerialPort::PurgeTx() {
  if (fd_ >= 0) tcflush(fd_, TCOFLUSH);
}

void SerialPort::PurgeRx() {
  if (fd_ >= 0) tcflush(fd_, TCIFLUSH);
}

void SerialPort::SetDTR() {
  int bits = TIOCM_DTR;
  if (fd_ >= 0) ioctl(fd_, TIOCMBIS, &bits);  // a pseudo-terminal refuses: ignored
}

void SerialPort::ClrRTS() {
  int bits = TIOCM_RTS;
  if (fd_ >= 0) ioctl(fd_, TIOCMBIC, &bits);  // a pseudo-terminal refuses: ignored
}

}  // namespace qdm
