// Reading outside files (regular files only, within a limit) and replacing
// files whole (the folder flushed, leftovers of crashed saves removed).
#include "util/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "temp_dir.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

TEST(ReadRegularFile, TakesRegularFilesWithinTheLimitAndRefusesTheRestNamingTheFile) {
  test::TempDir dir;
  struct Case {
    const char* name;
    std::function<std::string()> make;  // returns the path to read
    uint64_t limit;
    std::string error;  // expected text after the path; "" = read
    std::string bytes;
  } cases[] = {
      {"fine", [&] { return dir.Write("fine.qdm", "abcd"); }, 4, "", "abcd"},
      {"empty", [&] { return dir.Write("empty.qdm", ""); }, 4, "", ""},
      {"link to a fine file",
       [&] {
         fs::create_symlink(dir / "fine.qdm", dir / "link.qdm");
         return dir / "link.qdm";
       },
       4, "", "abcd"},
      {"too large", [&] { return dir.Write("big.qdm", "abcde"); }, 4,
       "\" слишком велик (допустимо не более 4 байт)", ""},
      {"FIFO",
       [&] {
         ::mkfifo((dir / "fifo.qdm").c_str(), 0600);
         return dir / "fifo.qdm";
       },
       4, "\" не является обычным файлом", ""},
      {"link to /dev/zero",
       [&] {
         fs::create_symlink("/dev/zero", dir / "zero.qdm");
         return dir / "zero.qdm";
       },
       1024, "\" не является обычным файлом", ""},
      {"directory",
       [&] {
         fs::create_directory(dir / "folder.qdm");
         return dir / "folder.qdm";
       },
       4, "\" не является обычным файлом", ""},
      {"missing", [&] { return dir / "missing.qdm"; }, 4, "\": No such file or directory", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    std::string out = "old", error;
    const bool ok = ReadRegularFile(path, c.limit, out, &error);
    if (c.error.empty()) {
      EXPECT_TRUE(ok) << error;
      EXPECT_EQ(out, c.bytes);
    } else {
      EXPECT_FALSE(ok);
      // The message is Russian and names the file.
      EXPECT_NE(error.find("\"" + path + c.error), std::string::npos) << error;
      EXPECT_EQ(error.rfind("Файл", 0) == 0 || error.rfind("Не удалось", 0) == 0, true) << error;
    }
  }
}

TEST(ReadRegularFile, EveryFormatHasALimitAndTheDefaultReaderHasOne) {
  for (uint64_t limit : {kDescriptionFileLimit, kCalibFileLimit, kProtocolLogLimit,
                         kProgramIniLimit, kOptionsFileLimit}) {
    EXPECT_GT(limit, 0u);
    EXPECT_LE(limit, kDefaultFileLimit);
  }
  test::TempDir dir;
  fs::create_symlink("/dev/zero", dir / "zero");
  std::string out, error;
  EXPECT_FALSE(ReadWholeFile(dir / "zero", out, &error));
  EXPECT_TRUE(out.empty());
}

// Sets a file's modification time `seconds` before now.
void Age(const std::string& path, int seconds) {
  struct timeval times[2];
  ::gettimeofday(&times[0], nullptr);
  times[0].tv_sec -= seconds;
  times[1] = times[0];
  ASSERT_EQ(::utimes(path.c_str(), times), 0);
}

TEST(WriteFileAtomic, ASaveRemovesTheLeftoversOfCrashedSavesOnly) {
  test::TempDir dir;
  // Left by a save that crashed before this process started.
  const std::string stale = dir.Write("calib.qdm.qdmtmpAb12Cd", "half");
  const std::string staleOther = dir.Write("other.ini.qdmtmpZZ99zz", "half");
  Age(stale, 3600);
  Age(staleOther, 3600);
  // Not ours to remove: a name of another pattern, a temporary being written
  // right now, a folder of the pattern.
  const std::string foreign = dir.Write("calib.qdm.tmpAb12Cd", "keep");
  const std::string shortName = dir.Write("calib.qdm.qdmtmpAb1", "keep");
  Age(foreign, 3600);
  Age(shortName, 3600);
  const std::string fresh = dir.Write("calib.qdm.qdmtmpXy34Zw", "in progress");
  fs::create_directory(dir / "x.qdmtmpFolder");
  fs::last_write_time(dir / "x.qdmtmpFolder",
                      fs::file_time_type::clock::now() - std::chrono::hours(1));

  std::string error;
  ASSERT_TRUE(WriteFileAtomic(dir / "calib.qdm", "whole", &error)) << error;
  EXPECT_EQ(dir.Read("calib.qdm"), "whole");
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_FALSE(fs::exists(staleOther));
  EXPECT_TRUE(fs::exists(foreign));
  EXPECT_TRUE(fs::exists(shortName));
  EXPECT_TRUE(fs::exists(fresh));
  EXPECT_TRUE(fs::exists(dir / "x.qdmtmpFolder"));
  // And the save itself left no temporary behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir.Path())) files += e.is_regular_file();
  EXPECT_EQ(files, 4);  // calib.qdm, foreign, shortName, fresh: no new temporary
}

TEST(WriteFileAtomic, AFailedSaveKeepsTheOldFileAndNamesIt) {
  test::TempDir dir;
  ASSERT_TRUE(WriteFileAtomic(dir / "a.ini", "old"));
  std::string error;
  // A folder cannot be replaced by a file.
  fs::create_directory(dir / "sub");
  EXPECT_FALSE(WriteFileAtomic(dir / "sub", "new", &error));
  EXPECT_NE(error.find("\"" + (dir / "sub") + "\""), std::string::npos) << error;
  EXPECT_EQ(dir.Read("a.ini"), "old");
  EXPECT_FALSE(WriteFileAtomic(dir / "missing/a.ini", "new", &error));
  EXPECT_NE(error.find("Не удалось создать временный файл"), std::string::npos) << error;
}

}  // namespace
}  // namespace qdm
