// A bare pseudo-terminal for byte-level tests of the port and the exchange:
// the code under test opens Path() (the slave side) like a serial device, the
// test plays the unit on the master side. Respond() answers one request from a
// helper thread, because an exchange purges the line before it sends and so
// throws away anything queued in advance.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace qdm::test {

class PtyPair {
 public:
  using Bytes = std::vector<uint8_t>;

  PtyPair() {
    char name[256] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) return;
    path_ = name;
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
  }
  ~PtyPair() {
    JoinResponder();
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool Ok() const { return !path_.empty(); }
  const std::string& Path() const { return path_; }
  // The test's own descriptor of the slave side (to look at the line settings).
  int Slave() const { return slave_; }
  int Master() const { return master_; }

  // Puts bytes on the line towards the code under test.
  void Send(const Bytes& bytes) const {
    if (!bytes.empty()) (void)!write(master_, bytes.data(), bytes.size());
  }

  // Reads what the code under test sent, until `count` bytes or the timeout.
  Bytes Receive(size_t count, int timeoutMs = 3000) const {
    Bytes got;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (got.size() < count) {
      uint8_t buf[256];
      ssize_t n = read(master_, buf, std::min(sizeof buf, count - got.size()));
      if (n > 0) {
        got.insert(got.end(), buf, buf + n);
        continue;
      }
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd p{master_, POLLIN, 0};
      if (poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    }
    return got;
  }

  // Waits until `count` bytes are queued towards the code under test.
  bool WaitQueued(int count, int timeoutMs = 3000) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
      int avail = 0;
      ioctl(slave_, FIONREAD, &avail);
      if (avail >= count) return true;
      auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                               std::chrono::steady_clock::now());
      if (left.count() <= 0) return false;
      pollfd p{slave_, POLLIN, 0};
      poll(&p, 1, static_cast<int>(left.count()));
    }
  }

  // On a helper thread: waits for one request of `requestSize` bytes, keeps
  // it in Request(), then sends `reply` (nothing for an empty reply).
  void Respond(Bytes reply, size_t requestSize = 5) {
    JoinResponder();
    responder_ = std::thread([this, reply = std::move(reply), requestSize] {
      request_ = Receive(requestSize);
      if (request_.size() == requestSize) Send(reply);
    });
  }
  // The request the responder saw (joins it first).
  const Bytes& Request() {
    JoinResponder();
    return request_;
  }

  // A peer that goes away: the code under test sees a hang-up.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

 private:
  void JoinResponder() {
    if (responder_.joinable()) responder_.join();
  }

  int master_ = -1;
  int slave_ = -1;
  std::string path_;
  std::thread responder_;
  Bytes request_;
};

}  // namespace qdm::test
