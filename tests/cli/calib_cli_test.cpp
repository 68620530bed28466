// qdm-cli's calibration image commands end to end: the questions of a load
// and their --yes, the version rule, files refused before any word is sent,
// and a load whose acknowledgements are partly lost.
#include <gtest/gtest.h>

#include "sim_process.h"
#include "unit_fixture.h"
#include "calib/calib_file.h"
#include "cli_runner.h"
#include "util/cp1251.h"

namespace qdm {
namespace {

// The image of the test unit is FLASH 16..20; its version is 17, and its
// description admits files of versions 10..20 into it.
std::vector<CalibPair> Image(int32_t first) {
  std::vector<CalibPair> pairs;
  for (int32_t a = 16; a <= 20; ++a) pairs.push_back({a, first + a - 16});
  return pairs;
}

struct CalibCli : test::CliFixture {
  CalibCli() : CliFixture(200) {}
  // Every FLASH word write the unit logged so far.
  std::vector<std::string> FlashWrites() const {
    return test::LinesStartingWith(sim->LogLines(), "W op=2 ");
  }
};

TEST_F(CalibCli, LoadQuestionsNeedYes) {
  StartSim();
  const std::string fewer = dir.Write("short.3dl", Encode3dl(Image(50)).substr(0, 16));
  const std::string older = dir.Write("v12.qdm", EncodeQdm(10, 20, 12, Image(60)));

  auto r = Cli({"load-image", fewer});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Количество адресов файла меньше количества адресов устройства!\n"
                       "Продолжать?\n-> нет: для согласия укажите --yes"),
            std::string::npos)
      << r.err;
  r = Cli({"load-image", older});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Указанный файл содержит калибровки версии 12\nТекущая версия блока 17."),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(FlashWrites().empty());

  r = Cli({"--yes", "load-image", fewer});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FlashWrites(), (std::vector<std::string>{
                               "W op=2 addr=16 data=50 -> ok", "W op=2 addr=17 data=51 -> ok",
                               "W op=2 addr=18 data=52 -> ok", "W op=2 addr=19 data=53 -> ok"}));
  r = Cli({"--yes", "load-image", older});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Калибровки успешно загружены"), std::string::npos) << r.err;
  EXPECT_EQ(FlashWrites().size(), 9u);
}

TEST_F(CalibCli, AForbiddenVersionNeedsTheExpertKeys) {
  StartSim();
  const std::string old = dir.Write("v5.qdm", EncodeQdm(1, 9, 5, Image(70)));
  auto r = Cli({"--yes", "load-image", old});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Загрузка калибровок версии 5\nв блок версии 17 запрещена!"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(FlashWrites().empty());

  r = Cli({"--yes", "--expert", "load-image", old});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(FlashWrites().size(), 5u);
}

TEST_F(CalibCli, BadFilesAreRefusedBeforeAnyWord) {
  StartSim();
  std::string crc = EncodeQdm(10, 20, 17, Image(80));
  crc[28] ^= 1;
  struct Case {
    std::string file;
    std::string err;
  } cases[] = {
      {dir.Write("crc.qdm", crc), "Ошибка загрузки файла: \nОшибка контрольной суммы файла\n"},
      {dir.Write("count.qdm", EncodeQdm(10, 20, 17, Image(80)).substr(0, 56)),
       "Ошибка загрузки файла: \nНе совпадает количество адресов в файле\n"},
      {dir.Write("image.txt", EncodeQdm(10, 20, 17, Image(80))), "Неизвестный формат файла!\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    auto r = Cli({"--yes", "load-image", c.file});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
  EXPECT_TRUE(FlashWrites().empty());

  // A calibration file is loaded into a unit, not into another file.
  auto r = Cli({"--file", dir.Write("a.qdm", EncodeQdm(10, 20, 17, Image(80))), "load-image",
                dir.Path() + "a.qdm"});
  EXPECT_EQ(r.status, 1);
}

TEST_F(CalibCli, LostAcknowledgementsAreAnErrorNotASuccess) {
  const std::string file = dir.Write("in.qdm", EncodeQdm(10, 20, 17, Image(90)));
  // A first run on a sound line tells how many requests come before the first
  // word of the image (connecting, the same-unit check).
  StartSim();
  ASSERT_EQ(Cli({"load-image", file}).status, 0);
  const std::vector<std::string> lines = sim->LogLines();
  size_t before = 0;
  while (before < lines.size() && lines[before].rfind("W op=2 ", 0) != 0) ++before;
  ASSERT_LT(before, lines.size());

  // The same run again on a line that loses the answer to the second word
  // (and every request that many later), each loss failing its word (the
  // second attempt is off in the options).
  dir.Write("no-options.ini", "[Options]\nRETRY_ONCE=0\n");
  StartSim({"--drop-every", std::to_string(before + 2)});
  auto r = Cli({"load-image", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Ошибка загрузки файла: \nБлок не подтвердил запись слов: 1 из 5"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Калибровки успешно загружены"), std::string::npos) << r.err;
  const std::vector<std::string> writes = FlashWrites();
  ASSERT_EQ(writes.size(), 5u) << "every word is still sent";
  EXPECT_EQ(writes[1], "W op=2 addr=17 data=91 -> ok [dropped]");
}

}  // namespace
}  // namespace qdm
