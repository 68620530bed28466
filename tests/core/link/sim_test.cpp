// The unit simulator as a process, talked to through the real port and
// exchange code over its pseudo-terminal.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "link/frame_protocol.h"
#include "sim_process.h"

namespace qdm {
namespace {

using test::SimProcess;

// Reads the whole file as raw bytes; a file that cannot be opened gives an empty string. The model
// test uses it to prove the simulator left its model file untouched.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// A simulator with the given arguments and a port open on it.
class Sim {
 public:
  // waitMs becomes the port's answer timeout. Fault tests pass 200 or 300 ms so that each exchange
  // meant to fail ends quickly, while the default 2000 ms leaves room for a slow start.
  explicit Sim(std::vector<std::string> args, int waitMs = 2000)
      : process(SimProcess::Setup{.args = std::move(args)}) {
    port.Config().waitAnswerMs = waitMs;
  }
  ::testing::AssertionResult Open() {
    if (!process.Running()) return ::testing::AssertionFailure() << process.Error();
    if (!port.OpenDevice(process.Device(), 19200)) {
      return ::testing::AssertionFailure() << port.LastError();
    }
    port.SetDTR();
    port.ClrRTS();
    port.PurgeCom();
    return ::testing::AssertionSuccess();
  }
  // The word read, or -1 when the exchange failed.
  int Read(int32_t op, int32_t addr) {
    // Data is always 0 for a read. -1 stands apart from every 16-bit word the simulator serves in
    // these tests.
    return link.Exchange(op, addr, 0) ? link.AnswerWord() : -1;
  }

  // Members are built in declaration order: the simulator is started before the port exists, and
  // link is built from the already constructed port.
  SimProcess process;
  SerialPort port;
  FrameProtocol link{port};
};

TEST(Simulator, ServesTheModelAndLogsEveryRequest) {
  Sim sim({});
  ASSERT_TRUE(sim.Open());
  std::string modelBefore = ReadFile(sim.process.ModelPath());

  EXPECT_EQ(sim.Read(1, 16), 100);
  EXPECT_TRUE(sim.link.Exchange(2, 16, 5));
  EXPECT_EQ(sim.link.AnswerWord(), 5);
  EXPECT_EQ(sim.Read(1, 16), 5);
  // 16 + 256 = 272, whose low byte is 16, so the read lands on the word written above.
  EXPECT_EQ(sim.Read(1, 16 + 256), 5) << "only the low address byte travels";
  // Shortened so that the exchange expected to get no answer fails in 200 ms instead of 2 s.
  sim.port.Config().waitAnswerMs = 200;
  EXPECT_EQ(sim.Read(9, 0), -1) << "unknown op-code: silence";

  int32_t version = -1;
  sim.port.Config().waitAnswerMs = 2000;
  EXPECT_TRUE(sim.link.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 17);

  // Six requests were sent: three reads, one write, the read at 272 and the op 9 request. The
  // version read makes the sixth line. lines[3], the read at 272, is not checked.
  auto lines = sim.process.WaitForLogLines(6);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[0], "R op=1 addr=16 data=0 -> 100");
  EXPECT_EQ(lines[1], "W op=2 addr=16 data=5 -> ok");
  EXPECT_EQ(lines[2], "R op=1 addr=16 data=0 -> 5");
  EXPECT_EQ(lines[4], "? op=9 addr=0 data=0 -> silent");
  EXPECT_EQ(lines[5], "R op=7 addr=1 data=0 -> 17");

  EXPECT_EQ(sim.process.Stop(), 0);
  EXPECT_EQ(ReadFile(sim.process.ModelPath()), modelBefore) << "the model file was written";
  // symlink_status rather than status, so a link whose target is already gone still counts as
  // existing.
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(sim.process.Device())))
      << "the link outlived the simulator";
}

TEST(Simulator, AnswerIsFoundBehindEchoAndNoise) {
  for (auto args : {std::vector<std::string>{"--echo"}, {"--noise", "7"},
                    {"--echo", "--noise", "40", "--seed", "5"}}) {
    // Each argument set is traced by its last argument. All three reads must still yield 100 while
    // echoed request bytes and random noise precede the answer.
    SCOPED_TRACE(args.back());
    Sim sim(args);
    ASSERT_TRUE(sim.Open());
    for (int i = 0; i < 3; ++i) EXPECT_EQ(sim.Read(1, 16), 100);
  }
}

TEST(Simulator, DroppedAnswersAndBadChecksumsFailTheirExchangeOnly) {
  // Over six requests, drop-every 3 silences requests 3 and 6 and bad-crc-every 4 spoils request
  // 4. The 300 ms wait keeps the three failures short.
  Sim sim({"--drop-every", "3", "--bad-crc-every", "4"}, 300);
  ASSERT_TRUE(sim.Open());
  std::vector<int> got;
  for (int k = 1; k <= 6; ++k) got.push_back(sim.Read(1, 16));
  EXPECT_EQ(got, (std::vector<int>{100, 100, -1, -1, 100, -1}));
  auto lines = sim.process.WaitForLogLines(6);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_NE(lines[2].find("[dropped]"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("bad crc"), std::string::npos) << lines[3];
}

TEST(Simulator, PulledCableAndItsReturn) {
  // Two answered requests, then three silent ones (3 to 5), then answers resume at 6. Without
  // --silence-for, as in forever below, every request after the first stays silent.
  Sim sim({"--silence-after", "2", "--silence-for", "3"}, 300);
  ASSERT_TRUE(sim.Open());
  std::vector<int> got;
  for (int k = 1; k <= 7; ++k) got.push_back(sim.Read(7, 1));
  EXPECT_EQ(got, (std::vector<int>{17, 17, -1, -1, -1, 17, 17}));

  Sim forever({"--silence-after", "1"}, 200);
  ASSERT_TRUE(forever.Open());
  EXPECT_EQ(forever.Read(7, 1), 17);
  EXPECT_EQ(forever.Read(7, 1), -1);
  EXPECT_EQ(forever.Read(7, 1), -1);
}

TEST(Simulator, VersionOverrideIsAnotherUnit) {
  // The override replaces the VERSION area's words: address 99 gives 42 as well, and FLASH keeps
  // its 100.
  Sim sim({"--version", "42"});
  ASSERT_TRUE(sim.Open());
  int32_t version = -1;
  EXPECT_TRUE(sim.link.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 42);
  EXPECT_EQ(sim.Read(7, 99), 42);
  EXPECT_EQ(sim.Read(1, 16), 100);
}

TEST(Simulator, DelayedAnswerArrivesOnlyForAPatientCaller) {
  // The 5 s caller must see the answer no sooner than 400 ms after sending; a 50 ms caller gives
  // up before it comes.
  Sim sim({"--delay", "400"}, 5000);
  ASSERT_TRUE(sim.Open());
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(sim.Read(1, 16), 100);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  sim.port.Config().waitAnswerMs = 50;
  EXPECT_EQ(sim.Read(1, 16), -1) << "answered before its delay";
}

TEST(Simulator, LiveWordsAndIdentityBlock) {
  // The live section is appended to the demo model: address 5 is a constant 777, and address 6 is
  // noise around 800 within 20 either way. The port is opened at 115200 without the line setup
  // that Sim::Open does.
  SimProcess p({.modelText = std::string(test::kDemoModel) + "[live:RAM]\n5=const 777\n6=noise 800 20\n"});
  ASSERT_TRUE(p.Running()) << p.Error();
  SerialPort port;
  FrameProtocol link{port};
  ASSERT_TRUE(port.OpenDevice(p.Device(), 115200)) << port.LastError();
  ASSERT_TRUE(link.Exchange(3, 5, 0));
  EXPECT_EQ(link.AnswerWord(), 777);
  ASSERT_TRUE(link.Exchange(3, 6, 0));
  EXPECT_GE(link.AnswerWord(), 780);
  EXPECT_LE(link.AnswerWord(), 820);
  std::string ident;
  // The identity block is 32 words from address 200 in the op 1 area: 24 characters of text, then
  // 8 of date, one character in each word's low byte.
  for (int i = 0; i < 32; ++i) {
    ASSERT_TRUE(link.Exchange(1, 200 + i, 0));
    ident += static_cast<char>(link.AnswerWord() & 0xFF);
  }
  EXPECT_EQ(ident, "TEST UNIT          0004212.05.25");
}

TEST(Simulator, StopsOnItsTimeLimitAndOnSignals) {
  // A 0.3 s limit must end the process by itself with code 0; WaitExit allows up to 20 s.
  SimProcess limited({.args = {"--time-limit", "0.3"}});
  ASSERT_TRUE(limited.Running()) << limited.Error();
  EXPECT_TRUE(limited.WaitExit(std::chrono::milliseconds(20000)));
  EXPECT_EQ(limited.ExitCode(), 0);

  SimProcess signalled;
  ASSERT_TRUE(signalled.Running()) << signalled.Error();
  EXPECT_EQ(signalled.Stop(), 0) << "SIGTERM should end it cleanly";
}

TEST(Simulator, RefusesBadArgumentsAndModels) {
  // Each case must keep the simulator from starting, exit with code 2, and name the culprit in its
  // error. The culprits are address 300 beyond a byte, a zero drop period, an unknown option, and
  // a version override with no VERSION area.
  const struct {
    const char* modelText;
    std::vector<std::string> args;
    const char* mentions;
  } cases[] = {
      {"[areas]\nFLASH=1,2\n[FLASH]\n300=1\n", {}, "300=1"},
      {test::kDemoModel, {"--drop-every", "0"}, "--drop-every"},
      {test::kDemoModel, {"--bogus"}, "--bogus"},
      {"[areas]\nFLASH=1,2\n", {"--version", "3"}, "VERSION"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mentions);
    SimProcess p({.modelText = c.modelText, .args = c.args});
    EXPECT_FALSE(p.Running());
    EXPECT_EQ(p.ExitCode(), 2);
    EXPECT_NE(p.Error().find(c.mentions), std::string::npos) << p.Error();
  }
}

}  // namespace
}  // namespace qdm
