#include "link/frame_protocol.h"

#include <algorithm>

namespace qdm {

namespace {

uint8_t FrameSum(const uint8_t* b) { return static_cast<uint8_t>(b[0] + b[1] + b[2] + b[3]); }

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

bool FrameProtocol::Exchange(int32_t opCode, int32_t address, uint16_t data) {
  if (opCode < 0) return false;  // an operation the description does not define
  ++exchanges_;
  // Late bytes of an earlier exchange must not pass for this answer.
  port_.PurgeCom();
  auto request = MakeRequest(opCode, address, data);
  port_.WriteCom(request.data(), request.size(), request.size());

  int32_t n = port_.ReadCom(answer_.data(), answer_.size() - 1, 5);
  if (n < 5) return false;
  // The answer is the last five bytes; anything before them (an echo of the
  // request, line noise, the tail of an earlier answer) is dropped.
  std::copy_n(answer_.begin() + (n - 5), 5, answer_.begin());
  std::fill(answer_.begin() + 6, answer_.end(), uint8_t{0});
  return FrameChecksumOk(answer_.data());
}

bool FrameProtocol::ReadVersionWord(int32_t versionOp, int32_t versionAddr, int32_t* unitVersion) {
  if (!Exchange(versionOp, versionAddr, 0)) return false;
  if (unitVersion != nullptr) *unitVersion = AnswerWord();
  return true;
}

}  // namespace qdm
