// What a transfer must never do: write addresses outside the unit's image, or
// wait out a silent line word by word and then report success.
#include <gtest/gtest.h>

#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib/service_data.h"
#include "calib/word_transfer.h"
#include "calib_test_support.h"
#include "error_of.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::CalibBench;
using test::DescSetup;
using test::ErrorOrAbortOf;
using test::LinesStartingWith;

// One pair per address from first to last inclusive, each value 500 above its address: Words(16,
// 27) gives 12 pairs holding 516..527, and Words(0, 199) gives 200 pairs.
std::vector<CalibPair> Words(int32_t first, int32_t last) {
  std::vector<CalibPair> pairs;
  for (int32_t a = first; a <= last; ++a) pairs.push_back({a, 500 + a});
  return pairs;
}

// Connects only when the simulator came up, so a failed start reaches the test's ASSERT on
// started, which prints the simulator's error, instead of connecting to a dead device.
struct Bench {
  explicit Bench(const DescSetup& desc, std::vector<std::string> simArgs = {}) : bench(desc) {
    started = bench.StartUnit(std::move(simArgs));
    if (started) Connect(bench.ctx, true);
  }
  CalibBench bench;
  bool started = false;
};

// The expected error lists the refused addresses in file order and cuts a long list after ten with
// the total. In the second case, 200 words into 0..63 leave 64..199 outside, which is 136
// addresses. In the third case 254 and 255 pass while 256 and 257 are named, though all four lie
// inside 250..300.
TEST(CalibLoadAddresses, AFileWithAddressesOutsideTheImageWritesNothingAndNamesThem) {
  const std::string prefix = kLoadErrorPrefix;
  struct Case {
    const char* name;
    DescSetup desc;
    std::vector<std::string> simArgs;
    std::vector<CalibPair> pairs;
    int32_t fileVersion;
    std::string error;
  } cases[] = {
      {"identity block, wire-cut and negative addresses",
       {.sernumaddr = -1, .startaddr = 16, .endaddr = 18},
       {},
       {{16, 1}, {205, 2}, {206, 3}, {259, 4}, {-1, 5}},
       17,
       prefix + Format(kAddressesOutsideImage, 16, 18, "205, 206, 259, -1")},
      {"a version-17 image of 200 words into a version-5 unit of 64",
       {.minVersion = 1, .maxVersion = 30, .sernumaddr = -1, .startaddr = 0, .endaddr = 63},
       {"--version", "5"},
       Words(0, 199),
       17,
       prefix + Format(kAddressesOutsideImage, 0, 63,
                       "64, 65, 66, 67, 68, 69, 70, 71, 72, 73 ... (всего 136)")},
      {"an image that reaches past the address byte",
       {.sernumaddr = -1, .startaddr = 250, .endaddr = 300},
       {},
       Words(254, 257),
       17,
       prefix + Format(kAddressesOutsideImage, 250, 300, "256, 257")},
  };
  // Each case gets its own bench and simulator, so nothing one case wrote or logged reaches the
  // next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b(c.desc, c.simArgs);
    ASSERT_TRUE(b.started) << b.bench.sim->Error();
    ASSERT_TRUE(b.bench.ctx.unit.connected);
    WriteFileAtomic(b.bench.folder / "in.qdm", EncodeQdm(1, 30, c.fileVersion, c.pairs));
    // Taken after connecting, so LogSince sees only the load's exchanges.
    const size_t mark = b.bench.Mark();
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(b.bench.ctx, b.bench.folder / "in.qdm"); }),
              c.error);
    // No flash write at all, not even for the in-range word 16 of the first case: the file is
    // refused whole before any word goes out.
    EXPECT_TRUE(LinesStartingWith(b.bench.LogSince(mark), "W op=2 ").empty());
    EXPECT_TRUE(b.bench.prompt.messages.empty()) << "no success message";
  }
}

// Words inside the image are written in the file's order, 18 before 16, not sorted by address.
TEST(CalibLoadAddresses, AFileInsideTheImageIsLoadedWhole) {
  Bench b({.sernumaddr = -1, .startaddr = 16, .endaddr = 18});
  ASSERT_TRUE(b.started);
  WriteFileAtomic(b.bench.folder / "in.qdm", EncodeQdm(1, 30, 17, {{18, 3}, {16, 1}}));
  const size_t mark = b.bench.Mark();
  LoadCalibrationFile(b.bench.ctx, b.bench.folder / "in.qdm");
  EXPECT_EQ(
      LinesStartingWith(b.bench.LogSince(mark), "W op=2 "),
      (std::vector<std::string>{"W op=2 addr=18 data=3 -> ok", "W op=2 addr=16 data=1 -> ok"}));
  EXPECT_EQ(b.bench.prompt.messages, std::vector<std::string>{kCalibLoaded});
}

// No StartUnit here, so the load runs without a unit, checks the addresses against the
// description's 16..18 alone, and leaves the refused file closed.
TEST(CalibLoadAddresses, FileModeRefusesAFileOutsideItsDescriptionsImage) {
  CalibBench bench(DescSetup{.startaddr = 16, .endaddr = 18});
  WriteFileAtomic(bench.folder / "in.qdm", EncodeQdm(1, 30, 17, {{16, 1}, {205, 2}}));
  EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(bench.ctx, bench.folder / "in.qdm"); }),
            std::string(kLoadErrorPrefix) + Format(kAddressesOutsideImage, 16, 18, "205"));
  EXPECT_FALSE(bench.ctx.file.open);
}

// The image 16..27 (12 words); the unit answers the same-unit check, the 12
// reads of the backup and then the words before the cable is pulled.
TEST(CalibTransferSilence, ALoadStopsAfterLostCountSilentWordsAndSaysWhatWasWritten) {
  // Turns a count of answered words into the simulator's silence point by counting the version
  // check and the 12 backup reads first: after(2) is "15".
  auto after = [](int words) { return std::to_string(1 + 12 + words); };
  struct Case {
    const char* name;
    const char* file;
    int lostCount;
    std::vector<std::string> simArgs;
    int sent;  // words that went out
    std::string error;
  } cases[] = {
      {".qdm, LOST_COUNT 3",
       "in.qdm",
       3,
       {"--silence-after", after(2)},
       5,
       std::string(kLoadErrorPrefix) + Format(kTransferStopped, 3, 2, 12) +
           Format(kFirstUnwrittenAddress, 18)},
      {".3dl, LOST_COUNT 3",
       "in.3dl",
       3,
       {"--silence-after", after(2)},
       5,
       Format(kTransferStopped, 3, 2, 12) + Format(kFirstUnwrittenAddress, 18)},
      {".qdm, LOST_COUNT 1",
       "in.qdm",
       1,
       {"--silence-after", after(2)},
       3,
       std::string(kLoadErrorPrefix) + Format(kTransferStopped, 1, 2, 12) +
           Format(kFirstUnwrittenAddress, 18)},
      {".qdm, LOST_COUNT 5",
       "in.qdm",
       5,
       {"--silence-after", after(0)},
       5,
       std::string(kLoadErrorPrefix) + Format(kTransferStopped, 5, 0, 12) +
           Format(kFirstUnwrittenAddress, 16)},
      // A line that comes back before the limit: every word is sent, the lost
      // ones are counted.
      {".qdm, a short break",
       "in.qdm",
       3,
       {"--silence-after", after(2), "--silence-for", "2"},
       12,
       std::string(kLoadErrorPrefix) + Format(kUnacknowledgedWords, 2, 12) +
           Format(kFirstUnwrittenAddress, 18)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bench b({.sernumaddr = -1, .startaddr = 16, .endaddr = 27});
    ASSERT_TRUE(b.started) << b.bench.sim->Error();
    Context& ctx = b.bench.ctx;
    // The load stops after this many consecutive silent words. With silence after two words, a
    // value of 3 gives 2 + 3 = 5 sends and a value of 1 gives 3 sends.
    ctx.options.LOST_COUNT = c.lostCount;
    // One attempt per word, so the log counts words.
    ctx.options.RETRY_ONCE = 0;
    ctx.unit.frames.SetRetry(false);
    WriteFileAtomic(b.bench.folder / "in.qdm", EncodeQdm(1, 30, 17, Words(16, 27)));
    WriteFileAtomic(b.bench.folder / "in.3dl", Encode3dl(Words(16, 27)));
    // The connect above ran against a unit without the silence flags. Switching afterwards keeps
    // the connect's exchanges out of the new simulator's count. Its log also starts empty, which
    // is why LogSince(0) below holds only the load.
    ASSERT_TRUE(b.bench.SwitchUnit(c.simArgs));
    EXPECT_EQ(ErrorOrAbortOf([&] { LoadCalibrationFile(ctx, b.bench.folder / c.file); }), c.error);
    EXPECT_TRUE(b.bench.prompt.messages.empty()) << "never \"успешно\"";
    const std::vector<std::string> log = b.bench.LogSince(0);
    EXPECT_EQ(LinesStartingWith(log, "W op=2 ").size(), static_cast<size_t>(c.sent));
    const bool stopped = c.sent < 12;
    // The short break sends all 12 words and reports the unacknowledged ones, yet does not count
    // as a lost link; only a stop does.
    EXPECT_EQ(ctx.LinkLost(), stopped);
    if (stopped) {
      // A torn image is not sealed with the access word, and the closing
      // steps do not wait out every setting on the dead line: one version
      // read is all that follows the backup's reads and the words.
      EXPECT_TRUE(LinesStartingWith(log, "W op=8 ").empty());
      // For LOST_COUNT 3 this is 1 + 12 + 5 + 1 = 19 lines.
      EXPECT_EQ(log.size(), 1u + 12u + c.sent + 1u);
    }
  }
}

TEST(CalibTransferSilence, ServiceDataStopsOnASilentLineAndLeavesTheVersionWord) {
  // With the identity block at 200, service data writes 32 words from address 200 on.
  Bench b({.sernumaddr = 200, .startaddr = 16, .endaddr = 18});
  ASSERT_TRUE(b.started) << b.bench.sim->Error();
  Context& ctx = b.bench.ctx;
  // One attempt per word, so the log counts words.
  ctx.options.RETRY_ONCE = 0;
  ctx.unit.frames.SetRetry(false);
  // The version check, the backup's three reads, two words.
  ASSERT_TRUE(b.bench.SwitchUnit({"--silence-after", "5"}));
  ServiceFields fields;
  fields.name = "ABCD";
  fields.serial = "7";
  fields.date = {5, 3, 2024};
  fields.version = 17;
  // LOST_COUNT is left at its default here, and the expected message has 3 silent words after 2
  // acknowledged of 32. That makes 5 writes go out, with 202 as the first unwritten address.
  EXPECT_EQ(ErrorOrAbortOf([&] { WriteServiceData(ctx, fields); }),
            Format(kTransferStopped, 3, 2, 32) + Format(kFirstUnwrittenAddress, 202));
  const std::vector<std::string> log = b.bench.LogSince(0);
  EXPECT_EQ(LinesStartingWith(log, "W op=2 ").size(), 5u);
  EXPECT_TRUE(LinesStartingWith(log, "W op=8 ").empty());
}

TEST(CalibTransferSilence, ServiceDataTheUnitTookWholeIsNoError) {
  Bench b({.sernumaddr = 200, .startaddr = 16, .endaddr = 18});
  ASSERT_TRUE(b.started) << b.bench.sim->Error();
  ServiceFields fields;
  fields.name = "ABCD";
  fields.serial = "7";
  fields.date = {5, 3, 2024};
  fields.version = 17;
  const size_t mark = b.bench.Mark();
  // An empty string means the call ended with neither an error nor an abort.
  EXPECT_EQ(ErrorOrAbortOf([&] { WriteServiceData(b.bench.ctx, fields); }), "");
  const std::vector<std::string> log = b.bench.LogSince(mark);
  EXPECT_EQ(LinesStartingWith(log, "W op=2 ").size(), 32u);
  // A whole write ends with exactly one version word: the unit's version 17 at address 1.
  EXPECT_EQ(LinesStartingWith(log, "W op=8 "),
            std::vector<std::string>{"W op=8 addr=1 data=17 -> ok"});
}

}  // namespace
}  // namespace qdm
