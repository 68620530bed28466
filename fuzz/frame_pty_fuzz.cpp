// Frames over a pseudo-terminal: the input is what the unit answers. The port
// opens the slave side of a pty as it would a serial device; a helper thread
// plays the unit on the master side and answers each request with the next
// part of the input, then the next exchange starts.
//
// Input: up to eight answers, each a two-byte little-endian header and its
// bytes. The header's low 11 bits are the answer's length (cut to what is
// left); bit 15 makes the unit hang up after that answer. An empty answer
// leaves the request unanswered, so that exchange waits out the (tiny)
// answer time. The first exchange reads the version word.
//
// The answer waits are 5 ms: an answer of five bytes or more arrives within
// it in practice, so a run is fast and decided by its input alone (each
// exchange starts only once the unit has sent its whole answer, and purges
// whatever is left of it).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "fuzz_support.h"
#include "link/frame_protocol.h"
#include "link/serial_port.h"

namespace {

using namespace qdm;
using Clock = std::chrono::steady_clock;

constexpr size_t kMaxExchanges = 8;
constexpr int kAnswerWaitMs = 5;
// How long the unit waits for a request before it gives up (never in a sound run).
constexpr int kRequestWaitMs = 2000;

struct UnitAnswer {
  std::string bytes;
  bool hangUp = false;
};

std::vector<UnitAnswer> ParseAnswers(std::string_view input) {
  std::vector<UnitAnswer> answers;
  while (input.size() >= 2 && answers.size() < kMaxExchanges) {
    const auto header = static_cast<uint16_t>(static_cast<uint8_t>(input[0]) |
                                              (static_cast<uint8_t>(input[1]) << 8));
    input.remove_prefix(2);
    const size_t length = std::min<size_t>(header & 0x7FF, input.size());
    answers.push_back({std::string(input.substr(0, length)), (header & 0x8000) != 0});
    input.remove_prefix(length);
  }
  return answers;
}

int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::max<int64_t>(0, left.count()));
}

// Reads `count` bytes from `fd` within `waitMs`; false when they did not come.
bool ReadExactly(int fd, size_t count, int waitMs) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
  size_t got = 0;
  uint8_t buf[64];
  while (got < count) {
    const ssize_t n = read(fd, buf, std::min(sizeof buf, count - got));
    if (n > 0) {
      got += static_cast<size_t>(n);
      continue;
    }
    pollfd p{fd, POLLIN, 0};
    if (RemainingMs(deadline) == 0 || poll(&p, 1, RemainingMs(deadline)) <= 0) return false;
    if (p.revents & (POLLHUP | POLLERR | POLLNVAL)) return false;
  }
  return true;
}

void WriteAll(int fd, const std::string& bytes) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kRequestWaitMs);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    pollfd p{fd, POLLOUT, 0};
    if (RemainingMs(deadline) == 0 || poll(&p, 1, RemainingMs(deadline)) <= 0) return;
  }
}

// The pty, the port on its slave side and the unit on its master side.
class Line {
 public:
  Line() { Open(); }
  ~Line() {
    port_.CloseComPort();
    CloseMaster();
  }

  FrameProtocol& Link() { return link_; }

  // Runs `exchange` once per answer while the unit answers on its thread.
  template <typename Exchange>
  void Run(const std::vector<UnitAnswer>& answers, Exchange exchange) {
    answered_ = 0;
    std::thread unit([&] { PlayUnit(answers); });
    for (size_t i = 0; i < answers.size(); ++i) {
      exchange(i);
      // The next exchange starts only once this answer is complete.
      std::unique_lock<std::mutex> lock(mutex_);
      done_.wait(lock, [&] { return answered_ > i; });
    }
    unit.join();
    if (master_ < 0) Reopen();  // the unit hung up: a fresh line for the next run
  }

 private:
  void Open() {
    int slave = -1;
    char name[256] = {};
    if (openpty(&master_, &slave, name, nullptr, nullptr) != 0) std::abort();
    close(slave);  // the port opens its own descriptor of the slave side
    fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
    port_.Config().waitAnswerMs = kAnswerWaitMs;
    if (!port_.OpenDevice(name, 19200)) std::abort();
  }
  void Reopen() {
    port_.CloseComPort();
    Open();
  }
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

  void PlayUnit(const std::vector<UnitAnswer>& answers) {
    for (size_t i = 0; i < answers.size(); ++i) {
      if (master_ >= 0 && ReadExactly(master_, 5, kRequestWaitMs)) {
        WriteAll(master_, answers[i].bytes);
        if (answers[i].hangUp) CloseMaster();
      }
      std::lock_guard<std::mutex> lock(mutex_);
      answered_ = i + 1;
      done_.notify_one();
    }
  }

  int master_ = -1;
  SerialPort port_;
  FrameProtocol link_{port_};
  std::mutex mutex_;
  std::condition_variable done_;
  size_t answered_ = 0;
};

Line& TheLine() {
  static Line line;
  return line;
}

// What an exchange promises about the answer buffer, whatever arrived.
void RequireSoundBuffer(const FrameProtocol& link, bool ok) {
  const auto& buf = link.AnswerBuffer();
  if (ok) fuzz::Require(FrameChecksumOk(buf.data()), "an answer with a bad checksum was taken");
  if (ok) {
    fuzz::Require(std::all_of(buf.begin() + 6, buf.end(), [](uint8_t b) { return b == 0; }),
                  "bytes after the answer were left in the buffer");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<UnitAnswer> answers = ParseAnswers(fuzz::AsText(data, size));
  if (answers.empty()) return 0;
  Line& line = TheLine();
  FrameProtocol& link = line.Link();
  line.Run(answers, [&](size_t i) {
    if (i == 0) {
      int32_t version = -1;
      const bool ok = link.ReadVersionWord(7, 1, &version);
      RequireSoundBuffer(link, ok);
      if (ok) fuzz::Require(version == link.AnswerWord(), "the version is not the answer's word");
    } else {
      const bool ok = link.Exchange(static_cast<int32_t>(i), static_cast<int32_t>(16 + i),
                                    static_cast<uint16_t>(0x1234 * i));
      RequireSoundBuffer(link, ok);
    }
  });
  return 0;
}
