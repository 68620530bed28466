/*
 * Tests file mode, in which a scratch INI document stands in for the unit. SetFileOpen creates or
 * removes a private qdm-scratch- file and records it in ctx.file (scratch, scratchPath, open).
 * ScratchFolder picks the folder for that file, and UpdateButtons with CommandStateOf decides
 * which commands are enabled. The fixture points each context at a temporary work folder and a
 * recording view before any test runs, so every test starts with file mode closed and can count
 * view calls. Writes go through ctx.file.scratch and reach the disk only on Save.
 */
#include "unit/file_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/program_facts.h"
#include "app/context.h"
#include "fake_shell.h"
#include "scoped_env.h"
#include "temp_dir.h"
#include "util/atomic_file.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

class FileMode : public ::testing::Test {
 protected:
  // The view must be attached before SetFileOpen runs, because opening calls into it and
  // view_.calls grows.
  void SetUp() override {
    ctx_.file.workDir = dir_.Path();
    ctx_.shell.view = &view_;
  }
  // The path is meaningful only after SetFileOpen(ctx_, true) has filled scratchPath.
  std::string Scratch() const { return ctx_.file.scratchPath; }
  // A failed read is recorded as a test failure without aborting, so the caller still gets a
  // string to compare.
  std::string ScratchBytes() const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(Scratch(), bytes));
    return bytes;
  }
  // Files of the folder whose name starts with "qdm-scratch-".
  std::vector<std::string> ScratchFilesIn(const std::string& folder) const {
    // rfind with position 0 matches only at the start, so this is a prefix test. A user's file of
    // any other name, such as tempqdm.ini, is not counted.
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
      if (e.path().filename().string().rfind("qdm-scratch-", 0) == 0)
        names.push_back(e.path().string());
    return names;
  }

  // Declared first so it is destroyed last: a scratch file still open when a test ends goes with
  // ctx_ before the folder itself is removed.
  test::TempDir dir_;
  Context ctx_;
  test::RecordingView view_;
};

// Opening must yield exactly one empty scratch file with owner read/write only, known by the same
// path to the context and to the document. Closing must drop the document, clear open and delete
// only that file.
TEST_F(FileMode, OpeningCreatesAPrivateScratchFileAndClosingRemovesIt) {
  // A user's file of the old fixed name is none of file mode's business.
  const std::string users = dir_ / "tempqdm.ini";
  ASSERT_TRUE(WriteFileAtomic(users, "[data_sheet]\n100=5\n"));

  SetFileOpen(ctx_, true);
  ASSERT_TRUE(ctx_.file.scratch);
  EXPECT_TRUE(ctx_.file.open);
  const std::string scratch = Scratch();
  ASSERT_EQ(ScratchFilesIn(dir_.Path()), std::vector<std::string>{scratch});
  EXPECT_EQ(ctx_.file.scratch->FileName(), scratch);
  EXPECT_EQ(ScratchBytes(), "");
  // Masking with perms::all keeps only the nine rwx bits, so 0600 is compared without type or
  // special bits.
  EXPECT_EQ(fs::status(scratch).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(ctx_.file.scratch->SectionExists("data_sheet"));

  // WriteInteger changes only the in-memory document. Save is what makes the bytes on disk
  // non-empty.
  ctx_.file.scratch->WriteInteger("data_sheet", "100", 7);
  ASSERT_TRUE(ctx_.file.scratch->Save());
  EXPECT_NE(ScratchBytes(), "");
  EXPECT_EQ(fs::status(scratch).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write)
      << "a save keeps the file private";

  SetFileOpen(ctx_, false);
  EXPECT_FALSE(ctx_.file.scratch);
  EXPECT_FALSE(ctx_.file.open);
  EXPECT_FALSE(fs::exists(scratch));
  EXPECT_TRUE(ScratchFilesIn(dir_.Path()).empty());
  EXPECT_EQ(dir_.Read("tempqdm.ini"), "[data_sheet]\n100=5\n");
}

// Both sessions use one work folder, so only per-session names keep them apart. The inner scope
// ends other's life while its file is still open.
TEST_F(FileMode, TwoSessionsNeverShareAScratchFileAndEachRemovesItsOwnAtTheEnd) {
  std::string second;
  {
    Context other;
    other.file.workDir = dir_.Path();
    other.shell.view = &view_;
    SetFileOpen(ctx_, true);
    SetFileOpen(other, true);
    second = other.file.scratchPath;
    ASSERT_FALSE(second.empty());
    EXPECT_NE(second, Scratch());
    // The same key gets different values in each session. Reading 11 back from Scratch() shows
    // each Save went to its own file.
    ctx_.file.scratch->WriteInteger("data_sheet", "1", 11);
    other.file.scratch->WriteInteger("data_sheet", "1", 22);
    ASSERT_TRUE(ctx_.file.scratch->Save());
    ASSERT_TRUE(other.file.scratch->Save());
    IniDocument mine;
    ASSERT_TRUE(mine.LoadFromFile(Scratch()));
    EXPECT_EQ(mine.ReadInteger("data_sheet", "1", -1), 11);
  }
  // The session ended while its file was open: the file went with it.
  EXPECT_FALSE(fs::exists(second));
  // ctx_ is still open here. Its file is removed when the fixture's context is destroyed.
  EXPECT_TRUE(fs::exists(Scratch()));
}

// With workDir empty, each case shows XDG_RUNTIME_DIR being used only when it is set, absolute and
// existing. Every other case falls back to TMPDIR.
TEST_F(FileMode, WithoutAFolderSetTheScratchFileGoesToTheRuntimeFolderElseTheTempFolder) {
  test::TempDir runtime, temp;
  ctx_.file.workDir.clear();
  struct Case {
    const char* name;
    std::optional<std::string> runtimeDir;
    std::string expected;
  } cases[] = {
      {"runtime folder", runtime.Path(), runtime.Path()},
      {"no runtime folder", std::nullopt, temp.Path()},
      {"runtime folder missing", runtime / "gone", temp.Path()},
      {"relative runtime folder", "relative", temp.Path()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both variables are restored at the end of each iteration, so one case's environment never
    // leaks into the next or into later tests.
    test::ScopedEnv saved({"XDG_RUNTIME_DIR", "TMPDIR"});
    if (c.runtimeDir) {
      ::setenv("XDG_RUNTIME_DIR", c.runtimeDir->c_str(), 1);
    } else {
      ::unsetenv("XDG_RUNTIME_DIR");
    }
    ::setenv("TMPDIR", temp.Path().c_str(), 1);
    EXPECT_EQ(fs::path(ScratchFolder(ctx_)), fs::path(c.expected));
    // The file is also checked where it actually lands, not only by what ScratchFolder reports.
    SetFileOpen(ctx_, true);
    EXPECT_EQ(ScratchFilesIn(c.expected).size(), 1u);
    SetFileOpen(ctx_, false);
    EXPECT_TRUE(ScratchFilesIn(c.expected).empty());
  }
}

// Asking for the state already in force must neither call the view nor create, reset or replace
// the scratch document.
TEST_F(FileMode, RequestingTheCurrentStateDoesNothing) {
  SetFileOpen(ctx_, false);
  EXPECT_EQ(view_.calls, 0);
  EXPECT_TRUE(ScratchFilesIn(dir_.Path()).empty());

  SetFileOpen(ctx_, true);
  ctx_.file.scratch->WriteString("data_sheet", "1", "2");
  // The snapshot is taken after the real open, so only the repeated request is measured.
  const int calls = view_.calls;
  SetFileOpen(ctx_, true);  // must not empty the open file
  EXPECT_EQ(view_.calls, calls);
  EXPECT_TRUE(ctx_.file.scratch->ValueExists("data_sheet", "1"));
}

// The default context has no unit connected, so these commands follow the file state alone.
TEST_F(FileMode, ButtonsFollowTheFileState) {
  SetFileOpen(ctx_, true);
  EXPECT_GT(view_.calls, 0);
  EXPECT_TRUE(CommandStateOf(ctx_, Command::SaveSettings).enabled);
  EXPECT_TRUE(CommandStateOf(ctx_, Command::CloseFile).enabled);
  EXPECT_TRUE(CommandStateOf(ctx_, Command::ReRead).enabled);
  EXPECT_TRUE(CommandStateOf(ctx_, Command::MakeGraph).enabled);
  EXPECT_TRUE(CommandStateOf(ctx_, Command::LoadStat).enabled);

  SetFileOpen(ctx_, false);
  EXPECT_FALSE(CommandStateOf(ctx_, Command::SaveSettings).enabled);
  EXPECT_FALSE(CommandStateOf(ctx_, Command::CloseFile).enabled);
  EXPECT_FALSE(CommandStateOf(ctx_, Command::ReRead).enabled);
  EXPECT_FALSE(CommandStateOf(ctx_, Command::MakeGraph).enabled);
  EXPECT_FALSE(CommandStateOf(ctx_, Command::LoadGraphs).enabled);
}

// From the cases: SaveSettings and ReRead are enabled when a file is open, or when connected with
// fewer than 3 link errors. CloseFile follows fileOpen. Make and load commands need only a
// connection or an open file. For example, {connected, no file, 3 errors} disables save but keeps
// make.
TEST_F(FileMode, UpdateButtonsRule) {
  struct Case {
    bool connected, fileOpen;
    int32_t linkErrors;
    bool saveAndReRead, makeAndLoad;
  };
  // LOST_COUNT is 3: two failed exchanges keep the link sound, three lose it.
  const Case cases[] = {
      {false, false, 0, false, false}, {true, false, 0, true, true}, {true, false, 2, true, true},
      {true, false, 3, false, true},   {false, true, 3, true, true}, {true, true, 3, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "connected " << c.connected << " file " << c.fileOpen
                                      << " errors " << c.linkErrors);
    // The fields are set directly rather than through SetFileOpen, so no scratch file is created.
    ctx_.unit.connected = c.connected;
    ctx_.file.open = c.fileOpen;
    ctx_.unit.linkErrors = c.linkErrors;
    UpdateButtons(ctx_);
    EXPECT_EQ(CommandStateOf(ctx_, Command::SaveSettings).enabled, c.saveAndReRead);
    EXPECT_EQ(CommandStateOf(ctx_, Command::ReRead).enabled, c.saveAndReRead);
    EXPECT_EQ(CommandStateOf(ctx_, Command::CloseFile).enabled, c.fileOpen);
    EXPECT_EQ(CommandStateOf(ctx_, Command::MakeGraph).enabled, c.makeAndLoad);
    EXPECT_EQ(CommandStateOf(ctx_, Command::LoadGraphs).enabled, c.makeAndLoad);
    EXPECT_EQ(CommandStateOf(ctx_, Command::MakeStat).enabled, c.makeAndLoad);
    EXPECT_EQ(CommandStateOf(ctx_, Command::LoadStat).enabled, c.makeAndLoad);
  }
}

}  // namespace
}  // namespace qdm
