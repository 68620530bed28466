// The 5-byte request / 5-byte answer exchange with the unit.
//
// Request: op-code, address (low 8 bits each), data word little-endian,
// additive checksum. Answer: the last five bytes received; bytes 2-3 are the
// data word, byte 4 the checksum of bytes 0-3. Everything before the last five
// bytes (an echo of the request, noise, the tail of an earlier answer) is
// dropped. A negative op-code means "operation not defined": no traffic.
#pragma once

#include <array>
#include <cstdint>

#include "link/serial_port.h"

namespace qdm {

// The request frame of an exchange (op-code and address cut to 8 bits).
std::array<uint8_t, 5> MakeRequest(int32_t opCode, int32_t address, uint16_t data);
// True when byte 4 of a 5-byte frame is the sum of bytes 0-3 modulo 256.
bool FrameChecksumOk(const uint8_t* frame);

class FrameProtocol {
 public:
  explicit FrameProtocol(SerialPort& port) : port_(port) {}

  // One exchange; true when an answer with a correct checksum arrived. After
  // any answer of five bytes or more, AnswerBuffer bytes 0-4 hold the last five
  // received and bytes 6-999 are zero (also when the checksum was wrong).
  bool Exchange(int32_t opCode, int32_t address, uint16_t data);
  // Exchange(versionOp, versionAddr, 0); on success *unitVersion := data word.
  bool ReadVersionWord(int32_t versionOp, int32_t versionAddr, int32_t* unitVersion);

  // The data word of the latest answer (AnswerBuffer bytes 2-3).
  uint16_t AnswerWord() const {
    return static_cast<uint16_t>(answer_[2] | (answer_[3] << 8));
  }
  const std::array<uint8_t, 1000>& AnswerBuffer() const { return answer_; }
  // Exchanges attempted so far (an undefined op-code attempts none).
  uint64_t ExchangeCount() const { return exchanges_; }

  SerialPort& Port() { return port_; }

 private:
  SerialPort& port_;
  std::array<uint8_t, 1000> answer_{};
  uint64_t exchanges_ = 0;
};

}  // namespace qdm
