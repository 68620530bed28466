#include "link/frame_protocol.h"

#include <algorithm>
#include <chrono>

namespace qdm {

namespace {

uint8_t FrameSum(const uint8_t* b) { return static_cast<uint8_t>(b[0] + b[1] + b[2] + b[3]); }

// Bits of one character on the line: start, 8 data, 2 stop.
constexpr int kBitsPerChar = 11;
// How late an adapter may hand over bytes that are already on the line (a
// USB-serial bridge collects them for up to 16 ms; the driver and the
// scheduler add their share).
constexpr int kDeliveryLatencyMs = 50;

}  // namespace

std::array<uint8_t, 5> MakeRequest(int32_t opCode, int32_t address, uint16_t data) {
  std::array<uint8_t, 5> f{};
  f[0] = static_cast<uint8_t>(opCode & 0xFF);
  f[1] = static_cast<uint8_t>(address & 0xFF);
  f[2] = static_cast<uint8_t>(data & 0xFF);
  f[3] = static_cast<uint8_t>(data >> 8);
  f[4] = FrameSum(f.data());
  return f;
}

bool FrameChecksumOk(const uint8_t* frame) { return FrameSum(frame) == frame[4]; }

int FrameProtocol::QuietMs() const {
  const int32_t baud = std::max<int32_t>(port_.Baud(), 1);
  const int64_t frameMs = (int64_t{5} * kBitsPerChar * 1000 + baud - 1) / baud;
  return static_cast<int>(std::min<int64_t>(frameMs + kDeliveryLatencyMs, 1 << 30));
}

bool FrameProtocol::Exchange(int32_t opCode, int32_t address, uint16_t data) {
  if (opCode < 0) return false;  // an operation the description does not define
  if (Attempt(opCode, address, data)) return true;
  if (!retry_ || singleAttemptDepth_ > 0 || !port_.PortOpened()) return false;
  ++retries_;
  return Attempt(opCode, address, data);
}

bool FrameProtocol::Attempt(int32_t opCode, int32_t address, uint16_t data) {
  ++exchanges_;
  if (unsoundOnOpen_ != 0 && unsoundOnOpen_ == port_.OpenCount()) {
    // The unit may still be answering the failed request: let it finish.
    const int wait = std::max(port_.Config().waitAnswerMs, 0);
    port_.DrainUntilQuiet(std::min(QuietMs(), wait), wait);
  }
  // Late bytes of an earlier exchange must not pass for this answer.
  port_.PurgeCom();
  auto request = MakeRequest(opCode, address, data);
  using Clock = std::chrono::steady_clock;
  Clock::time_point sentAt{};
  if (trace_) {
    trace_->Request(request.data(), request.size());
    sentAt = Clock::now();  // the write waits for the line: it counts
  }
  port_.WriteCom(request.data(), request.size(), request.size());
  int32_t n = port_.ReadCom(answer_.data(), answer_.size() - 1, 5);
  if (trace_) {
    trace_->Answer(answer_.data(), static_cast<size_t>(std::max(n, 0)),
                   Clock::now() - sentAt);
  }
  bool sound = false;
  if (n >= 5) {
    // The answer is the last five bytes; anything before them (an echo of the
    // request, line noise, the tail of an earlier answer) is dropped.
    std::copy_n(answer_.begin() + (n - 5), 5, answer_.begin());
    std::fill(answer_.begin() + 6, answer_.end(), uint8_t{0});
    sound = FrameChecksumOk(answer_.data());
  }
  unsoundOnOpen_ = sound || !port_.PortOpened() ? 0 : port_.OpenCount();
  return sound;
}

bool FrameProtocol::ReadVersionWord(int32_t versionOp, int32_t versionAddr, int32_t* unitVersion) {
  if (!Exchange(versionOp, versionAddr, 0)) return false;
  if (unitVersion != nullptr) *unitVersion = AnswerWord();
  return true;
}

}  // namespace qdm
