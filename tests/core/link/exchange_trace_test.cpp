// The exchange trace: its byte and verdict texts, and the lines an exchange
// writes over a pseudo-terminal for each kind of answer.
#include "link/exchange_trace.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <thread>

#include "link/frame_protocol.h"
#include "pty_pair.h"
#include "temp_dir.h"

namespace qdm {
namespace {

using test::PtyPair;
using Bytes = PtyPair::Bytes;

// Splits text at newlines into lines without their line ends; a trailing newline adds no empty
// last line, because std::getline stops at the end of input.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// Each byte is two upper-case hex digits, joined by single spaces with none trailing; a count of
// zero gives the empty string even though bytes are at hand.
TEST(TraceText, BytesAreUpperCaseHexSeparatedBySpaces) {
  const uint8_t bytes[] = {0x01, 0xAB, 0x00, 0xFF};
  EXPECT_EQ(HexBytes(bytes, 4), "01 AB 00 FF");
  EXPECT_EQ(HexBytes(bytes, 0), "");
}

// Only the last five bytes decide: none gives NoAnswer, one to four give Short, and five are Sound
// when the fifth is the low byte of the sum of the other four, e.g. 1 + 16 + 42 + 0 = 59, so 60
// gives BadChecksum; the leading 9, 9 of the last case play no part.
TEST(TraceText, TheVerdictJudgesTheLastFiveBytes) {
  const struct {
    Bytes received;
    TraceVerdict verdict;
  } cases[] = {
      {{}, TraceVerdict::NoAnswer},
      {{1, 2, 3}, TraceVerdict::Short},
      {{1, 16, 42, 0, 59}, TraceVerdict::Sound},
      {{1, 16, 42, 0, 60}, TraceVerdict::BadChecksum},
      {{9, 9, 1, 16, 42, 0, 59}, TraceVerdict::Sound},  // an echo's tail before the answer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(HexBytes(c.received.data(), c.received.size()));
    EXPECT_EQ(VerdictOf(c.received.data(), c.received.size()), c.verdict);
  }
}

// The folder is never created, so Open fails, the trace stays closed and the reason is filled in.
TEST(TraceFile, AFolderThatCannotHoldItIsRefusedWithTheReason) {
  test::TempDir dir;
  ExchangeTrace trace;
  std::string why;
  EXPECT_FALSE(trace.Open(dir / "no-such-folder/trace.txt", "x", &why));
  EXPECT_FALSE(trace.IsOpen());
  EXPECT_FALSE(why.empty());
}

class TracedExchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    port.Config().waitAnswerMs = 100;  // the unanswered cases wait this long
    ASSERT_TRUE(port.OpenDevice(pty.Path(), 19200)) << port.LastError();
    std::string why;
    ASSERT_TRUE(trace.Open(dir / "trace.txt", "test", &why)) << why;
    link.SetTrace(&trace);
  }
  // The lines after the heading.
  std::vector<std::string> Exchanges() const {
    std::vector<std::string> lines;
    // Reads the whole file again on each call and drops empty lines and lines starting with '#'.
    for (const std::string& l : Lines(dir.Read("trace.txt")))
      if (!l.empty() && l[0] != '#') lines.push_back(l);
    return lines;
  }

  test::TempDir dir;
  PtyPair pty;
  SerialPort port;
  FrameProtocol link{port};
  ExchangeTrace trace;
};

TEST_F(TracedExchange, EachAttemptWritesItsRequestAndWhatCameBack) {
  const struct {
    Bytes reply;
    std::string answer;  // the answer line after the time stamp
  } cases[] = {
      {{0x01, 0x10, 0x2A, 0x00, 0x3B}, "< 01 10 2A 00 3B \\| сумма верна"},
      {{0x01, 0x10, 0x2A, 0x00, 0x3C}, "< 01 10 2A 00 3C \\| сумма неверна"},
      {{0x01, 0x10}, "< 01 10 \\| неполный ответ"},
      {{}, "< \\| нет ответа"},
  };
  // Time stamp: four-digit year, month and day, then hours, minutes, seconds and a six-digit
  // fraction, followed by one space.
  const std::string stamp = "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\\.\\d{6} ";
  size_t line = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    pty.Respond(c.reply);
    link.Exchange(1, 0x10, 0);
    pty.Request();
    const auto lines = Exchanges();
    // Each attempt appends exactly one request line and one answer line, so after the k-th case
    // the file holds 2k exchange lines.
    ASSERT_EQ(lines.size(), line + 2);
    // Op 1, address 0x10 and data 0 travel as 01 10 00 00 11, the checksum being 1 + 0x10 = 0x11.
    EXPECT_TRUE(std::regex_match(lines[line], std::regex(stamp + "> 01 10 00 00 11")))
        << lines[line];
    // In the pattern "\\|" is a literal bar, and the answer line ends with the time waited, whole
    // digits then three decimals.
    EXPECT_TRUE(std::regex_match(lines[line + 1],
                                 std::regex(stamp + c.answer + " \\| ждали \\d+\\.\\d{3} мс")))
        << lines[line + 1];
    line += 2;
  }
}

TEST_F(TracedExchange, ARetryIsTracedAsAnAttemptOfItsOwn) {
  link.SetRetry(true);
  pty.Respond({});  // the first attempt goes unanswered
  // The answer for the second attempt is queued from its own thread once pty.Request() returns
  // there, while Exchange runs in the main thread.
  std::thread second([&] {
    pty.Request();
    pty.Respond({0x01, 0x10, 0x05, 0x00, 0x16});
  });
  EXPECT_TRUE(link.Exchange(1, 0x10, 0));
  second.join();
  pty.Request();
  const auto lines = Exchanges();
  // Two attempts of two lines each put the two answer lines at indices 1 and 3.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_NE(lines[1].find("нет ответа"), std::string::npos) << lines[1];
  EXPECT_NE(lines[3].find("< 01 10 05 00 16 | сумма верна"), std::string::npos) << lines[3];
}

TEST_F(TracedExchange, NothingIsWrittenOnceTheTraceIsTakenAway) {
  // With a null trace the exchange still succeeds, and the file holds nothing beyond its heading.
  link.SetTrace(nullptr);
  pty.Respond({0x01, 0x10, 0x2A, 0x00, 0x3B});
  EXPECT_TRUE(link.Exchange(1, 0x10, 0));
  pty.Request();
  EXPECT_TRUE(Exchanges().empty());
}

}  // namespace
}  // namespace qdm
