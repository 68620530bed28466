// What the exchange does after an answer went missing or arrived damaged:
// late answers are let through to nobody, and a failed exchange is sent once
// more (unless a caller asks for single attempts). Against the simulator.
#include <gtest/gtest.h>

#include <iostream>
#include <optional>

#include "link/frame_protocol.h"
#include "sim_process.h"

namespace qdm {
namespace {

using test::SimProcess;

// Distinct words at FLASH 16..23, so a word that belongs to another request
// is recognised.
constexpr const char* kModel =
    "[areas]\n"
    "FLASH=1,2\n"
    "VERSION=7,8\n"
    "[FLASH]\n"
    "16=1600\n17=1700\n18=1800\n19=1900\n20=2000\n21=2100\n22=2200\n23=2300\n"
    "[VERSION]\n"
    "1=17\n";

int Expected(int32_t addr) { return addr * 100; }

class Line {
 public:
  Line(std::vector<std::string> args, int waitMs)
      : process(SimProcess::Setup{.modelText = kModel, .args = std::move(args)}) {
    port.Config().waitAnswerMs = waitMs;
  }
  ::testing::AssertionResult Open() {
    if (!process.Running()) return ::testing::AssertionFailure() << process.Error();
    if (!port.OpenDevice(process.Device(), 19200))
      return ::testing::AssertionFailure() << port.LastError();
    port.PurgeCom();
    return ::testing::AssertionSuccess();
  }
  // The word read, or -1 when the exchange failed.
  int Read(int32_t addr) { return link.Exchange(1, addr, 0) ? link.AnswerWord() : -1; }

  SimProcess process;
  SerialPort port;
  FrameProtocol link{port};
};

TEST(LateAnswer, IsNeverTakenForTheNextRequest) {
  // Every answer comes a little after the wait: each exchange must fail (or,
  // when the wait ran long, get its own answer), never the word of the one
  // before. Retry is on, so the second attempt follows a failure at once.
  Line line({"--delay", "215"}, 200);
  ASSERT_TRUE(line.Open());
  line.link.SetRetry(true);
  for (int32_t addr = 16; addr <= 19; ++addr) {
    const int got = line.Read(addr);
    EXPECT_TRUE(got == -1 || got == Expected(addr)) << "address " << addr << " got " << got;
  }
}

TEST(LateAnswer, TheLineIsSoundAgainOnceTheUnitKeepsTime) {
  // Two answers are lost; the reads after them take their own words.
  Line line({"--drop-every", "2"}, 150);
  ASSERT_TRUE(line.Open());
  std::vector<int> got;
  for (int32_t addr = 16; addr <= 19; ++addr) got.push_back(line.Read(addr));
  EXPECT_EQ(got, (std::vector<int>{1600, -1, 1800, -1}));
}

TEST(Retry, ALostOrDamagedAnswerIsAskedForOnceMore) {
  struct Case {
    const char* fault;
    bool retry;
    bool single;  // inside a SingleAttempt scope
    std::vector<int> words;
    uint64_t requests;
  };
  const Case cases[] = {
      {"--drop-every", true, false, {1600, 1700, 1800, 1900}, 7},
      {"--bad-crc-every", true, false, {1600, 1700, 1800, 1900}, 7},
      {"--drop-every", false, false, {1600, -1, 1800, -1}, 4},
      {"--bad-crc-every", false, false, {1600, -1, 1800, -1}, 4},
      {"--drop-every", true, true, {1600, -1, 1800, -1}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.fault << " retry " << c.retry << " single " << c.single);
    // Every second request fails; with retry each failed one is followed by
    // an answered one.
    Line line({c.fault, "2"}, 150);
    ASSERT_TRUE(line.Open());
    line.link.SetRetry(c.retry);
    std::vector<int> got;
    {
      std::optional<FrameProtocol::SingleAttempt> single;
      if (c.single) single.emplace(line.link);
      for (int32_t addr = 16; addr <= 19; ++addr) got.push_back(line.Read(addr));
    }
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(line.link.ExchangeCount(), c.requests);
    EXPECT_EQ(line.process.WaitForLogLines(c.requests).size(), c.requests);
  }
}

TEST(Retry, AWriteWhoseAcknowledgementWasLostIsSentAgainAndHolds) {
  Line line({"--drop-every", "1"}, 150);  // nothing is ever answered...
  ASSERT_TRUE(line.Open());
  line.link.SetRetry(true);
  EXPECT_FALSE(line.link.Exchange(2, 16, 4242));
  EXPECT_EQ(line.link.ExchangeCount(), 2u);
  EXPECT_EQ(line.link.RetryCount(), 1u);
  auto lines = line.process.WaitForLogLines(2);
  ASSERT_EQ(lines.size(), 2u);
  for (const std::string& l : lines)  // ...but both writes were carried out, the same way
    EXPECT_EQ(l, "W op=2 addr=16 data=4242 -> ok [dropped]");
}

// The figures of the report: reads against a line that loses 10 % of the
// answers and damages 10 % (independently, fixed seed).
double SuccessRate(bool retry, int reads) {
  Line line({"--drop-percent", "10", "--bad-crc-percent", "10", "--seed", "7"}, 40);
  if (!line.Open()) return -1;
  line.link.SetRetry(retry);
  int ok = 0;
  for (int i = 0; i < reads; ++i) {
    const int32_t addr = 16 + i % 8;
    const int got = line.Read(addr);
    if (got == Expected(addr)) ++ok;
    else if (got != -1) return -2;  // a wrong word is worse than none
  }
  return 100.0 * ok / reads;
}

TEST(Retry, SuccessRateOnALossyLine) {
  constexpr int kReads = 1000;
  const double single = SuccessRate(false, kReads);
  const double retried = SuccessRate(true, kReads);
  std::cout << "[ figures  ] " << kReads << " reads, 10 % lost + 10 % damaged answers: "
            << single << " % without retry, " << retried << " % with retry\n";
  RecordProperty("success_without_retry", std::to_string(single));
  RecordProperty("success_with_retry", std::to_string(retried));
  // Expected about 81 % (0.9 x 0.9) and 96 % (1 - 0.19 x 0.19).
  EXPECT_GT(single, 70.0);
  EXPECT_LT(single, 90.0);
  EXPECT_GT(retried, 93.0);
  EXPECT_GT(retried - single, 10.0);
}

}  // namespace
}  // namespace qdm
