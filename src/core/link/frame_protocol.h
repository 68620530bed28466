// The 5-byte request / 5-byte answer exchange with the unit.
//
// Request: op-code, address (low 8 bits each), data word little-endian,
// additive checksum. Answer: the last five bytes received; bytes 2-3 are the
// data word, byte 4 the checksum of bytes 0-3. Everything before the last five
// bytes (an echo of the request, noise, the tail of an earlier answer) is
// dropped. A negative op-code means "operation not defined": no traffic.
//
// The frame carries nothing that ties an answer to its request. After an
// exchange that got no sound answer, the unit may still be sending, and that
// late answer would pass for the next one; so the next exchange first drops
// whatever arrives until the line has been quiet for QuietMs (bounded by the
// answer wait) and purges. A port opened since then starts clean.
//
// Retry: every read and write of the unit is idempotent, so an exchange whose
// answer was lost or corrupted is sent once more before it counts as failed,
// when SetRetry(true). Searching for the unit and identifying it keep their
// one-attempt timing: they run inside a SingleAttempt scope.
//
// Trace: with an ExchangeTrace set (link/exchange_trace.h), every attempt
// writes its request and answer there; without one, an attempt only tests
// the pointer.
#pragma once

#include <array>
#include <cstdint>

#include "link/exchange_trace.h"
#include "link/serial_port.h"

namespace qdm {

// The request frame of an exchange (op-code and address cut to 8 bits).
std::array<uint8_t, 5> MakeRequest(int32_t opCode, int32_t address, uint16_t data);
// True when byte 4 of a 5-byte frame is the sum of bytes 0-3 modulo 256.
bool FrameChecksumOk(const uint8_t* frame);

class FrameProtocol {
 public:
  explicit FrameProtocol(SerialPort& port) : port_(port) {}

  // Exchanges inside this scope are sent once, whatever SetRetry says.
  class SingleAttempt {
   public:
    explicit SingleAttempt(FrameProtocol& f) : f_(f) { ++f_.singleAttemptDepth_; }
    ~SingleAttempt() { --f_.singleAttemptDepth_; }
    SingleAttempt(const SingleAttempt&) = delete;
    SingleAttempt& operator=(const SingleAttempt&) = delete;

   private:
    FrameProtocol& f_;
  };

  // One exchange; true when an answer with a correct checksum arrived. After
  // any answer of five bytes or more, AnswerBuffer bytes 0-4 hold the last five
  // received and bytes 6-999 are zero (also when the checksum was wrong).
  // With retry on (and outside a SingleAttempt scope) a failed first attempt
  // is followed by a second one.
  bool Exchange(int32_t opCode, int32_t address, uint16_t data);

  void SetRetry(bool on) { retry_ = on; }
  bool Retry() const { return retry_; }
  // The quiet time before an exchange that follows a failed one: a 5-byte
  // frame on the line at the port's rate plus the delivery latency of a
  // serial adapter and its driver.
  int QuietMs() const;
  // Exchange(versionOp, versionAddr, 0); on success *unitVersion := data word.
  bool ReadVersionWord(int32_t versionOp, int32_t versionAddr, int32_t* unitVersion);

  // The data word of the latest answer (AnswerBuffer bytes 2-3).
  uint16_t AnswerWord() const {
    return static_cast<uint16_t>(answer_[2] | (answer_[3] << 8));
  }
  const std::array<uint8_t, 1000>& AnswerBuffer() const { return answer_; }
  // Requests sent so far, retries included (an undefined op-code sends none).
  uint64_t ExchangeCount() const { return exchanges_; }
  // Second attempts sent so far.
  uint64_t RetryCount() const { return retries_; }

  SerialPort& Port() { return port_; }

  // Every attempt from now on goes to `trace` (not owned; nullptr: none).
  void SetTrace(ExchangeTrace* trace) { trace_ = trace; }
  ExchangeTrace* Trace() const { return trace_; }

 private:
  SerialPort& port_;
  std::array<uint8_t, 1000> answer_{};
  uint64_t exchanges_ = 0;
  uint64_t retries_ = 0;
  bool retry_ = false;
  int singleAttemptDepth_ = 0;
  ExchangeTrace* trace_ = nullptr;
  // The open of the port whose last exchange got no sound answer (0: none).
  uint64_t unsoundOnOpen_ = 0;

  bool Attempt(int32_t opCode, int32_t address, uint16_t data);
};

}  // namespace qdm
