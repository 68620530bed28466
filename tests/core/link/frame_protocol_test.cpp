/*
 * Checks FrameProtocol's five-byte frames and its exchange over a pseudo-terminal. A request is
 * op, address, data low byte, data high byte and a checksum that is the eight-bit sum of the four.
 * Exchange writes it, reads the reply, judges the last five bytes received, and keeps the word
 * from answer bytes 2 and 3 and the raw bytes in AnswerBuffer. The Exchange fixture opens the port
 * at 19200 with a 3000 ms answer wait; pty.Respond queues the reply given to the next request and
 * pty.Request returns the request bytes that came in.
 */
#include "link/frame_protocol.h"

#include <gtest/gtest.h>

#include "pty_pair.h"

namespace qdm {
namespace {

using test::PtyPair;
using Bytes = PtyPair::Bytes;

// The word goes low byte first and the fifth byte is the sum of the four wrapped to eight bits:
// Answer(0x01, 0x10, 0x1234) gives 01 10 34 12 57.
Bytes Answer(uint8_t b0, uint8_t b1, uint16_t word) {
  Bytes a = {b0, b1, static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>(word >> 8)};
  a.push_back(static_cast<uint8_t>(a[0] + a[1] + a[2] + a[3]));
  return a;
}

// Copies the first n bytes of the link's fixed 1000-byte answer buffer.
Bytes Head(const std::array<uint8_t, 1000>& buf, size_t n) { return Bytes(buf.begin(), buf.begin() + n); }

// Op and address keep only their low bytes and the sum wraps: 300 and 260 become 44 and 4 with
// checksum 48, four 0xFF bytes sum to 1020, which wraps to 0xFC, and address -1 sends 0xFF, so 7 +
// 0xFF wraps to 6.
TEST(FrameRequest, CarriesLowBytesAndAdditiveChecksum) {
  const struct {
    int32_t op, addr;
    uint16_t data;
    std::array<uint8_t, 5> bytes;
  } cases[] = {
      {1, 0x10, 0x1234, {0x01, 0x10, 0x34, 0x12, 0x57}},
      {300, 260, 0, {44, 4, 0, 0, 48}},
      {0xFF, 0xFF, 0xFFFF, {0xFF, 0xFF, 0xFF, 0xFF, 0xFC}},
      {7, -1, 0, {7, 0xFF, 0, 0, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.op << "/" << c.addr << "/" << c.data);
    auto f = MakeRequest(c.op, c.addr, c.data);
    EXPECT_EQ(f, c.bytes);
    EXPECT_TRUE(FrameChecksumOk(f.data()));
  }
}

class Exchange : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.Ok());
    // A long wait keeps the answered cases clear of the time limit; the cases without an answer
    // lower it to keep the test short.
    port.Config().waitAnswerMs = 3000;
    ASSERT_TRUE(port.OpenDevice(pty.Path(), 19200)) << port.LastError();
  }
  PtyPair pty;
  SerialPort port;
  FrameProtocol link{port};
};

TEST_F(Exchange, SendsTheRequestAndTakesTheAnswerWord) {
  pty.Respond(Answer(0x01, 0x10, 0xBEEF));
  EXPECT_TRUE(link.Exchange(1, 0x10, 0x1234));
  EXPECT_EQ(pty.Request(), (Bytes{0x01, 0x10, 0x34, 0x12, 0x57}));
  EXPECT_EQ(link.AnswerWord(), 0xBEEF);
  EXPECT_EQ(link.ExchangeCount(), 1u);
}

TEST_F(Exchange, OpCodeAndAddressTravelAsTheirLowBytes) {
  pty.Respond(Answer(44, 4, 1));
  EXPECT_TRUE(link.Exchange(300, 260, 0));
  EXPECT_EQ(pty.Request(), (Bytes{44, 4, 0, 0, 48}));
}

TEST_F(Exchange, TheAnswerIsTheLastFiveBytesBehindAnEcho) {
  // The request echoed by the adapter, then the unit's answer: 10 bytes.
  pty.Respond({0x01, 0x10, 0x34, 0x12, 0x57, 0xAA, 0x00, 0x05, 0x00, 0xAF});
  EXPECT_TRUE(link.Exchange(1, 0x10, 0x1234));
  // The word comes from the last five bytes AA 00 05 00 AF, where AA + 05 = AF; the buffer is
  // checked to stay zero from index 6 on.
  EXPECT_EQ(link.AnswerWord(), 5);
  EXPECT_EQ(Head(link.AnswerBuffer(), 5), (Bytes{0xAA, 0x00, 0x05, 0x00, 0xAF}));
  for (size_t i = 6; i < 1000; ++i) ASSERT_EQ(link.AnswerBuffer()[i], 0) << "byte " << i;
}

TEST_F(Exchange, AnswerBytesZeroAndOneAreNotExamined) {
  // Answer bytes 0x55 and 0x66 match neither op 3 nor address 9, yet the exchange succeeds and
  // yields 321.
  pty.Respond(Answer(0x55, 0x66, 321));
  EXPECT_TRUE(link.Exchange(3, 9, 0));
  EXPECT_EQ(link.AnswerWord(), 321);
}

TEST_F(Exchange, WrongChecksumFailsButLeavesTheBytesInTheBuffer) {
  pty.Respond({1, 0x10, 5, 0, 0x17});  // sum is 0x16
  EXPECT_FALSE(link.Exchange(1, 0x10, 0));
  EXPECT_EQ(Head(link.AnswerBuffer(), 5), (Bytes{1, 0x10, 5, 0, 0x17}));
}

TEST_F(Exchange, FewerThanFiveBytesFail) {
  port.Config().waitAnswerMs = 200;
  pty.Respond({1, 0x10, 5, 0});
  EXPECT_FALSE(link.Exchange(1, 0x10, 0));
}

TEST_F(Exchange, NoAnswerFails) {
  port.Config().waitAnswerMs = 200;
  pty.Respond({});
  EXPECT_FALSE(link.Exchange(1, 0x10, 0));
  EXPECT_EQ(pty.Request().size(), 5u);
}

TEST_F(Exchange, LateBytesOfAnEarlierExchangeAreThrownAway) {
  port.Config().waitAnswerMs = 200;
  pty.Send(Answer(1, 0x10, 99));  // a whole, valid, stale answer
  // The stale frame sits in the port's input before the exchange starts; the exchange has to drop
  // it and then meets silence.
  ASSERT_TRUE(pty.WaitQueued(5));
  pty.Respond({});
  EXPECT_FALSE(link.Exchange(1, 0x10, 0)) << "took a stale answer: no purge";
}

TEST_F(Exchange, NegativeOpCodeSendsNothing) {
  // A negative op code fails at once: nothing is written and ExchangeCount stays zero.
  EXPECT_FALSE(link.Exchange(-1, 0x10, 0));
  EXPECT_EQ(link.ExchangeCount(), 0u);
  // The first bytes the unit sees are those of the next real request.
  pty.Respond(Answer(2, 3, 4));
  EXPECT_TRUE(link.Exchange(2, 3, 0));
  EXPECT_EQ(pty.Request(), (Bytes{2, 3, 0, 0, 5}));
}

TEST_F(Exchange, VersionWordGoesWhereTheCallerSays) {
  int32_t version = -1;
  pty.Respond(Answer(7, 1, 17));
  // ReadVersionWord writes the answer word through the pointer only on success, so the failed and
  // refused reads below leave 17.
  EXPECT_TRUE(link.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 17);

  port.Config().waitAnswerMs = 100;
  pty.Respond({});
  EXPECT_FALSE(link.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 17) << "a failed read must not change the version";
  EXPECT_FALSE(link.ReadVersionWord(-1, 1, &version));
  EXPECT_EQ(version, 17);
}

// On a port never opened both calls fail and the version keeps its -1.
TEST(ExchangeClosedPort, FailsWithoutTraffic) {
  SerialPort port;
  FrameProtocol link{port};
  int32_t version = -1;
  EXPECT_FALSE(link.Exchange(1, 2, 3));
  EXPECT_FALSE(link.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, -1);
}

}  // namespace
}  // namespace qdm
