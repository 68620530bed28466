// qdm-cli's safety nets end to end: the backups that loads leave (listed,
// limited, restored with load-image) and the comparison of two images with
// diff and its exit codes.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <map>

#include "calib/calib_file.h"
#include "cli_runner.h"
#include "scoped_env.h"
#include "sim_process.h"
#include "unit_fixture.h"
#include "util/text.h"

namespace qdm {
namespace {

// A description whose image 16..27 holds a scaled value, a labelled one and
// an array of 2 (X, Y) pairs, with the words 18, 19 and 24..27 outside any
// parameter.
constexpr const char* kDiffDescription = R"([settings]
passwordAddr=1
MinVersion=10
MaxVersion=20
startaddr=16
Endaddr=27
FLASH_READ=1
FLASH_WRITE=2
VERSION_READ=7
VERSION_WRITE=8
[Params]
*Основные=
LIMIT=Предел
MODE=Режим
CURVE=Кривая
[LIMIT]
meas=км/ч
demult0=value/10
addr0=16
addr0base=FLASH
[MODE]
values=0;1
labels=off;on
addr0=17
addr0base=FLASH
[CURVE]
type=curve
item_length=2
item_count=2
addr0=20
addr0base=FLASH
)";

std::vector<CalibPair> Pairs(const std::map<int32_t, int32_t>& changes = {}) {
  std::map<int32_t, int32_t> words = {{16, 100}, {17, 1}, {18, 5}, {19, 6}, {20, 1}, {21, 10},
                                      {22, 2},   {23, 20}, {24, 0}, {25, 0}, {26, 0}, {27, 0}};
  for (const auto& [a, v] : changes) words[a] = v;
  std::vector<CalibPair> pairs;
  for (const auto& [a, v] : words) pairs.push_back({a, v});
  return pairs;
}

std::string Damaged(std::string bytes) {
  bytes[28] ^= 1;  // a bit of the first pair
  return bytes;
}

struct DiffCli : test::CliFixture {
  DiffCli() : CliFixture(200) {}
  void SetUp() override { dir.Write("test.bin", test::PackDescription(kDiffDescription)); }
};

TEST_F(DiffCli, ListsParametersThenWordsWithExitCodes) {
  const std::string a = dir.Write("a.qdm", EncodeQdm(10, 20, 17, Pairs()));
  struct Case {
    const char* name;
    std::string b;
    int status;
    std::string out;
    std::string err;  // a part of stderr
  } cases[] = {
      {"equal files", dir.Write("same.qdm", EncodeQdm(10, 20, 17, Pairs())), 0, "",
       "Образы совпадают"},
      {"one parameter changed", dir.Write("limit.qdm", EncodeQdm(10, 20, 17, Pairs({{16, 250}}))),
       1, "LIMIT\tПредел\t10 км/ч\t25 км/ч\n", ""},
      {"a label changed", dir.Write("mode.qdm", EncodeQdm(10, 20, 17, Pairs({{17, 0}}))), 1,
       "MODE\tРежим\tON\tOFF\n", ""},
      {"an array element changed",
       dir.Write("curve.qdm", EncodeQdm(10, 20, 17, Pairs({{22, 3}}))), 1,
       "CURVE[2]\tКривая\t2\t3\n", ""},
      {"a word outside parameters changed",
       dir.Write("word.qdm", EncodeQdm(10, 20, 17, Pairs({{19, 7}, {16, 90}}))), 1,
       "LIMIT\tПредел\t10 км/ч\t9 км/ч\nСлова вне параметров (адрес, A, B):\n19\t6\t7\n", ""},
      {"a file of another description",
       dir.Write("other.qdm", EncodeQdm(30, 40, 35, Pairs({{16, 1}}))), 2, "",
       "относится к другому описанию (версия 35, описание для версий 10..20)"},
      {"a file that is missing", dir.Path() + "missing.qdm", 2, "", "missing.qdm"},
      {"a cut file", dir.Write("cut.qdm", EncodeQdm(10, 20, 17, Pairs()).substr(0, 30)), 2, "",
       "cut.qdm: Не совпадает количество адресов в файле"},
      {"a damaged file", dir.Write("crc.qdm", Damaged(EncodeQdm(10, 20, 17, Pairs()))), 2, "",
       "crc.qdm: Ошибка контрольной суммы файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::CliResult r = Cli({"diff", a, c.b});
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.out, c.out);
    EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
  }
  EXPECT_EQ(Cli({"diff", a}).status, 2);
}

// The test unit of unit_fixture.h: image FLASH 16..20, identity
// "TEST UNIT 00042".
struct BackupCli : test::CliFixture {
  BackupCli() : CliFixture(200) {}
  void SetUp() override {
    CliFixture::SetUp();
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
  }
  std::vector<std::string> Listed(const std::vector<std::string>& args = {}) {
    std::vector<std::string> all = {"backups"};
    all.insert(all.end(), args.begin(), args.end());
    const test::CliResult r = Cli(all);
    EXPECT_EQ(r.status, 0) << r.err;
    return Split(r.out, '\n');
  }
  std::string Image(int32_t first) {
    std::vector<CalibPair> pairs;
    for (int32_t a = 16; a <= 20; ++a) pairs.push_back({a, first + a - 16});
    return dir.Write(Format("image%d.qdm", first), EncodeQdm(10, 20, 17, pairs));
  }

  test::ScopedEnv env{"XDG_DATA_HOME"};
  test::TempDir data;
};

TEST_F(BackupCli, LoadsLeaveBackupsThatListAreLimitedAndRestore) {
  StartSim();
  dir.Write("no-options.ini", "[Options]\nBACKUP_COUNT=2\n");
  // The unit's own words, as a file, to compare against later.
  ASSERT_EQ(Cli({"save-image", dir.Path() + "original.qdm"}).status, 0);
  for (int32_t first : {100, 200, 300}) ASSERT_EQ(Cli({"load-image", Image(first)}).status, 0);

  std::vector<std::string> lines = Listed();
  ASSERT_EQ(lines.size(), 3u);  // two backups and the empty end
  const std::vector<std::string> newest = Split(lines[0], '\t');
  const std::vector<std::string> older = Split(lines[1], '\t');
  ASSERT_EQ(newest.size(), 3u);
  EXPECT_EQ(newest[0], "TEST UNIT_00042");
  EXPECT_EQ(newest[2].rfind(data.Path() + "qdm-config/backups/TEST UNIT_00042/", 0), 0u);
  // Newest first: the words before the last load, then those before the one before.
  EXPECT_EQ(Cli({"diff", newest[2], Image(200)}).status, 0);
  EXPECT_EQ(Cli({"diff", older[2], Image(100)}).status, 0);
  // The first backup (the unit's original words) went as the limit is 2.
  EXPECT_EQ(Cli({"diff", older[2], dir.Path() + "original.qdm"}).status, 1);

  EXPECT_EQ(Listed({"--unit", "00042"}).size(), 3u);
  EXPECT_EQ(Listed({"--unit", "99999"}).size(), 1u);

  // Restoring: the unit holds the backup's words again.
  EXPECT_EQ(Cli({"diff", "unit", newest[2]}).status, 1);
  const test::CliResult r = Cli({"load-image", newest[2]});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Калибровки успешно загружены"), std::string::npos) << r.err;
  const test::CliResult same = Cli({"diff", "unit", newest[2]});
  EXPECT_EQ(same.status, 0) << same.out << same.err;
}

TEST_F(BackupCli, ALoadWhoseBackupCannotBeWrittenSendsNoWord) {
  StartSim();
  // The backups folder is a plain file.
  dir.Write("not-a-folder", "x");
  ::setenv("XDG_DATA_HOME", (dir.Path() + "not-a-folder").c_str(), 1);
  const test::CliResult r = Cli({"load-image", Image(100)});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Резервная копия калибровок блока не записана, запись в блок не начата:\n"
                       "не удалось создать папку " + dir.Path() + "not-a-folder/qdm-config/backups/"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Калибровки успешно загружены"), std::string::npos);
  EXPECT_TRUE(test::LinesStartingWith(sim->LogLines(), "W op=2 ").empty());
}

TEST_F(BackupCli, AWordTheUnitDoesNotKeepFailsTheLoad) {
  StartSim({"--forget-at", "2:18"});
  const test::CliResult r = Cli({"load-image", Image(100)});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Проверка записи: 1 слов не совпали, первый адрес 18"), std::string::npos)
      << r.err;
  EXPECT_EQ(r.err.find("Калибровки успешно загружены"), std::string::npos);
}

}  // namespace
}  // namespace qdm
