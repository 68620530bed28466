/*
 * Tests choosing a unit's description file from the program folder and the user folder.
 * CheckDescriptionFile decides for one file whether its header's version range fits the unit's
 * version; that version comes from ctx.unit.version in file mode, or otherwise from a version read
 * over the open port. SelectDescriptionFile gathers the fitting files and takes a single one
 * without asking or offers several through the prompt. It throws EError when none fit and EAbort
 * when the choice is cancelled. SelectTest plugs a scripted prompt and keyboard into the Context,
 * and SelectOverUnitTest adds a simulator so the version reads and their traffic can be checked.
 */
#include "unit/desc_select.h"

#include <gtest/gtest.h>

#include "sim_process.h"
#include "temp_dir.h"
#include "desc_test_support.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

using test::Header;
using test::WriteBin;

// A program folder with the user stand-ins plugged into a Context.
class SelectTest : public ::testing::Test {
 protected:
  // ctx.program.dir is the temporary folder, so every file written there is a candidate.
  void SetUp() override {
    ctx.program.dir = dir.Path();
    ctx.shell.prompt = &prompt;
    ctx.shell.keyboard = &keyboard;
  }
  // File mode: the version comes from the calibration file, no exchange.
  void FileVersion(int32_t v) {
    ctx.file.open = true;
    ctx.unit.version = v;
  }
  std::string Select() { return SelectDescriptionFile(ctx); }

  test::TempDir dir;
  test::ScriptedPrompt prompt;
  test::FakeKeyboard keyboard;
  Context ctx;
};

TEST_F(SelectTest, VersionBoundsOfTheHeader) {
  struct Case {
    int32_t minV, maxV, addr, op, version;
    bool fits;
  };
  // Header takes min, max, address and op-code. A bound of -1 leaves that side open: 10..-1 fits
  // 10 and 500 but not 9. With both bounds at -1 nothing fits, while op-code 0 or address 0 fits
  // any version, even outside 50..60.
  const Case cases[] = {
      {10, -1, 1, 7, 10, true},   {10, -1, 1, 7, 500, true},  {10, -1, 1, 7, 9, false},
      {-1, 16, 1, 7, 16, true},   {-1, 16, 1, 7, 17, false},  {1, 16, 1, 7, 0, false},
      {17, 29, 1, 7, 29, true},   {17, 29, 1, 7, 30, false},  {-1, -1, 1, 1, 17, false},
      {-1, -1, 1, 1, -1, false},  {50, 60, 1, 0, 17, true},  // op-code 0: fits any unit
      {50, 60, 0, 7, 17, true},   // address 0 is no version word either
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.minV << ".." << c.maxV << " addr " << c.addr << " op "
                                    << c.op << " version " << c.version);
    WriteBin(dir / "d.bin", Header(c.minV, c.maxV, c.addr, c.op));
    FileVersion(c.version);
    EXPECT_EQ(CheckDescriptionFile(ctx, dir / "d.bin"), c.fits);
  }
}

TEST_F(SelectTest, VersionOpCodeZeroNeedsNoExchange) {
  // Not in file mode and no port open: a version read would fail loudly.
  WriteBin(dir / "any.bin", Header(50, 60, 1, 0));
  // Op-code 0 fits without a version read, so no port is needed. Op-code 7 needs a read, and with
  // no port open it throws ENoAnswer.
  EXPECT_TRUE(CheckDescriptionFile(ctx, dir / "any.bin"));
  WriteBin(dir / "needs.bin", Header(50, 60, 1, 7));
  try {
    CheckDescriptionFile(ctx, dir / "needs.bin");
    FAIL() << "no ENoAnswer";
  } catch (const ENoAnswer& e) {
    EXPECT_STREQ(e.what(), "Устройство не обнаружено");
  }
}

TEST_F(SelectTest, DamagedContainersAreNoCandidates) {
  FileVersion(17);
  WriteBin(dir / "good.bin", Header(17, 29));
  std::string bytes;
  ReadWholeFile(dir / "good.bin", bytes);
  std::string crc = bytes, magic = bytes;
  // Three damaged copies: a byte flipped at 30, a byte zeroed at 5, and a file cut to 20 bytes.
  // None becomes a candidate, so good.bin is taken without a prompt.
  crc[30] ^= 0x55;
  magic[5] = 0;
  WriteFileAtomic(dir / "crc.bin", crc);
  WriteFileAtomic(dir / "magic.bin", magic);
  WriteFileAtomic(dir / "short.bin", bytes.substr(0, 20));
  EXPECT_EQ(Select(), dir / "good.bin");
  EXPECT_TRUE(prompt.picks.empty());
}

TEST_F(SelectTest, OneFittingFileIsTakenWithoutAsking) {
  FileVersion(5);
  WriteBin(dir / "new.bin", Header(17, 29));
  WriteBin(dir / "OLD.BIN", Header(1, 16));
  // Version 5 fits only the range 1..16, and the upper-case name is still found.
  EXPECT_EQ(Select(), dir / "OLD.BIN");
  EXPECT_TRUE(prompt.picks.empty());
}

TEST_F(SelectTest, SeveralFittingFilesGoToTheChooser) {
  FileVersion(20);
  WriteBin(dir / "b.bin", Header(17, 29));
  WriteBin(dir / "a.bin", Header(10, -1));
  WriteBin(dir / "c.bin", Header(1, 16));
  // choose is an index into the offered items, which are sorted by name. c.bin (1..16) does not
  // fit 20, so index 1 is b.bin; allowNew false means no new file can be asked for.
  prompt.choose = 1;
  EXPECT_EQ(Select(), dir / "b.bin");
  ASSERT_EQ(prompt.picks.size(), 1u);
  EXPECT_EQ(prompt.picks[0].caption, "Выберите файл настройки");
  EXPECT_EQ(prompt.picks[0].items, (std::vector<std::string>{"a.bin", "b.bin"}));
  EXPECT_FALSE(prompt.picks[0].allowNew);
}

TEST_F(SelectTest, TheUsersFolderComesFirstAndHidesTheSameName) {
  // An installed program: descriptions of the user's own beside the system's.
  test::TempDir user;
  ctx.program.userDir = user.Path();
  WriteBin(dir / "shared.bin", Header(10, 20));
  WriteBin(dir / "system.bin", Header(10, 20));
  WriteBin(user / "shared.bin", Header(10, 20));
  WriteBin(user / "mine.bin", Header(10, 20));
  FileVersion(15);
  prompt.choose = 1;
  // The user's shared.bin takes the place of the system's copy, and the list is sorted across both
  // folders. Index 1 gives the user's copy, and index 2 gives the system folder's system.bin.
  EXPECT_EQ(Select(), user / "shared.bin");
  ASSERT_EQ(prompt.picks.size(), 1u);
  EXPECT_EQ(prompt.picks[0].items, (std::vector<std::string>{"mine.bin", "shared.bin", "system.bin"}));
  prompt.choose = 2;
  EXPECT_EQ(Select(), dir / "system.bin");

  // A user's file that does not fit leaves the system's of the same name hidden.
  WriteBin(user / "system.bin", Header(30, 40));
  prompt.picks.clear();
  prompt.choose = 0;
  EXPECT_EQ(Select(), user / "mine.bin");
  EXPECT_EQ(prompt.picks[0].items, (std::vector<std::string>{"mine.bin", "shared.bin"}));
}

TEST_F(SelectTest, CancellingTheChoiceAbortsSilently) {
  FileVersion(20);
  WriteBin(dir / "a.bin", Header(17, 29));
  WriteBin(dir / "b.bin", Header(-1, 29));
  // Cancelling throws EAbort and shows no message.
  prompt.cancel = true;
  EXPECT_THROW(Select(), EAbort);
  EXPECT_TRUE(prompt.messages.empty());
}

TEST_F(SelectTest, NoFittingFileNamesTheVersionWhenKnown) {
  WriteBin(dir / "a.bin", Header(17, 29));
  struct Case {
    int32_t version;
    const char* text;
  };
  // A known version is added to the message; -1 counts as unknown and gives the short text.
  const Case cases[] = {
      {40,
       "Отсуствует файл настройки соединения\r\nдля версии Вашего блока.\r\nВерсия Вашего блока "
       "40"},
      {-1, "Отсуствует файл настройки соединения"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    FileVersion(c.version);
    try {
      Select();
      ADD_FAILURE() << "no error";
    } catch (const EError& e) {
      EXPECT_STREQ(e.what(), c.text);
    }
  }
  // An empty folder is the same case.
  std::filesystem::remove(dir / "a.bin");
  FileVersion(-1);
  EXPECT_THROW(Select(), EError);
}

TEST_F(SelectTest, IniFilesCountOnlyWithCtrlShiftAlt) {
  FileVersion(20);
  // expert.ini has settings with the range 17..29, while qdm_gph.ini has none.
  WriteFileAtomic(dir / "expert.ini",
                  std::string(test::kSettings) + "MinVersion=17\nMaxVersion=29\n");
  WriteFileAtomic(dir / "qdm_gph.ini", "[METERS]\nRPM=0\n");  // no settings: never a candidate
  WriteBin(dir / "fallback.bin", Header(1, 16, 1, 0));        // fits any unit
  struct Case {
    Modifiers held;
    bool expert;
  };
  // Ini files count only when Ctrl, Shift and Alt are all held. Otherwise fallback.bin is the
  // single candidate and is taken without a prompt. When they are held, the .bin file is listed
  // before the .ini file even though its name sorts later.
  const Case cases[] = {{{true, true, true}, true},   {{true, true, false}, false},
                        {{true, false, true}, false}, {{false, true, true}, false},
                        {{false, false, false}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held.ctrl << c.held.shift << c.held.alt);
    keyboard.held = c.held;
    prompt.picks.clear();
    prompt.choose = 1;
    const std::string chosen = Select();
    if (c.expert) {
      ASSERT_EQ(prompt.picks.size(), 1u);
      EXPECT_EQ(prompt.picks[0].items, (std::vector<std::string>{"fallback.bin", "expert.ini"}));
      EXPECT_EQ(chosen, dir / "expert.ini");
    } else {
      EXPECT_TRUE(prompt.picks.empty());
      EXPECT_EQ(chosen, dir / "fallback.bin");
    }
  }
}

TEST_F(SelectTest, CheckingAnIniFileSetsTheUnitSettings) {
  FileVersion(3);
  // Checking an ini that fits also loads its settings into ctx.desc.settings. bad.ini lacks
  // passwordAddr and is rejected.
  WriteFileAtomic(dir / "x.ini", std::string(test::kSettings) + "MinVersion=1\nMaxVersion=16\n");
  EXPECT_TRUE(CheckDescriptionFile(ctx, dir / "x.ini"));
  EXPECT_EQ(ctx.desc.settings.MaxVersion, 16);
  EXPECT_EQ(ctx.desc.settings.RAM_WRITE, 4);
  WriteFileAtomic(dir / "bad.ini", "[settings]\nMinVersion=1\n");  // no passwordAddr
  EXPECT_FALSE(CheckDescriptionFile(ctx, dir / "bad.ini"));
}

// ---- over the simulated unit ------------------------------------------------

class SelectOverUnitTest : public SelectTest {
 protected:
  void Open(test::SimProcess& sim) {
    ASSERT_TRUE(test::OpenLink(ctx, sim, 300));
  }
};

TEST_F(SelectOverUnitTest, TheUnitsVersionChoosesTheFile) {
  WriteBin(dir / "new.bin", Header(17, 29));
  WriteBin(dir / "old.bin", Header(1, 16));
  struct Case {
    std::vector<std::string> args;
    int32_t version;
    const char* file;
  };
  // The simulator's default version 17 picks new.bin, and --version 5 picks old.bin. Each file
  // costs one version read, so two log lines, and ctx.unit.version keeps the value read.
  const Case cases[] = {{{}, 17, "new.bin"}, {{"--version", "5"}, 5, "old.bin"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    test::SimProcess sim({.args = c.args});
    Open(sim);
    EXPECT_EQ(Select(), dir / c.file);
    EXPECT_EQ(ctx.unit.version, c.version);
    EXPECT_TRUE(prompt.picks.empty());
    EXPECT_EQ(sim.WaitForLogLines(2).size(), 2u);  // one version read per file
    // The port is closed between cases, so the next simulator's link is opened anew.
    ctx.unit.port.CloseComPort();
  }
}

TEST_F(SelectOverUnitTest, AVersionReadThatIsNotTheDescriptionsOwnIsNeverSent) {
  // Each of these files would have the unit carry out a write: the header
  // names another request than its description's version read, or the
  // description's version read is one of its own writes.
  const std::string settings = test::kSettings;
  struct Case {
    const char* what;
    DescHeader header;
    std::string body;
  };
  // Every bad file's range fits 17. The header's version read must be the body's VERSION_READ at
  // address 1, and that request must not be one of the description's writes: op 2, a value whose
  // low byte is 2, or a CALIB_WRITE.
  const Case cases[] = {
      {"write op-code in the header", Header(17, 29, 16, 2), settings},
      {"other address in the header", Header(17, 29, 16, 7), settings},
      {"version read is the FLASH write",
       Header(17, 29, 1, 2), ReplaceAll(settings, "VERSION_READ=7", "VERSION_READ=2")},
      {"version read is a write in its low byte",
       Header(17, 29, 1, 258), ReplaceAll(settings, "VERSION_READ=7", "VERSION_READ=258")},
      {"version read is a further area's write", Header(17, 29, 1, 9),
       ReplaceAll(settings, "VERSION_READ=7", "VERSION_READ=9") + "CALIB_WRITE=9\n"},
      {"no settings in the body", Header(17, 29, 16, 2), "[Params]\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBin(dir / "evil.bin", c.header, c.body);
    WriteBin(dir / "good.bin", Header(17, 29));
    test::SimProcess sim;
    Open(sim);
    prompt.messages.clear();
    EXPECT_EQ(Select(), dir / "good.bin");
    ASSERT_EQ(prompt.messages.size(), 1u);
    EXPECT_EQ(prompt.messages[0].rfind("Файл настройки evil.bin пропущен:\r\n", 0), 0u)
        << prompt.messages[0];
    // The FLASH word the header pointed at is untouched.
    ASSERT_TRUE(ctx.unit.frames.Exchange(1, 16, 0));
    EXPECT_EQ(ctx.unit.frames.AnswerWord(), 100);
    ctx.unit.port.CloseComPort();
    EXPECT_EQ(sim.Stop(), 0);
    const std::vector<std::string> expected = {"R op=7 addr=1 data=0 -> 17",
                                               "R op=1 addr=16 data=0 -> 100"};
    EXPECT_EQ(sim.LogLines(), expected) << "only good.bin's version read and the check";
  }
}

TEST_F(SelectOverUnitTest, ASilentUnitIsNotFound) {
  // Op-code 40 names no area of the unit: it does not answer.
  WriteBin(dir / "a.bin", Header(17, 29, 1, 40),
           ReplaceAll(test::kSettings, "VERSION_READ=7", "VERSION_READ=40"));
  test::SimProcess sim;
  Open(sim);
  try {
    // A unit that does not answer ends the selection with ENoAnswer rather than a skipped file.
    Select();
    FAIL() << "no ENoAnswer";
  } catch (const ENoAnswer& e) {
    EXPECT_STREQ(e.what(), "Устройство не обнаружено");
  }
}

}  // namespace
}  // namespace qdm
