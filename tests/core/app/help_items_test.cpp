// The help menu: items built at start, attaching a file under a name with the
// questions of a clash or an empty name, and where an item's file is found.
#include "app/help_items.h"

#include <gtest/gtest.h>

#include "fake_shell.h"
#include "temp_dir.h"
#include "util/errors.h"
#include "util/ini_document.h"

namespace qdm {
namespace {

using test::ScriptedPrompt;
using test::TempDir;

// Each test gets a temp directory for the program ini, a scripted prompt whose texts and answers
// are taken in order, and the menu built from the ini.
struct HelpFixture : ::testing::Test {
  TempDir dir;
  IniDocument ini;
  ScriptedPrompt prompt;
  std::vector<HelpItem> menu;

  void Load(const std::string& utf8) {
    ini.LoadFromUtf8(utf8);
    // The file name is set after loading from text, so AddHelpItem writes into the temp directory
    // and Stored() can read that write back.
    ini.SetFileName(dir / "qdm_gph.ini");
    menu = BuildHelpMenu(ini);
  }
  // Reads the ini again from disk, showing what was actually written rather than the in-memory
  // copy.
  IniDocument Stored() const {
    IniDocument stored;
    stored.LoadFromFile(dir / "qdm_gph.ini");
    return stored;
  }
};

TEST_F(HelpFixture, TheProgramGuideComesFirstThenTheSectionInFileOrder) {
  // The [other] section must add nothing: the three items are the program guide plus the two keys
  // of [help], in file order.
  Load("[help]\nСхема=/opt/docs/scheme.pdf\nПаспорт=passport.txt\n[other]\nx=1\n");
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[0].objectName, "hlp_item0");
  EXPECT_EQ(menu[0].caption, "Справка по программе");
  EXPECT_EQ(menu[0].target, kProgramHelpFile);
  EXPECT_EQ(menu[1].objectName, "hlp_item1");
  EXPECT_EQ(menu[1].caption, "Схема");
  EXPECT_EQ(menu[1].target, "/opt/docs/scheme.pdf");
  EXPECT_EQ(menu[2].objectName, "hlp_item2");
  EXPECT_EQ(menu[2].caption, "Паспорт");
}

TEST_F(HelpFixture, ANewNameIsWrittenAtOnceAndAppended) {
  Load("");
  // Spaces around the entered name are trimmed before it is used as caption and key.
  prompt.texts = {"  Руководство  "};
  ASSERT_TRUE(AddHelpItem(prompt, ini, "/home/u/guide.html", menu));
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[1].caption, "Руководство");
  EXPECT_EQ(menu[1].target, "/home/u/guide.html");
  EXPECT_NE(menu[1].objectName, menu[0].objectName);
  EXPECT_EQ(Stored().ReadString("help", "Руководство", ""), "/home/u/guide.html");
  EXPECT_EQ(prompt.textPrompts, std::vector<std::string>{"Укажите название"});
}

TEST_F(HelpFixture, AnExistingNameAnsweredYesReplacesTheTargetOfItsItem) {
  Load("[help]\nСхема=/old/scheme.pdf\n");
  // The name is matched without regard to case, so СХЕМА finds the existing key; the item keeps
  // its old caption and only its target changes.
  prompt.texts = {"СХЕМА"};
  prompt.answers = {Answer::Yes};
  ASSERT_TRUE(AddHelpItem(prompt, ini, "/new/scheme.pdf", menu));
  ASSERT_EQ(menu.size(), 2u);
  EXPECT_EQ(menu[1].caption, "Схема");
  EXPECT_EQ(menu[1].target, "/new/scheme.pdf");
  EXPECT_EQ(prompt.questions, std::vector<std::string>{kHelpNameExists});
  EXPECT_EQ(Stored().ReadString("help", "Схема", ""), "/new/scheme.pdf");
}

TEST_F(HelpFixture, NoAsksForAnotherNameAndCancelEndsWithNothingChanged) {
  Load("[help]\nСхема=/old/scheme.pdf\n");
  // No to the clash question makes the prompt ask for a name again; the second name is new, so it
  // is appended and the old item keeps its target.
  prompt.texts = {"Схема", "Схема 2"};
  prompt.answers = {Answer::No};
  ASSERT_TRUE(AddHelpItem(prompt, ini, "/new/scheme.pdf", menu));
  ASSERT_EQ(menu.size(), 3u);
  EXPECT_EQ(menu[1].target, "/old/scheme.pdf");
  EXPECT_EQ(menu[2].caption, "Схема 2");

  prompt.texts = {"Схема"};
  // Cancel at the clash question ends with false, leaving both the menu and the ini as they were.
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(AddHelpItem(prompt, ini, "/other.pdf", menu));
  EXPECT_EQ(menu.size(), 3u);
  EXPECT_EQ(ini.ReadString("help", "Схема", ""), "/old/scheme.pdf");
}

TEST_F(HelpFixture, AnEmptyNameIsAnErrorThatOkAsksAgainAndCancelEnds) {
  Load("");
  // A blank name brings an error message; Ok takes the next scripted text as a new name.
  prompt.texts = {"   ", "Паспорт"};
  prompt.answers = {Answer::Ok};
  ASSERT_TRUE(AddHelpItem(prompt, ini, "/p.txt", menu));
  EXPECT_EQ(prompt.questions, std::vector<std::string>{"Укажите непустое название"});
  EXPECT_EQ(menu.back().caption, "Паспорт");

  prompt.texts = {""};
  prompt.answers = {Answer::Cancel};
  EXPECT_FALSE(AddHelpItem(prompt, ini, "/q.txt", menu));
  EXPECT_EQ(menu.size(), 2u);
}

TEST_F(HelpFixture, CancellingTheNameChangesNothing) {
  Load("");
  // The prompt has no text to give, which counts as a cancelled name: nothing is added or written.
  EXPECT_FALSE(AddHelpItem(prompt, ini, "/p.txt", menu));
  EXPECT_EQ(menu.size(), 1u);
  EXPECT_FALSE(ini.ValueExists("help", "p"));
}

TEST_F(HelpFixture, AnUnwritableProgramIniIsAnErrorAndTheMenuStays) {
  Load("");
  // A folder that does not exist makes the write fail; AddHelpItem throws EError and leaves the
  // menu and the in-memory ini unchanged.
  ini.SetFileName(dir / "missing-folder/qdm_gph.ini");
  prompt.texts = {"Паспорт"};
  EXPECT_THROW(AddHelpItem(prompt, ini, "/p.txt", menu), EError);
  EXPECT_EQ(menu.size(), 1u);
  EXPECT_FALSE(ini.ValueExists("help", "Паспорт"));
}

TEST(HelpTarget, AFileWithoutAFolderOpensFromTheProgramFolder) {
  struct Case {
    const char* target;
    const char* path;
    const char* directory;
  } cases[] = {
      {"qdm-config-help.html", "/opt/qdm/qdm-config-help.html", "/opt/qdm/"},
      {"/home/u/docs/scheme.pdf", "/home/u/docs/scheme.pdf", "/home/u/docs/"},
      {"docs/scheme.pdf", "docs/scheme.pdf", "docs/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    // A bare file name is joined to the program folder; a path that has a folder, absolute or
    // relative, is kept as it is, and directory is the part up to and including the last slash.
    const HelpLocation where = ResolveHelpTarget(c.target, "/opt/qdm/");
    EXPECT_EQ(where.path, c.path);
    EXPECT_EQ(where.directory, c.directory);
  }
}

}  // namespace
}  // namespace qdm
