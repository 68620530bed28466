/*
 * Formats the exchange trace's lines and writes them to the trace file. Request and Answer each
 * give one time-stamped line, while Note and the heading lines of Open start with "#". Line writes
 * and flushes every one of them. VerdictOf judges an answer by the frame checksum rule, on the
 * last five bytes received.
 */
#include "link/exchange_trace.h"

#include <sys/time.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace qdm {

namespace {

// "2026-12-13 04:10:00.123456" in local time.
std::string Timestamp() {
  timeval tv{};
  ::gettimeofday(&tv, nullptr);
  tm local{};
  const time_t seconds = tv.tv_sec;
  ::localtime_r(&seconds, &local);
  char text[40];
  // strftime returns the length it wrote, so the microseconds go right after the seconds; tv_usec,
  // below one million, fits in six digits.
  const size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + n, sizeof text - n, ".%06ld", static_cast<long>(tv.tv_usec));
  return text;
}

}  // namespace

const char* TraceVerdictText(TraceVerdict verdict) {
  switch (verdict) {
    case TraceVerdict::Sound: return "сумма верна";
    case TraceVerdict::BadChecksum: return "сумма неверна";
    case TraceVerdict::Short: return "неполный ответ";
    case TraceVerdict::NoAnswer: return "нет ответа";
  }
  return "";
}

std::string HexBytes(const uint8_t* bytes, size_t count) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  // Each byte takes two digits plus a separating space, so count * 3 is one more than the text
  // needs.
  text.reserve(count * 3);
  for (size_t i = 0; i < count; ++i) {
    if (i) text += ' ';
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 0x0F];
  }
  return text;
}

TraceVerdict VerdictOf(const uint8_t* received, size_t count) {
  if (count == 0) return TraceVerdict::NoAnswer;
  // Fewer than five bytes cannot hold an answer. With more, only the last five are judged, so 7
  // bytes check bytes 2-5 against byte 6.
  if (count < 5) return TraceVerdict::Short;
  const uint8_t* a = received + (count - 5);
  const auto sum = static_cast<uint8_t>(a[0] + a[1] + a[2] + a[3]);
  return sum == a[4] ? TraceVerdict::Sound : TraceVerdict::BadChecksum;
}

ExchangeTrace::~ExchangeTrace() {
  if (file_) std::fclose(file_);
}

bool ExchangeTrace::Open(const std::string& path, const std::string& heading,
                         std::string* error) {
  // Reopening closes the earlier file first. A failed open leaves no file, so later lines are
  // dropped.
  if (file_) std::fclose(file_);
  file_ = std::fopen(path.c_str(), "we");
  if (!file_) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  path_ = path;
  Note(heading + ", начало " + Timestamp());
  Note("время > запрос; время < принятые байты | контрольная сумма | ожидание ответа");
  // Note has already written and flushed the heading, so a write error shows up here and the file
  // is closed again.
  if (std::ferror(file_)) {
    if (error) *error = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    return false;
  }
  return true;
}

void ExchangeTrace::Request(const uint8_t* request, size_t size) {
  if (file_) Line(Timestamp() + " > " + HexBytes(request, size));
}

void ExchangeTrace::Answer(const uint8_t* received, size_t size,
                           std::chrono::steady_clock::duration waited) {
  if (!file_) return;
  std::string line = Timestamp() + " <";
  // With no bytes the line is just the time and "<", followed by the verdict "нет ответа".
  if (size > 0) line += ' ' + HexBytes(received, size);
  char tail[48];
  std::snprintf(tail, sizeof tail, " | ждали %.3f мс",
                std::chrono::duration<double, std::milli>(waited).count());
  Line(line + " | " + TraceVerdictText(VerdictOf(received, size)) + tail);
}

void ExchangeTrace::Note(const std::string& text) { Line("# " + text); }

void ExchangeTrace::Line(const std::string& text) {
  if (!file_) return;
  std::fprintf(file_, "%s\n", text.c_str());
  std::fflush(file_);
}

}  // namespace qdm
