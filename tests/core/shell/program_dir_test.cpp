/*
 * Tests where the program folder comes from and how the command line is parsed. ResolveProgramDir
 * prefers an explicit argument, then a non-empty QDM_DIR, then the executable's own folder, and in
 * each shown case the result ends with a slash. ParseCommandLine splits the arguments into dir,
 * port, trace, a connect flag, a list of unknown options and an error text.
 */
#include "shell/program_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "scoped_env.h"

namespace qdm {
namespace {

class ProgramDir : public ::testing::Test {
 protected:
  // SetUp unsets QDM_DIR so that the first expectations see only the executable folder, whatever
  // the environment of the test run held.
  void SetUp() override { ::unsetenv("QDM_DIR"); }
  test::ScopedEnv env_{"QDM_DIR"};
};

TEST_F(ProgramDir, OptionThenEnvironmentThenExecutableFolder) {
  const std::string exeDir = ExecutableDir();
  ASSERT_FALSE(exeDir.empty());
  EXPECT_EQ(exeDir.back(), '/');
  // QDM_BIN_DIR is a macro path without the trailing slash, so the slash that ExecutableDir keeps
  // is added before comparing.
  EXPECT_EQ(exeDir, std::string(QDM_BIN_DIR) + "/");  // the tests live in the program folder
  EXPECT_EQ(ResolveProgramDir(), exeDir);

  ::setenv("QDM_DIR", "/opt/qdm", 1);
  EXPECT_EQ(ResolveProgramDir(), "/opt/qdm/");
  // An explicit folder wins even while QDM_DIR is set, and a relative one stays relative, only
  // gaining the slash.
  EXPECT_EQ(ResolveProgramDir("/data/units/"), "/data/units/");
  EXPECT_EQ(ResolveProgramDir("rel"), "rel/");
  ::setenv("QDM_DIR", "", 1);  // empty counts as not set
  EXPECT_EQ(ResolveProgramDir(), exeDir);
}

TEST(CommandLine, OptionsAndTheConnectArgument) {
  struct Case {
    std::vector<std::string> args;
    std::string dir, port;
    bool connect;
  };
  // Each case gives the arguments and the expected dir, port and connect flag. Connect matches the
  // word CONNECT in any letter case but not a longer word, and only when it is the first plain
  // argument; -platform is unknown, so offscreen becomes that first plain argument.
  const Case cases[] = {
      {{}, "", "", false},
      {{"CONNECT"}, "", "", true},
      {{"connect"}, "", "", true},
      {{"CoNnEcT"}, "", "", true},
      {{"--dir", "/d", "--port", "/dev/pts/3", "Connect"}, "/d", "/dev/pts/3", true},
      {{"--dir=/d", "--port=/dev/ttyUSB1", "CONNECT"}, "/d", "/dev/ttyUSB1", true},
      {{"--port", "/p", "other", "CONNECT"}, "", "/p", false},  // only the first plain one counts
      {{"CONNECTED"}, "", "", false},
      {{"-platform", "offscreen"}, "", "", false},  // a toolkit option's value is plain
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const auto& a : c.args) trace += a + " ";
    // Joining the arguments lets a failing case show its own command line.
    SCOPED_TRACE(trace);
    const CommandLine cl = ParseCommandLine(c.args);
    EXPECT_EQ(cl.dir, c.dir);
    EXPECT_EQ(cl.port, c.port);
    EXPECT_EQ(cl.connect, c.connect);
    EXPECT_TRUE(cl.error.empty());
  }
  // trace accepts both the spaced and the "=" form; an option missing its value yields an error
  // text, and an unrecognised option goes into unknown without making the parse fail.
  EXPECT_EQ(ParseCommandLine({"--trace", "/tmp/t.txt", "CONNECT"}).trace, "/tmp/t.txt");
  EXPECT_EQ(ParseCommandLine({"--trace=/tmp/t.txt"}).trace, "/tmp/t.txt");
  EXPECT_FALSE(ParseCommandLine({"--trace"}).error.empty());
  EXPECT_FALSE(ParseCommandLine({"--port"}).error.empty());
  EXPECT_EQ(ParseCommandLine({"--verbose", "CONNECT"}).unknown.size(), 1u);
}

}  // namespace
}  // namespace qdm
