// The simulated unit's side of the frame protocol, with fault injection, and
// the loop that serves it on a pseudo-terminal.
//
// Design: FrameAssembler cuts the received byte stream into 5-byte requests
// (a pause on the line starts a new frame, as a unit's receiver resynchronises
// on idle time). SimServer turns one request into the bytes to send back and
// one log line; it knows the faults but no I/O, so tests can drive it directly.
// Serve() owns the pseudo-terminal: it prints the device path (and makes the
// --link symlink), then answers requests until a signal or the time limit.
//
// Requests are numbered from 1 in order of arrival; every received frame
// counts, answered or not. The fault counters all use that number; the chance
// faults (--drop-percent, --bad-crc-percent) draw from a generator of their
// own seeded by --seed, so a run is repeatable.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "unit_model.h"

namespace qdm::sim {

struct SimOptions {
  int delayMs = 0;          // --delay: answer this long after the request
  int dropEvery = 0;        // --drop-every N: request N, 2N, ... is handled but not answered
  int badCrcEvery = 0;      // --bad-crc-every N: request N, 2N, ... gets a wrong checksum
  int dropPercent = 0;      // --drop-percent P: each answer is lost with chance P %
  int badCrcPercent = 0;    // --bad-crc-percent P: each answer is corrupted with chance P %
  bool echo = false;        // --echo: the request's bytes go back before the answer
  int noise = 0;            // --noise N: N random bytes before the answer
  int silenceAfter = -1;    // --silence-after N: requests after the Nth are not even received
  int silenceFor = -1;      // --silence-for M: ...for M requests (-1: for good)
  std::optional<uint16_t> version;  // --version V
  // --drop-at OP:ADDR: requests with this op-code and address byte are handled
  // but never answered (a unit that cannot confirm that one word).
  std::vector<std::pair<uint8_t, uint8_t>> dropAt;
  // --mute-at OP:ADDR: requests with this op-code and address byte are not
  // even received (the word is neither read nor written).
  std::vector<std::pair<uint8_t, uint8_t>> muteAt;
  // --forget-at OP:ADDR: a write with this op-code and address byte is
  // answered as if stored, but the word keeps its old value (a FLASH cell
  // that does not take the write).
  std::vector<std::pair<uint8_t, uint8_t>> forgetAt;
  uint32_t seed = 1;        // --seed: noise bytes and noise generators
};

class FrameAssembler {
 public:
  // Bytes further apart than this belong to different frames.
  static constexpr double kGapSeconds = 0.05;
  // Feeds one received byte at time `t`; returns a frame when five are complete.
  std::optional<std::array<uint8_t, 5>> Feed(uint8_t byte, double t);

 private:
  std::array<uint8_t, 5> buf_{};
  size_t count_ = 0;
  double last_ = -1e9;
};

class SimServer {
 public:
  SimServer(UnitModel& model, const SimOptions& options);

  struct Reply {
    std::vector<uint8_t> bytes;  // empty: the unit stays silent
    std::string log;             // e.g. "R op=1 addr=16 data=0 -> 100"
  };
  // Handles one request frame received `t` seconds after start.
  Reply Handle(const std::array<uint8_t, 5>& request, double t);
  uint64_t Requests() const { return requests_; }

 private:
  bool Every(int n) const { return n > 0 && requests_ % static_cast<uint64_t>(n) == 0; }
  bool Silent() const;
  static bool Listed(const std::vector<std::pair<uint8_t, uint8_t>>& list, uint8_t op,
                     uint8_t addr);

  UnitModel& model_;
  SimOptions options_;
  std::mt19937 rng_;
  std::mt19937 faultRng_;  // chance faults, apart from the noise bytes
  uint64_t requests_ = 0;

  bool Chance(int percent);
};

struct ServeOptions {
  std::string linkPath;    // symlink to the device ("" for none)
  std::string logPath;     // one line per request ("" for none)
  double timeLimit = -1;   // seconds; below 0: none
};

// Serves until SIGINT/SIGTERM or the time limit; the exit code of the tool.
int Serve(UnitModel& model, const SimOptions& options, const ServeOptions& serve);

}  // namespace qdm::sim
