// The simulator's unit model and request handling, without a process.
#include "unit_model.h"

#include <gtest/gtest.h>

#include "link/frame_protocol.h"
#include "sim_process.h"
#include "sim_server.h"
#include "util/ini_document.h"

namespace qdm::sim {
namespace {

// Parses the text as an INI document and loads it into a model. Passing error lets a failed load
// pass and hands back the reason; without it a failure fails the test. The model is returned
// either way.
UnitModel Load(const std::string& text, std::string* error = nullptr) {
  IniDocument doc;
  doc.LoadFromUtf8(text);
  UnitModel m;
  std::string why;
  bool ok = m.Load(doc, &why);
  if (error) *error = why;
  EXPECT_TRUE(ok || error) << why;
  return m;
}

// Builds a 5-byte request: op, address, data low byte, data high byte, and a checksum that is the
// low byte of the sum of the first four. For example, Req(1, 16, 0) gives {1, 16, 0, 0, 17}.
std::array<uint8_t, 5> Req(uint8_t op, uint8_t addr, uint16_t data) {
  std::array<uint8_t, 5> r = {op, addr, static_cast<uint8_t>(data & 0xFF),
                              static_cast<uint8_t>(data >> 8), 0};
  r[4] = static_cast<uint8_t>(r[0] + r[1] + r[2] + r[3]);
  return r;
}

TEST(UnitModel, ReadsAreasWordsAndIdentity) {
  // Text after ';' is dropped and trimmed, section names match without regard to case ([flash]
  // fills FLASH), and '$' marks hex ($11 is address 17).
  auto m = Load(
      "[unit]\nname=Демо-блок            ; for logs\n"
      "[areas]\nFLASH=1,2\nRAM=3\nVERSION=7,8               ; comment\nADC=9,-1\n"
      "[flash]\n16=100\n$11=$FFFF\n"
      "[VERSION]\n1=17                      ; the version\n"
      "[identity]\narea=FLASH\naddr=200\n"
      "text=DEMO UNIT          00042   ; padded\ndate=12.05.25\n");
  EXPECT_EQ(m.Name(), "Демо-блок");
  ASSERT_EQ(m.Areas().size(), 4u);
  Area* flash = m.FindArea("Flash");
  ASSERT_NE(flash, nullptr);
  EXPECT_EQ(flash->readOp, 1);
  EXPECT_EQ(flash->writeOp, 2);
  EXPECT_EQ(m.Read(*flash, 16, 0), 100);
  EXPECT_EQ(m.Read(*flash, 17, 0), 0xFFFF);
  EXPECT_EQ(m.Read(*flash, 18, 0), 0) << "never written";
  // An area with one op-code, or with -1 as its second, has no write op-code.
  EXPECT_EQ(m.FindArea("RAM")->writeOp, -1);
  EXPECT_EQ(m.FindArea("ADC")->writeOp, -1);
  EXPECT_EQ(m.Read(*m.FindArea("VERSION"), 1, 0), 17);

  std::string text, date;
  // Identity text fills addresses 200 to 223 and the date 224 to 231.
  for (uint8_t i = 0; i < 24; ++i) text += static_cast<char>(m.Read(*flash, 200 + i, 0));
  for (uint8_t i = 24; i < 32; ++i) date += static_cast<char>(m.Read(*flash, 200 + i, 0));
  EXPECT_EQ(text, "DEMO UNIT          00042");
  EXPECT_EQ(date, "12.05.25");

  // ForOpCode(2) finds FLASH's write op-code. Op 4 belongs to no area, because RAM was given only
  // read op 3.
  auto t = m.ForOpCode(2);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->area, flash);
  EXPECT_TRUE(t->write);
  EXPECT_FALSE(m.ForOpCode(4)) << "RAM is read-only";
}

TEST(UnitModel, IdentityTextIsWindows1251PaddedAndCut) {
  // Quotes keep the leading spaces and the ';'. The text is stored as Windows-1251 bytes and
  // padded with spaces to 24. "01.02.2025-extra" is cut to "01.02.20", whose last character '0'
  // sits at address 31. Address 32 is past the block and reads 0.
  auto m = Load(
      "[areas]\nFLASH=1,2\n[identity]\naddr=0\ntext=\"  Блок;\"\n"
      "date=01.02.2025-extra\n");
  Area* flash = m.FindArea("FLASH");
  EXPECT_EQ(m.Read(*flash, 0, 0), ' ');
  EXPECT_EQ(m.Read(*flash, 2, 0), 0xC1) << "Б in Windows-1251";
  EXPECT_EQ(m.Read(*flash, 6, 0), ';');
  EXPECT_EQ(m.Read(*flash, 23, 0), ' ');
  EXPECT_EQ(m.Read(*flash, 31, 0), '0') << "date cut to 8 characters (01.02.20)";
  EXPECT_EQ(m.Read(*flash, 32, 0), 0);
}

TEST(UnitModel, BadModelsAreRefusedWithTheLineAtFault) {
  // Every bad model leaves no areas, and the error quotes the line or section at fault. The cases
  // cover: op-codes that do not fit a byte or that repeat another area's, addresses past 255,
  // words past 65535, sections naming no area, generators with too few arguments, a zero sine
  // period, an unknown generator, an identity at 230 that would run to 261, and an identity in an
  // absent area.
  const struct {
    const char* text;
    const char* mentions;
  } cases[] = {
      {"[unit]\nname=x\n", "[areas]"},
      {"[areas]\nFLASH=x,2\n", "FLASH=x,2"},
      {"[areas]\nFLASH=1,2\nRAM=2,3\n", "RAM=2,3"},
      {"[areas]\nFLASH=1,257\n", "FLASH=1,257"},  // 257 is op-code 1 on the wire
      {"[areas]\nFLASH=1,2\n[FLASH]\n256=1\n", "256=1"},
      {"[areas]\nFLASH=1,2\n[FLASH]\n1=70000\n", "1=70000"},
      {"[areas]\nFLASH=1,2\n[FLSH]\n1=1\n", "[FLSH]"},
      {"[areas]\nFLASH=1,2\n[live:FLASH]\n1=ramp 0 10\n", "ramp"},
      {"[areas]\nFLASH=1,2\n[live:FLASH]\n1=sine 0 10 0\n", "период"},
      {"[areas]\nFLASH=1,2\n[live:FLASH]\n1=wobble 3\n", "wobble"},
      {"[areas]\nFLASH=1,2\n[identity]\naddr=230\n", "[identity]"},
      {"[areas]\nFLASH=1,2\n[identity]\narea=RAM\naddr=0\n", "RAM"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    auto m = Load(c.text, &error);
    EXPECT_TRUE(m.Areas().empty());
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
}

TEST(Generators, GiveTheirValueAtTheMomentOfTheRead) {
  std::mt19937 rng(1);
  const struct {
    const char* text;
    double t;
    uint16_t word;
  } cases[] = {
      {"const 7", 100, 7},          {"ramp 0 1000 20", 0, 0},     {"ramp 0 1000 20", 5, 250},
      {"ramp 0 1000 20", 25, 250},  {"sine 2000 500 10", 2.5, 2500},
      {"sine 2000 500 10", 7.5, 1500}, {"step 10 20 4", 1, 10},   {"step 10 20 4", 3, 20},
      {"const -5", 0, 0},           {"const 70000", 0, 65535},    {"const 2.5", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " at " << c.t);
    std::string error;
    auto g = ParseGenerator(c.text, &error);
    ASSERT_TRUE(g) << error;
    EXPECT_EQ(GeneratorWord(*g, c.t, rng), c.word);
  }
  // With rng seeded 1, 200 noise draws must all stay within 800 ± 20.
  auto noise = ParseGenerator("noise 800 20", nullptr);
  for (int i = 0; i < 200; ++i) {
    uint16_t w = GeneratorWord(*noise, i, rng);
    ASSERT_GE(w, 780);
    ASSERT_LE(w, 820);
  }
}

TEST(UnitModel, WritingALiveAddressMakesItConstant) {
  auto m = Load("[areas]\nRAM=3,4\n[live:RAM]\n1=ramp 0 1000 20\n");
  Area* ram = m.FindArea("RAM");
  // The ramp gives 1000 × 10 / 20 = 500 at t = 10. After the write the address holds 42 whatever
  // the time.
  EXPECT_EQ(m.Read(*ram, 1, 10), 500);
  m.Write(*ram, 1, 42);
  EXPECT_EQ(m.Read(*ram, 1, 10), 42);
  EXPECT_EQ(m.Read(*ram, 1, 15), 42);
}

TEST(FrameAssembler, APauseStartsANewFrame) {
  FrameAssembler a;
  // Each byte is fed with its arrival time in seconds. The second byte comes 1 ms after the first,
  // then a 1 s gap passes before the frame below starts.
  EXPECT_FALSE(a.Feed(1, 0.0));
  EXPECT_FALSE(a.Feed(2, 0.001));
  // The rest of that frame never came; a new one starts after the pause.
  const uint8_t frame[5] = {3, 4, 5, 6, 18};
  std::optional<std::array<uint8_t, 5>> got;
  for (int i = 0; i < 5; ++i) got = a.Feed(frame[i], 1.0 + i * 0.001);
  ASSERT_TRUE(got);
  EXPECT_EQ((*got)[0], 3);
  EXPECT_EQ((*got)[4], 18);
}

class Server : public ::testing::Test {
 protected:
  void SetUp() override {
    IniDocument doc;
    doc.LoadFromUtf8(test::kDemoModel);
    std::string error;
    // ASSERT in SetUp stops the test before its body if the demo model fails to load.
    ASSERT_TRUE(model.Load(doc, &error)) << error;
  }
  UnitModel model;
};

TEST_F(Server, AnswersReadsAndWritesAndLogsThem) {
  SimServer s(model, {});
  auto r = s.Handle(Req(1, 16, 0), 0);
  // A read answer repeats op and address, then the word's low and high bytes, then the checksum: 1
  // + 16 + 100 + 0 = 117. A write answer repeats the data: 2 + 16 + 5 = 23.
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{1, 16, 100, 0, 117}));
  EXPECT_EQ(r.log, "R op=1 addr=16 data=0 -> 100");
  r = s.Handle(Req(2, 16, 5), 0);
  EXPECT_EQ(r.bytes, (std::vector<uint8_t>{2, 16, 5, 0, 23}));
  EXPECT_EQ(r.log, "W op=2 addr=16 data=5 -> ok");
  EXPECT_EQ(s.Handle(Req(1, 16, 0), 0).log, "R op=1 addr=16 data=0 -> 5");
  r = s.Handle(Req(9, 0, 0), 0);
  EXPECT_TRUE(r.bytes.empty());
  EXPECT_EQ(r.log, "? op=9 addr=0 data=0 -> silent");
  auto bad = Req(1, 16, 0);
  bad[4] ^= 1;
  r = s.Handle(bad, 0);
  EXPECT_TRUE(r.bytes.empty());
  // An unknown op-code ('?') and a bad checksum ('!') both give no bytes. Requests() still counts
  // them, making five.
  EXPECT_EQ(r.log.rfind("! op=1 addr=16", 0), 0u) << r.log;
  EXPECT_EQ(s.Requests(), 5u);
}

TEST_F(Server, FaultsFollowTheRequestNumber) {
  SimOptions o;
  o.dropEvery = 3;
  o.badCrcEvery = 4;
  o.silenceAfter = 5;
  o.silenceFor = 2;
  SimServer s(model, o);
  // 1 ok, 2 ok, 3 dropped, 4 bad crc, 5 ok, 6-7 silent (cable), 8 ok, 9 dropped
  const char* expect[] = {"ok", "ok", "drop", "crc", "ok", "cable", "cable", "bad-crc-8", "drop"};
  for (int k = 1; k <= 9; ++k) {
    SCOPED_TRACE(k);
    auto r = s.Handle(Req(1, 16, 0), 0);
    std::string e = expect[k - 1];
    if (e == "ok") {
      ASSERT_EQ(r.bytes.size(), 5u);
      EXPECT_TRUE(qdm::FrameChecksumOk(r.bytes.data()));
    } else if (e == "drop") {
      EXPECT_TRUE(r.bytes.empty());
      EXPECT_NE(r.log.find("[dropped]"), std::string::npos) << r.log;
    } else if (e == "cable") {
      EXPECT_TRUE(r.bytes.empty());
      EXPECT_NE(r.log.find("silent [cable]"), std::string::npos) << r.log;
    } else {
      ASSERT_EQ(r.bytes.size(), 5u);
      EXPECT_FALSE(qdm::FrameChecksumOk(r.bytes.data()));
      EXPECT_NE(r.log.find("bad crc"), std::string::npos) << r.log;
    }
  }
}

TEST_F(Server, EchoAndNoiseComeBeforeTheAnswerInOneBurst) {
  SimOptions o;
  o.echo = true;
  o.noise = 3;
  SimServer s(model, o);
  auto r = s.Handle(Req(7, 1, 0), 0);
  // 5 echoed request bytes + 3 noise bytes + 5 answer bytes = 13. The answer carries version 17
  // with checksum 7 + 1 + 17 = 25.
  ASSERT_EQ(r.bytes.size(), 13u);
  EXPECT_EQ(std::vector<uint8_t>(r.bytes.begin(), r.bytes.begin() + 5),
            (std::vector<uint8_t>{7, 1, 0, 0, 8}));
  EXPECT_EQ(std::vector<uint8_t>(r.bytes.end() - 5, r.bytes.end()),
            (std::vector<uint8_t>{7, 1, 17, 0, 25}));
  EXPECT_NE(r.log.find("echo, noise 3"), std::string::npos) << r.log;
}

TEST_F(Server, VersionOverrideAnswersAtEveryAddress) {
  SimOptions o;
  o.version = 42;
  SimServer s(model, o);
  // bytes[2] is the answer word's low byte. The override answers at any address of op 7, while op
  // 1 still serves 100.
  for (uint8_t addr : {0, 1, 200}) EXPECT_EQ(s.Handle(Req(7, addr, 0), 0).bytes[2], 42);
  EXPECT_EQ(s.Handle(Req(1, 16, 0), 0).bytes[2], 100) << "other areas unchanged";
}

}  // namespace
}  // namespace qdm::sim
