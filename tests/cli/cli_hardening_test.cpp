// qdm-cli end to end on what used to pass in silence: a value written over a
// failed read or without an acknowledgement, and files that are no regular
// files or too large for their format.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>

#include "calib/calib_file.h"
#include "cli_runner.h"
#include "sim_process.h"
#include "unit_fixture.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

struct CliHardening : test::CliFixture {
  CliHardening() : CliFixture(250) {}
  // The last word the unit took at FLASH (op 2) or EEPROM (op 6) `addr`,
  // from its log; `initial` when none.
  int Holds(unsigned op, unsigned addr, int initial) const {
    int word = initial;
    for (const std::string& line : sim->LogLines()) {
      unsigned o = 0, a = 0, d = 0;
      if (std::sscanf(line.c_str(), "W op=%u addr=%u data=%u ->", &o, &a, &d) != 3) continue;
      if (o == op && a == addr && line.find("-> silent") == std::string::npos)
        word = static_cast<int>(d);
    }
    return word;
  }
};

// MODE is FLASH 18 holding 1 ("on"); LIMIT is FLASH 16 and EEPROM 16, 42.
TEST_F(CliHardening, SetWritesOverAFailedReadAndFailsWithoutAnAcknowledgement) {
  struct Case {
    const char* name;
    std::vector<std::string> simArgs;
    std::vector<std::string> args;
    int status;
    std::string err;
    int flash, eeprom;  // FLASH 18 or 16, and EEPROM 16, afterwards
    unsigned flashAddr;
  } cases[] = {
      {"read lost", {"--drop-at", "1:18"}, {"set", "MODE", "off"}, 0, "", 0, 42, 18},
      {"read lost, write never arrives",
       {"--drop-at", "1:18", "--mute-at", "2:18"},
       {"set", "MODE", "off"},
       1,
       "Ошибка записи в устройство\n",
       1,
       42,
       18},
      {"write not confirmed",
       {"--drop-at", "2:18"},
       {"set", "MODE", "off"},
       1,
       "Ошибка записи в устройство\n",
       0,
       42,
       18},
      {"second copy never arrives",
       {"--mute-at", "6:16"},
       {"set", "LIMIT", "50"},
       1,
       "Ошибка записи в устройство\n",
       50,
       42,
       16},
      {"sound line", {}, {"set", "LIMIT", "50"}, 0, "", 50, 50, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartSim(c.simArgs);
    const test::CliResult r = Cli(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.err, c.err);
    const int initialFlash = c.flashAddr == 18 ? 1 : 42;
    EXPECT_EQ(Holds(2, c.flashAddr, initialFlash), c.flash);
    EXPECT_EQ(Holds(6, 16, 42), c.eeprom);
  }
}

// The test unit's image is FLASH 16..20; its identity block starts at 200.
TEST_F(CliHardening, LoadImageRefusesAddressesOutsideTheImageBeforeAnyWord) {
  StartSim();
  const std::string file = dir.Write(
      "foreign.qdm", EncodeQdm(10, 20, 17, {{16, 1}, {205, 2}, {206, 3}, {259, 4}, {-1, 5}}));
  const test::CliResult r = Cli({"--yes", "load-image", file});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Ошибка загрузки файла: \n"
                       "Адреса файла вне области калибровок блока (16..20): 205, 206, 259, -1\n"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(test::LinesStartingWith(sim->LogLines(), "W op=2 ").empty());
  EXPECT_EQ(r.err.find("успешно"), std::string::npos);
}

TEST_F(CliHardening, FilesThatAreNoRegularFilesOrTooLargeAreRefusedAtOnce) {
  const std::string image = EncodeQdm(10, 20, 17, {{16, 42}, {17, 3}, {18, 1}, {19, 7}, {20, 9}});
  struct Case {
    const char* name;
    std::function<std::string()> make;
    std::string err;  // after the path; "" = the file opens
  } cases[] = {
      {"fine", [&] { return dir.Write("fine.qdm", image); }, ""},
      {"FIFO",
       [&] {
         ::mkfifo((dir / "fifo.qdm").c_str(), 0600);
         return dir / "fifo.qdm";
       },
       "\" не является обычным файлом"},
      {"link to /dev/zero",
       [&] {
         fs::create_symlink("/dev/zero", dir / "zero.qdm");
         return dir / "zero.qdm";
       },
       "\" не является обычным файлом"},
      {"directory",
       [&] {
         fs::create_directory(dir / "folder.qdm");
         return dir / "folder.qdm";
       },
       "\" не является обычным файлом"},
      {"too large", [&] { return dir.Write("huge.qdm", image + std::string(1 << 20, '\0')); },
       "\" слишком велик (допустимо не более 1048576 байт)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = c.make();
    // A hung run is killed after the deadline and fails the status check.
    const test::CliResult r = test::RunProgram(
        QDM_BIN_DIR "/qdm-cli", {"--dir", dir.Path(), "--file", path, "get", "LIMIT"},
        {"QDM_CONFIG_FILE=" + dir.Path() + "no-options.ini", "LC_ALL=C"}, std::chrono::seconds(10));
    if (c.err.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_EQ(r.out, "42\n");
    } else {
      EXPECT_EQ(r.status, 1) << r.err;
      EXPECT_NE(r.err.find("\"" + path + c.err), std::string::npos) << r.err;
    }
  }
}

TEST_F(CliHardening, AProgramIniThatIsNoRegularFileIsPassedOver) {
  ::mkfifo((dir / "qdm_gph.ini").c_str(), 0600);
  const test::CliResult r = test::RunProgram(
      QDM_BIN_DIR "/qdm-cli", {"--dir", dir.Path(), "eval", "1+1"},
      {"QDM_CONFIG_FILE=" + dir.Path() + "no-options.ini", "LC_ALL=C"}, std::chrono::seconds(10));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "2\n");
}

TEST_F(CliHardening, ADescriptionLinkedToADeviceIsNoCandidate) {
  fs::remove(dir / "test.bin");
  fs::create_symlink("/dev/zero", dir / "test.bin");
  StartSim();
  const test::CliResult r = Cli({"identify"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.err.empty());
}

}  // namespace
}  // namespace qdm
