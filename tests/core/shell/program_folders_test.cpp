// Where the program reads and writes its own files: the program folder while
// it is writable, the user's data folder beside it when it is not.
#include "shell/program_folders.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "scoped_env.h"
#include "shell/program_dir.h"
#include "temp_dir.h"

namespace qdm {
namespace {

// root is a temporary folder. System() is the program folder, created before each test, and User()
// is a nested user folder that is not created, so a test can see whether PlaceProgramFiles makes
// it.
class ProgramFolders : public ::testing::Test {
 protected:
  std::string System() const { return root.Path() + "system/"; }
  std::string User() const { return root.Path() + "user/qdm-config/"; }
  void SetUp() override { std::filesystem::create_directories(System()); }

  test::TempDir root;
  ProgramFiles files;
};

TEST_F(ProgramFolders, AWritableProgramFolderKeepsEverything) {
  // The last argument stands in for the writability check. Answering true keeps every write in the
  // program folder, so userDir stays empty and DescriptionDirs holds that folder alone.
  PlaceProgramFiles(files, System(), User(), [](const std::string&) { return true; });
  EXPECT_EQ(files.dir, System());
  EXPECT_EQ(files.userDir, "");
  EXPECT_EQ(files.WriteDir(), System());
  EXPECT_EQ(files.DescriptionDirs(), std::vector<std::string>{System()});
  EXPECT_FALSE(std::filesystem::exists(User())) << "no user folder is made for nothing";
}

TEST_F(ProgramFolders, AReadOnlyProgramFolderWritesIntoTheUsersFolder) {
  std::string asked;
  // The check is asked about the program folder itself. On false the user folder becomes WriteDir
  // and is searched before the program folder.
  PlaceProgramFiles(files, System(), User(), [&](const std::string& dir) {
    asked = dir;
    return false;
  });
  EXPECT_EQ(asked, System());
  EXPECT_EQ(files.dir, System());
  EXPECT_EQ(files.userDir, User());
  EXPECT_EQ(files.WriteDir(), User());
  EXPECT_EQ(files.DescriptionDirs(), (std::vector<std::string>{User(), System()}));
  EXPECT_TRUE(std::filesystem::is_directory(User())) << "made, parents included";
}

TEST_F(ProgramFolders, WithoutAUserFolderTheProgramFolderStays) {
  // Neither HOME nor XDG_DATA_HOME: nowhere else to go.
  PlaceProgramFiles(files, System(), "", [](const std::string&) { return false; });
  EXPECT_EQ(files.userDir, "");
  EXPECT_EQ(files.WriteDir(), System());
}

// FolderWritable runs here on the real file system: true for an existing folder, false for a
// missing one and for a plain file.
TEST_F(ProgramFolders, TheRealCheckSeesAFolderMadeReadOnly) {
  EXPECT_TRUE(FolderWritable(System()));
  EXPECT_FALSE(FolderWritable(root / "missing/"));
  EXPECT_FALSE(FolderWritable(root.Write("file", "x")));
  // Mode 0555 removes write permission. Root ignores that, so the mode is put back before
  // skipping.
  ASSERT_EQ(::chmod(System().c_str(), 0555), 0);
  if (::geteuid() == 0) {
    ::chmod(System().c_str(), 0755);
    GTEST_SKIP() << "running as root: permissions are not enforced";
  }
  EXPECT_FALSE(FolderWritable(System()));
  // Called without a check argument, PlaceProgramFiles uses the real check, which now sees the
  // read-only folder.
  PlaceProgramFiles(files, System(), User());
  EXPECT_EQ(files.WriteDir(), User());
  ::chmod(System().c_str(), 0755);
}

TEST_F(ProgramFolders, TheProgramIniComesFromTheUserThenTheSystemAndGoesToTheUser) {
  // The user has no ini yet, so its values are read from the system copy. Its file name points
  // into the user folder, so Save writes there and the system file keeps its bytes.
  root.Write("system/qdm_gph.ini", "[METERS]\nFROM_SYSTEM=1\n");
  PlaceProgramFiles(files, System(), User(), [](const std::string&) { return false; });
  OpenProgramIni(files);
  EXPECT_EQ(files.ini.ReadInteger("METERS", "FROM_SYSTEM", 0), 1);
  EXPECT_EQ(files.ini.FileName(), User() + kProgramIniName);
  files.ini.WriteInteger("METERS", "MINE", 2);
  ASSERT_TRUE(files.ini.Save());
  EXPECT_EQ(root.Read("system/qdm_gph.ini"), "[METERS]\nFROM_SYSTEM=1\n")
      << "the system's copy is never written";

  // A second placement finds the saved user copy and reads it instead of the system one.
  ProgramFiles again;
  PlaceProgramFiles(again, System(), User(), [](const std::string&) { return false; });
  OpenProgramIni(again);
  EXPECT_EQ(again.ini.ReadInteger("METERS", "MINE", 0), 2) << "the user's copy wins";

  // When the program folder is writable the user copy is not consulted. The ini is the system
  // file, which has no MINE key, so the default 0 comes back.
  ProgramFiles writable;
  PlaceProgramFiles(writable, System(), User(), [](const std::string&) { return true; });
  OpenProgramIni(writable);
  EXPECT_EQ(writable.ini.FileName(), System() + kProgramIniName);
  EXPECT_EQ(writable.ini.ReadInteger("METERS", "MINE", 0), 0);
}

class UserFolder : public ::testing::Test {
 protected:
  // env_ names both variables that the cases set and unset.
  test::ScopedEnv env_{"XDG_DATA_HOME", "HOME"};
};

TEST_F(UserFolder, XdgDataHomeThenHome) {
  // Each case sets or unsets XDG_DATA_HOME and HOME, where nullptr means unset. A relative
  // XDG_DATA_HOME gives way to HOME/.local/share, a trailing slash is not doubled, and with
  // neither variable set the result is empty.
  const struct {
    const char* xdg;
    const char* home;
    std::string expected;
  } cases[] = {
      {"/x/data", "/home/u", "/x/data/qdm-config/"},
      {"/x/data/", "/home/u", "/x/data/qdm-config/"},
      {"relative", "/home/u", "/home/u/.local/share/qdm-config/"},  // ignored, as XDG says
      {nullptr, "/home/u", "/home/u/.local/share/qdm-config/"},
      {nullptr, nullptr, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "-") + " " + (c.home ? c.home : "-"));
    if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg, 1); else ::unsetenv("XDG_DATA_HOME");
    if (c.home) ::setenv("HOME", c.home, 1); else ::unsetenv("HOME");
    EXPECT_EQ(UserDataDir(), c.expected);
  }
}

TEST(InstalledProgram, ItsProgramFolderIsTheDataFolderBesideItsExecutables) {
  test::TempDir root;
  std::filesystem::create_directories(root / "usr/bin");
  // A bin folder with no data folder beside it is its own program folder.
  EXPECT_EQ(ProgramDirOfExecutable(root / "usr/bin/"), root / "usr/bin/") << "a build tree";
  // kDataDirFromBin is relative to bin. lexically_normal folds the joined path so that it compares
  // as a plain string.
  const std::string data = (std::filesystem::path(root / "usr/bin") / kDataDirFromBin)
                               .lexically_normal()
                               .string();
  std::filesystem::create_directories(data);
  EXPECT_EQ(ProgramDirOfExecutable(root / "usr/bin/"), WithTrailingSlash(data));
  // The result is the same whether or not the argument ends with a slash.
  EXPECT_EQ(ProgramDirOfExecutable(root / "usr/bin"), WithTrailingSlash(data));
}

}  // namespace
}  // namespace qdm
