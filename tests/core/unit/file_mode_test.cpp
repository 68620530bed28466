#include "unit/file_mode.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/program_facts.h"
#include "app/context.h"
#include "fake_shell.h"
#include "temp_dir.h"
#include "util/atomic_file.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

class FileMode : public ::testing::Test {
 protected:
  void SetUp() override {
    ctx_.file.workDir = dir_.Path();
    ctx_.shell.view = &view_;
  }
  std::string Scratch() const { return dir_ / "tempqdm.ini"; }
  std::string ScratchBytes() const {
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(Scratch(), bytes));
    return bytes;
  }

  test::TempDir dir_;
  Context ctx_;
  test::RecordingView view_;
};

TEST_F(FileMode, OpeningCreatesAnEmptyScratchFileAndClosingEmptiesIt) {
  // A leftover of an earlier run must not show through.
  ASSERT_TRUE(WriteFileAtomic(Scratch(), "[data_sheet]\n100=5\n"));

  SetFileOpen(ctx_, true);
  ASSERT_TRUE(ctx_.file.scratch);
  EXPECT_TRUE(ctx_.file.open);
  EXPECT_EQ(ctx_.file.scratch->FileName(), Scratch());
  EXPECT_EQ(ScratchBytes(), "");
  EXPECT_FALSE(ctx_.file.scratch->SectionExists("data_sheet"));

  ctx_.file.scratch->WriteInteger("data_sheet", "100", 7);
  ASSERT_TRUE(ctx_.file.scratch->Save());
  EXPECT_NE(ScratchBytes(), "");

  SetFileOpen(ctx_, false);
  EXPECT_FALSE(ctx_.file.scratch);
  EXPECT_FALSE(ctx_.file.open);
  EXPECT_TRUE(fs::exists(Scratch()));
  EXPECT_EQ(ScratchBytes(), "");
}

TEST_F(FileMode, RequestingTheCurrentStateDoesNothing) {
  SetFileOpen(ctx_, false);
  EXPECT_EQ(view_.calls, 0);
  EXPECT_FALSE(fs::exists(Scratch()));

  SetFileOpen(ctx_, true);
  ctx_.file.scratch->WriteString("data_sheet", "1", "2");
  const int calls = view_.calls;
  SetFileOpen(ctx_, true);  // must not empty the open file
  EXPECT_EQ(view_.calls, calls);
  EXPECT_TRUE(ctx_.file.scratch->ValueExists("data_sheet", "1"));
}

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
