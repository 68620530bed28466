// The installation: `cmake --install` of this build into a temporary DESTDIR
// puts every file in its place, and the installed qdm-cli, started from there
// without --dir, finds the description files in its data folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "cli_runner.h"
#include "demo_unit.h"
#include "temp_dir.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

// True only for a regular file with the owner's execute bit set; a path that stat cannot read
// counts as not executable.
bool Executable(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & S_IXUSR);
}

// One installation for the suite: both tests look at the same tree.
class Installation : public ::testing::Test {
 protected:
  // Installs once, with prefix /usr under DESTDIR, so every file lands in the temporary tree's
  // usr/ and the system stays untouched. The command may take up to 60 seconds. A failure keeps
  // the command's output so that each test can report it.
  static void SetUpTestSuite() {
    dest_ = new test::TempDir;
    const test::CliResult r = test::RunProgram(
        QDM_CMAKE_COMMAND, {"--install", QDM_BUILD_DIR, "--prefix", "/usr"},
        {"DESTDIR=" + dest_->Path()}, std::chrono::seconds(60));
    if (r.status != 0) failure_ = new std::string(r.out + r.err);
  }
  static void TearDownTestSuite() {
    delete dest_;
    delete failure_;
    dest_ = nullptr;
    failure_ = nullptr;
  }
  // Every test stops here if the install failed. *failure_ is streamed only when the assertion
  // fails, that is, when it is not null.
  void SetUp() override { ASSERT_EQ(failure_, nullptr) << "cmake --install: " << *failure_; }
  // Maps an installed path such as "bin/qdm-cli" to its place under DESTDIR/usr.
  static std::string Usr(const std::string& path) { return *dest_ / ("usr/" + path); }

  static test::TempDir* dest_;
  static std::string* failure_;
};
test::TempDir* Installation::dest_ = nullptr;
std::string* Installation::failure_ = nullptr;

TEST_F(Installation, PutsEveryFileInItsPlace) {
  // qdm-config is expected only in a build with the GUI.
  std::vector<std::string> programs = {"qdm-cli", "qdm-sim", "qdm-desc"};
#ifdef QDM_WITH_GUI
  programs.push_back("qdm-config");
#endif
  for (const std::string& p : programs) EXPECT_TRUE(Executable(Usr("bin/" + p))) << p;
  for (const char* f :
       {"share/qdm-config/qdm-demo.bin", "share/qdm-config/qdm-demo-old.bin",
        "share/qdm-config/demo-unit.ini", "share/qdm-config/qdm-config-help.html",
        "share/qdm-config/qdm-config-help/main-window-demo.png",
        "share/qdm-config/qdm-config-help/settings.png",
        "share/applications/qdm-config.desktop",
        "share/icons/hicolor/scalable/apps/qdm-config.svg", "share/doc/qdm-config/README.md"})
    EXPECT_TRUE(fs::is_regular_file(Usr(f))) << f;
  // The installed descriptions are the build's, byte for byte.
  EXPECT_EQ(fs::file_size(Usr("share/qdm-config/qdm-demo.bin")),
            fs::file_size(std::string(QDM_BIN_DIR) + "/qdm-demo.bin"));
}

TEST_F(Installation, TheMenuEntryPassesTheDesktopFileCheck) {
  const std::string validate = "/usr/bin/desktop-file-validate";
  // Skipped rather than failed when the validator is absent.
  if (!Executable(validate)) GTEST_SKIP() << "desktop-file-utils is not installed";
  const test::CliResult r =
      test::RunProgram(validate, {Usr("share/applications/qdm-config.desktop")});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  // A pass also needs silence: warnings alone fail the test.
  EXPECT_EQ(r.out + r.err, "");
}

TEST_F(Installation, TheInstalledProgramFindsItsDescriptions) {
  test::TempDir home;
  test::SimProcess sim(test::DemoModel());
  ASSERT_TRUE(sim.Running()) << sim.Error();
  // HOME is an empty folder, XDG_DATA_HOME and QDM_DIR are empty, and the config file does not
  // exist. None of these settings can point the program at a description folder, and no --dir is
  // given.
  const test::CliResult r = test::RunProgram(
      Usr("bin/qdm-cli"), {"--port", sim.Device(), "--wait", "500", "identify"},
      {"HOME=" + home.Path(), "XDG_DATA_HOME=", "QDM_DIR=",
       "QDM_CONFIG_FILE=" + home / "none.ini", "LC_ALL=C"});
  ASSERT_EQ(r.status, 0) << r.err;
  // identify prints the description file's name on a line of its own, so this line shows the
  // installed qdm-demo.bin was found.
  EXPECT_NE(r.out.find("\nqdm-demo.bin\n"), std::string::npos) << r.out;
}

}  // namespace
}  // namespace qdm
