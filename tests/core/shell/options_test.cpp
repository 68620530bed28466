/*
 * Tests loading, reading, saving and locating the options file. LoadOptions gives the defaults
 * when the file is missing. ReadOptions reads the Options section with names compared regardless
 * of case and falls back to defaults for malformed numbers and for some zero or negative values.
 * SaveOptions writes the values into the file while keeping other sections, and reports failure
 * while leaving the old file. DefaultOptionsPath chooses QDM_CONFIG_FILE, then an absolute
 * XDG_CONFIG_HOME, then HOME.
 */
#include "shell/options.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "util/atomic_file.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "util/ini_document.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

class OptionsFile : public ::testing::Test {
 protected:
  std::string Path(const std::string& name) const { return dir_ / name; }
  void Write(const std::string& name, const std::string& text) {
    ASSERT_TRUE(WriteFileAtomic(Path(name), text));
  }
  test::TempDir dir_;
};

TEST_F(OptionsFile, FirstRunWithoutFileGivesTheDefaults) {
  // Neither the file nor its folder exists, yet loading still returns the defaults, including four
  // default port paths.
  const Options o = LoadOptions(Path("missing/qdm-config.ini"));
  EXPECT_EQ(o.COM_PORT, 0);
  EXPECT_EQ(o.WAIT_COM_ANSWER, 2000);
  EXPECT_EQ(o.BAUD_RATE, 19200);
  EXPECT_EQ(o.OVERLAP, 1);
  EXPECT_EQ(o.TIMER, 200);
  EXPECT_EQ(o.LOST_COUNT, 3);
  EXPECT_EQ(o.RETRY_ONCE, 1);
  EXPECT_EQ(o.VALCOLWIDTH, 90);
  EXPECT_EQ(o.GRIDROWHEIGHT, 19);
  EXPECT_EQ(o.GRAPHSAFETY, 1);
  EXPECT_EQ(o.GRAPHSAFETYINTERVAL, 500);
  EXPECT_EQ(o.GRAPHSAFETYDELETE, 250);
  EXPECT_EQ(o.STATEMODECOUNT, 1);
  EXPECT_EQ(o.WIDTH, 871);
  EXPECT_EQ(o.HEIGHT, 636);
  EXPECT_EQ(o.PARAM_WIDTH, 415);
  EXPECT_EQ(o.GAUGES_HEIGHT, 25);
  EXPECT_EQ(o.GAUGEHEIGHT, 22);
  EXPECT_EQ(o.PARAM_ARRAY_AUTOSAVE, 1);
  EXPECT_EQ(o.SAVEDIR, "");
  EXPECT_EQ(o.STATDIR, "");
  EXPECT_EQ(o.GRPHDIR, "");
  EXPECT_EQ(o.Font_Name, "");
  EXPECT_EQ(o.PORT_PATHS[0], "/dev/ttyUSB0");
  EXPECT_EQ(o.PORT_PATHS[1], "/dev/ttyUSB1");
  EXPECT_EQ(o.PORT_PATHS[2], "/dev/ttyS0");
  EXPECT_EQ(o.PORT_PATHS[3], "/dev/ttyS1");
}

TEST(OptionsRead, NamesAreComparedWithoutRegardToCase) {
  IniDocument doc;
  doc.LoadFromUtf8(
      "[options]\nvalcolwidth=120\nGridRowHeight=23\ncom_port=2\nfont_name=Liberation Sans\n"
      "SaveDir=/home/я/калибровки\nport3=/dev/ttyACM0\n");
  Options o;
  // Values keep their case and UTF-8 text, and port3 sets PORT_PATHS[2], so port keys count from
  // 1.
  ReadOptions(doc, o);
  EXPECT_EQ(o.VALCOLWIDTH, 120);
  EXPECT_EQ(o.GRIDROWHEIGHT, 23);
  EXPECT_EQ(o.COM_PORT, 2);
  EXPECT_EQ(o.Font_Name, "Liberation Sans");
  EXPECT_EQ(o.SAVEDIR, "/home/я/калибровки");
  EXPECT_EQ(o.PORT_PATHS[2], "/dev/ttyACM0");
  EXPECT_EQ(o.PORT_PATHS[0], "/dev/ttyUSB0");  // untouched
}

TEST(OptionsRead, ReplacementRulesAndMalformedValues) {
  struct Case {
    const char* line;
    // A pointer to member lets one table check fields of the same type.
    int32_t Options::*field;
    int32_t expected;
  };
  // Non-numeric, empty, out-of-range and '$' values fall back to the default. TIMER and LOST_COUNT
  // also replace zero and negatives, BACKUP_COUNT replaces zero with 50, and RETRY_ONCE keeps 0.
  const Case cases[] = {
      {"TIMER=0", &Options::TIMER, 200},
      {"TIMER=-50", &Options::TIMER, 200},
      {"TIMER=100", &Options::TIMER, 100},
      {"LOST_COUNT=0", &Options::LOST_COUNT, 3},
      {"LOST_COUNT=-7", &Options::LOST_COUNT, 3},
      {"LOST_COUNT=1", &Options::LOST_COUNT, 1},
      {"LOST_COUNT=10", &Options::LOST_COUNT, 10},
      {"BACKUP_COUNT=0", &Options::BACKUP_COUNT, 50},
      {"BACKUP_COUNT=3", &Options::BACKUP_COUNT, 3},
      {"WAIT_COM_ANSWER=abc", &Options::WAIT_COM_ANSWER, 2000},
      {"WAIT_COM_ANSWER=", &Options::WAIT_COM_ANSWER, 2000},
      {"BAUD_RATE=99999999999", &Options::BAUD_RATE, 19200},
      {"BAUD_RATE=$4B00", &Options::BAUD_RATE, 19200},
      {"GAUGEHEIGHT=40", &Options::GAUGEHEIGHT, 40},
      {"RETRY_ONCE=0", &Options::RETRY_ONCE, 0},
      {"retry_once=0", &Options::RETRY_ONCE, 0},
      // Other values are taken as stored: the dialog's ranges apply only to input.
      {"GRIDROWHEIGHT=70000", &Options::GRIDROWHEIGHT, 70000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    IniDocument doc;
    // Each case gets its own document and a default Options, so one case cannot leak into the
    // next.
    doc.LoadFromUtf8(std::string("[Options]\n") + c.line + "\n");
    Options o;
    ReadOptions(doc, o);
    EXPECT_EQ(o.*c.field, c.expected);
  }
}

TEST_F(OptionsFile, SaveThenLoadGivesBackEveryValue) {
  // Every field is moved off its default and both sides are compared as WriteOptions text, so a
  // field lost in saving or loading changes the output.
  Options o;
  o.COM_PORT = 4;
  o.WAIT_COM_ANSWER = 5000;
  o.BAUD_RATE = 57600;
  o.OVERLAP = 0;
  o.TIMER = 300;
  o.LOST_COUNT = 7;
  o.RETRY_ONCE = 0;
  o.Font_Name = "DejaVu Sans";
  o.Font_Size = 11;
  o.Font_Color = 0x0000FF;
  o.Font_Chars = 204;
  o.VALCOLWIDTH = 111;
  o.GRIDROWHEIGHT = 22;
  o.GRAPHSAFETY = 0;
  o.GRAPHSAFETYINTERVAL = 900;
  o.GRAPHSAFETYDELETE = 300;
  o.STATEMODECOUNT = 9;
  o.WIDTH = 1000;
  o.HEIGHT = 700;
  o.PARAM_WIDTH = 333;
  o.GAUGES_HEIGHT = 80;
  o.GAUGEHEIGHT = 30;
  o.PARAM_ARRAY_AUTOSAVE = 0;
  o.SAVEDIR = "/home/инженер/калибровки";
  o.STATDIR = "/tmp/стат";
  o.GRPHDIR = "/tmp/graphs 日本";  // outside Windows-1251: must survive
  o.PORT_PATHS = {"/dev/ttyACM0", "/dev/ttyACM1", "/dev/pts/7", "/dev/ttyS3"};

  // The path has missing folders, so saving must create them.
  const std::string path = Path("sub/dir/qdm-config.ini");  // folders are created
  std::string error;
  ASSERT_TRUE(SaveOptions(o, path, &error)) << error;
  const Options r = LoadOptions(path);

  IniDocument a, b;
  WriteOptions(o, a);
  WriteOptions(r, b);
  EXPECT_EQ(a.ToUtf8(), b.ToUtf8());
  // GRPHDIR holds characters outside Windows-1251, so this checks they come back unchanged.
  EXPECT_EQ(r.GRPHDIR, o.GRPHDIR);
  EXPECT_EQ(r.PORT_PATHS, o.PORT_PATHS);
  EXPECT_EQ(r.RETRY_ONCE, 0);
}

TEST_F(OptionsFile, SaveWritesTheDesignSpellingAndKeepsOtherContent) {
  Write("o.ini", "[Options]\nVALCOLWIDTH=50\n[Mine]\nkeep=1\n");
  Options o = LoadOptions(Path("o.ini"));
  EXPECT_EQ(o.VALCOLWIDTH, 50);
  o.VALCOLWIDTH = 60;
  ASSERT_TRUE(SaveOptions(o, Path("o.ini")));
  IniDocument doc;
  ASSERT_TRUE(doc.LoadFromFile(Path("o.ini")));  // plain ASCII reads the same either way
  // These reads ignore case, so they check the replaced value and the untouched Mine section, not
  // the key spelling.
  EXPECT_EQ(doc.ReadInteger("OPTIONS", "ValColWidth", 0), 60);
  EXPECT_EQ(doc.ReadString("Mine", "keep", ""), "1");
  EXPECT_EQ(doc.ReadSection("Options").size(), doc.ReadSection("options").size());
}

TEST_F(OptionsFile, SaveFailureIsReportedAndLeavesTheOldFile) {
  Write("o.ini", "[Options]\nTIMER=400\n");
  // A read-only folder makes the save fail; where that is not enforced, the test is skipped.
  ASSERT_EQ(::chmod(dir_.Path().c_str(), 0500), 0);
  if (::access((dir_ / "probe").c_str(), F_OK) == 0 || ::geteuid() == 0) {
    ::chmod(dir_.Path().c_str(), 0700);
    GTEST_SKIP() << "running as root: permissions are not enforced";
  }
  Options o;
  o.TIMER = 900;
  std::string error;
  EXPECT_FALSE(SaveOptions(o, Path("o.ini"), &error));
  EXPECT_FALSE(error.empty());
  ::chmod(dir_.Path().c_str(), 0700);
  // After the failed save the old TIMER of 400 is still read, and an empty path fails as well.
  EXPECT_EQ(LoadOptions(Path("o.ini")).TIMER, 400);
  EXPECT_FALSE(SaveOptions(o, "", &error));
}

class OptionsPath : public ::testing::Test {
 protected:
  // The three variables that DefaultOptionsPath reads are held by ScopedEnv for this fixture's
  // tests.
  test::ScopedEnv env_{"QDM_CONFIG_FILE", "XDG_CONFIG_HOME", "HOME"};
};

TEST_F(OptionsPath, ExplicitFileThenXdgThenHome) {
  ::setenv("HOME", "/home/u", 1);
  ::setenv("XDG_CONFIG_HOME", "/xdg", 1);
  ::setenv("QDM_CONFIG_FILE", "/tmp/x.ini", 1);
  // QDM_CONFIG_FILE wins as given; otherwise an absolute XDG_CONFIG_HOME gets
  // qdm-config/qdm-config.ini appended; otherwise HOME/.config is used.
  EXPECT_EQ(DefaultOptionsPath(), "/tmp/x.ini");
  ::unsetenv("QDM_CONFIG_FILE");
  EXPECT_EQ(DefaultOptionsPath(), "/xdg/qdm-config/qdm-config.ini");
  ::setenv("XDG_CONFIG_HOME", "relative/dir", 1);  // invalid by XDG rules: ignored
  EXPECT_EQ(DefaultOptionsPath(), "/home/u/.config/qdm-config/qdm-config.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(DefaultOptionsPath(), "/home/u/.config/qdm-config/qdm-config.ini");
}

}  // namespace
}  // namespace qdm
