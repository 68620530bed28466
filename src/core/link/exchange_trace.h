// The exchange trace: every request and answer of the link, as text lines a
// service engineer can send to support.
//
// FrameProtocol holds a pointer to an ExchangeTrace; with none (the default)
// an exchange only tests that pointer, so the link runs as fast untraced as it
// always did. With one, each attempt (a retry is an attempt of its own) gives
// two lines, flushed at once so a trace survives a program that is killed:
//
//   2026-12-13 04:10:00.123456 > 03 02 00 00 05
//   2026-12-13 04:10:00.125012 < 03 02 11 00 16 | сумма верна | ждали 1.556 мс
//
// ">" is the request as sent, "<" every byte received for it (an echo or noise
// before the answer included), then the checksum verdict of the last five
// bytes and the time from the start of the write to the end of the read.
// Port opens and closes are noted on lines starting with "#".
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qdm {

enum class TraceVerdict { Sound, BadChecksum, Short, NoAnswer };

// The verdict's text in a trace line.
const char* TraceVerdictText(TraceVerdict verdict);
// "03 02 00 00 05": bytes in upper-case hex, one space between them.
std::string HexBytes(const uint8_t* bytes, size_t count);
// The verdict of `received` bytes (the answer is the last five).
TraceVerdict VerdictOf(const uint8_t* received, size_t count);

class ExchangeTrace {
 public:
  ExchangeTrace() = default;
  ~ExchangeTrace();
  ExchangeTrace(const ExchangeTrace&) = delete;
  ExchangeTrace& operator=(const ExchangeTrace&) = delete;

  // Creates or empties `path` and writes the heading; false with the reason
  // in `error` when the file cannot be written.
  bool Open(const std::string& path, const std::string& heading, std::string* error);
  bool IsOpen() const { return file_ != nullptr; }
  const std::string& Path() const { return path_; }

  // One attempt: the request as it goes out, then the bytes received for it
  // and the time waited for them.
  void Request(const uint8_t* request, size_t size);
  void Answer(const uint8_t* received, size_t size, std::chrono::steady_clock::duration waited);
  // A line "# text" (port opened, closed).
  void Note(const std::string& text);

 private:
  std::FILE* file_ = nullptr;
  std::string path_;

  void Line(const std::string& text);
};

}  // namespace qdm
