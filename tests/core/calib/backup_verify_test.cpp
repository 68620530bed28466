// The safety nets of writes into a unit, against the simulated unit: the
// backup taken before a load or service data (and what stops the write when
// it cannot be made), the read-back of every word written, the restoring of
// a unit from its backup and the pruning of old backups.
#include <gtest/gtest.h>

#include <filesystem>

#include "calib/backup_store.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib/image_words.h"
#include "calib/service_data.h"
#include "calib_test_support.h"
#include "error_of.h"
#include "scoped_env.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::CalibBench;
using test::DescSetup;
using test::ErrorOrAbortOf;

// Without an identity block the unit is named by the description's texts.
const DescSetup kNoIdentity{.sernumaddr = -1};
// The folder the simulated unit's backups are expected in under kNoIdentity; it is compared with
// BackupEntry::unit and used to build backup paths.
constexpr const char* kUnitFolder = "FIXED NAME_00001";

// A unit on the simulator and a data folder of the test's own.
class BackupVerify : public ::testing::Test {
 protected:
  // Sets XDG_DATA_HOME to the test's own folder before the bench exists, so BackupRoot and every
  // backup land there. simArgs go to the simulator, such as --forget-at. Each call replaces bench,
  // so a test may start a fresh unit once per case.
  void Start(std::vector<std::string> simArgs = {}, const DescSetup& desc = kNoIdentity) {
    ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    bench = std::make_unique<CalibBench>(desc);
    ASSERT_TRUE(bench->StartUnit(simArgs)) << bench->sim->Error();
    Connect(bench->ctx, true);
    ASSERT_TRUE(bench->ctx.unit.connected);
  }
  Context& ctx() { return bench->ctx; }
  std::string Path(const std::string& name) { return bench->folder / name; }
  // Writes the pairs as a .qdm with version range 1..30 and version 17, the header the backups of
  // this unit are expected to carry.
  std::string Qdm(const std::string& name, const std::vector<CalibPair>& pairs) {
    const std::string path = Path(name);
    WriteFileAtomic(path, EncodeQdm(1, 30, 17, pairs));
    return path;
  }
  // Index 0 is read as the newest backup by the restore and pruning tests.
  std::vector<BackupEntry> Backups() { return ListBackups(BackupRoot()); }
  // Flash writes since mark, which the simulator log prints as lines beginning "W op=2 ".
  std::vector<std::string> FlashWrites(size_t mark) {
    return test::LinesStartingWith(bench->LogSince(mark), "W op=2 ");
  }

  // Declared first, so it is destroyed last, after bench and the data folder.
  test::ScopedEnv env{"XDG_DATA_HOME"};
  test::TempDir data;
  std::unique_ptr<CalibBench> bench;
};

TEST_F(BackupVerify, ALoadBacksTheImageUpFirstAndReadsEveryWordBack) {
  Start();
  // Log lines before the mark, such as those of the connect, are left out of the comparisons.
  const size_t mark = bench->Mark();
  LoadCalibrationFile(ctx(), Qdm("new.qdm", {{16, 101}, {17, 102}, {18, 103}}));
  EXPECT_EQ(bench->prompt.messages.back(), kCalibLoaded);

  const std::vector<std::string> log = bench->LogSince(mark);
  const std::vector<std::string> expected = {
      "R op=7 addr=1 data=0 -> 17",  // the same unit?
      "R op=1 addr=16 data=0 -> 1",     "R op=1 addr=17 data=0 -> 2",
      "R op=1 addr=18 data=0 -> 3",     "W op=2 addr=16 data=101 -> ok",
      "W op=2 addr=17 data=102 -> ok",  "W op=2 addr=18 data=103 -> ok",
      "R op=1 addr=16 data=0 -> 101",   "R op=1 addr=17 data=0 -> 102",
      "R op=1 addr=18 data=0 -> 103"};
  ASSERT_GE(log.size(), expected.size());
  // Only the first ten lines are compared, since the log may go on after the load. The three reads
  // before the writes are the backup, and the three after are the read-back.
  EXPECT_EQ(std::vector<std::string>(log.begin(), log.begin() + 10), expected);

  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);
  EXPECT_EQ(backups[0].unit, kUnitFolder);
  EXPECT_EQ(backups[0].serial, "00001");
  // The backup holds the words from before the load, 1, 2 and 3, under the same header as the
  // loaded file.
  EXPECT_EQ(test::FileBytes(backups[0].path), EncodeQdm(1, 30, 17, {{16, 1}, {17, 2}, {18, 3}}));
}

TEST_F(BackupVerify, ABackupThatCannotBeWrittenStopsTheLoadBeforeTheFirstWord) {
  Start();
  // The unit's backup folder is taken by a plain file.
  std::filesystem::create_directories(data / "qdm-config/backups");
  // A plain file where the unit's folder should be makes creating that folder fail.
  WriteFileAtomic(data / (std::string("qdm-config/backups/") + kUnitFolder), "not a folder");
  const size_t mark = bench->Mark();
  const std::string error =
      ErrorOrAbortOf([&] { LoadCalibrationFile(ctx(), Qdm("new.qdm", {{16, 9}})); });
  const std::string reason = Format("не удалось создать папку %s%s (", BackupRoot().c_str(), kUnitFolder);
  EXPECT_EQ(error.rfind(kLoadErrorPrefix + Format(kBackupFailed, reason.c_str()), 0), 0u) << error;
  // Not one flash write may happen once the backup has failed.
  EXPECT_TRUE(FlashWrites(mark).empty());
  EXPECT_TRUE(bench->prompt.messages.empty() ||
              bench->prompt.messages.back() != std::string(kCalibLoaded));
}

// Each case starts a fresh unit whose simulator does not keep the listed writes. The error gives
// the count and the lowest address, here 16 though 18 was listed first. The sorted address list
// appears only in the case with two bad words.
TEST_F(BackupVerify, AWordTheUnitDidNotKeepFailsTheLoadWithCountAndAddress) {
  struct Case {
    std::vector<std::string> forget;
    std::string expected;
  } cases[] = {
      {{"--forget-at", "2:17"}, "Проверка записи: 1 слов не совпали, первый адрес 17"},
      {{"--forget-at", "2:18", "--forget-at", "2:16"},
       "Проверка записи: 2 слов не совпали, первый адрес 16\r\nАдреса: 16, 18"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    Start(c.forget);
    const std::string error = ErrorOrAbortOf(
        [&] { LoadCalibrationFile(ctx(), Qdm("new.qdm", {{16, 50}, {17, 51}, {18, 52}})); });
    EXPECT_EQ(error, std::string(kLoadErrorPrefix) + c.expected);
    // No success message may appear at any point.
    for (const std::string& m : bench->prompt.messages) EXPECT_NE(m, kCalibLoaded);
  }
}

TEST_F(BackupVerify, ServiceDataIsBackedUpAndReadBack) {
  // A description with an identity block, and a simulator that drops the write to word 205.
  Start({"--forget-at", "2:205"}, DescSetup{});
  ServiceFields fields = CurrentServiceFields(ctx(), CalendarDate{12, 5, 2025});
  fields.name = "NEW";
  fields.serial = "7";
  const std::string error = ErrorOrAbortOf([&] { WriteServiceData(ctx(), fields); });
  EXPECT_EQ(error, "Проверка записи: 1 слов не совпали, первый адрес 205");
  // The backup exists though the write failed, since it is taken before any word is written.
  EXPECT_EQ(Backups().size(), 1u);
}

TEST_F(BackupVerify, ABackupRestoresTheUnitToTheWordsItHad) {
  Start();
  const std::vector<CalibPair> before = ReadImagePairs(ctx());
  LoadCalibrationFile(ctx(), Qdm("new.qdm", {{16, 700}, {17, 701}, {18, 702}}));
  ASSERT_NE(ReadImagePairs(ctx()), before);
  const std::vector<BackupEntry> backups = Backups();
  ASSERT_EQ(backups.size(), 1u);

  // A backup is restored by loading its path as an ordinary calibration file.
  LoadCalibrationFile(ctx(), backups[0].path);
  EXPECT_EQ(bench->prompt.messages.back(), kCalibLoaded);
  EXPECT_EQ(ReadImagePairs(ctx()), before);
  // The restoring load was backed up as well: the newest backup holds 700...
  const std::vector<BackupEntry> after = Backups();
  // Two backups: the first load's (1, 2, 3) and the restoring load's (700, 701, 702).
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(test::FileBytes(after[0].path),
            EncodeQdm(1, 30, 17, {{16, 700}, {17, 701}, {18, 702}}));
}

TEST_F(BackupVerify, BackupsBeyondTheLimitAreRemovedOldestFirst) {
  Start();
  ctx().options.BACKUP_COUNT = 3;
  const std::string folder = BackupRoot() + kUnitFolder;
  std::filesystem::create_directories(folder);
  // Older backups and a file of the user's that is no backup.
  for (const char* name : {"2020-01-01_10-00-00.qdm", "2020-01-01_10-00-00_2.qdm",
                           "2021-06-01_09-30-00.qdm", "notes.qdm"}) {
    WriteFileAtomic(folder + "/" + name, name);
  }
  // With a limit of 3, the new backup, the 2021 one and the "_2" one remain. The "_2" suffix
  // counts as newer than the plain name of the same second. notes.qdm has no backup name, so it is
  // neither listed nor removed.
  const std::string newest = WriteUnitBackup(ctx());
  std::vector<std::string> names;
  for (const BackupEntry& e : Backups()) names.push_back(std::filesystem::path(e.path).filename());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], std::filesystem::path(newest).filename());
  EXPECT_EQ(names[1], "2021-06-01_09-30-00.qdm");
  EXPECT_EQ(names[2], "2020-01-01_10-00-00_2.qdm");
  EXPECT_TRUE(std::filesystem::exists(folder + "/notes.qdm"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/2020-01-01_10-00-00.qdm"));

  // Two within one second are told apart and kept in order.
  ctx().options.BACKUP_COUNT = 50;
  // Likely made in the same second as newest, yet it is kept apart and listed first. Four remain:
  // the three kept above plus this one.
  const std::string second = WriteUnitBackup(ctx());
  const std::vector<BackupEntry> all = Backups();
  ASSERT_EQ(all.size(), 4u);
  EXPECT_EQ(all[0].path, second);
}

// The identity is a 19-character name field padded with spaces, followed by the serial. Trailing
// spaces are dropped and the serial joined with "_". A "/" becomes "_", a leading "." of ".."
// becomes "_", and an empty identity gives unit_none.
TEST(BackupNames, UnitFolderFromTheIdentity) {
  struct Case {
    std::string name, serial, folder;
  } cases[] = {
      {"TEST UNIT", "00042", "TEST UNIT_00042"},
      {"Блок/2", "12345", "Блок_2_12345"},
      {"", "", "unit_none"},
      {"..", "00001", "_._00001"},
  };
  for (const Case& c : cases) {
    std::string name = Utf8ToCp1251(c.name);
    // The padding is done in CP1251, where each Cyrillic letter takes one byte, so "Блок/2" fills
    // 19 bytes as the field does. In UTF-8 those letters take two bytes each.
    name.resize(19, ' ');
    const std::string identity = Cp1251ToUtf8(name) + c.serial;
    EXPECT_EQ(BackupUnitFolder(identity), c.folder) << identity;
  }
}

}  // namespace
}  // namespace qdm
