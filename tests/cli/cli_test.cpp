// qdm-cli end to end: the tool as a child process, the unit as the simulator
// on a pseudo-terminal, the description of tests/support/unit_fixture.h
// packed into a program folder of the test's own.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

#include "sim_process.h"
#include "unit_fixture.h"
#include "cli_runner.h"
#include "util/crc32.h"
#include "util/cp1251.h"
#include "link/frame_protocol.h"

namespace qdm {
namespace {

// Packs each value as four bytes, least significant first, after a cast to uint32_t so a negative
// value keeps its two's-complement bits: 42 gives 2A 00 00 00 and -1 gives FF FF FF FF.
std::string Records(const std::vector<int32_t>& values) {
  std::string bytes;
  for (int32_t v : values)
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return bytes;
}

// The ".qdm" layout: CRC of the pairs, the description's version range, the
// version, the count, then address/value pairs.
std::string QdmFile(int32_t version, const std::vector<std::pair<int32_t, int32_t>>& pairs) {
  // The pairs are flattened to address, value, address, value, so the CRC covers only the pair
  // bytes and not the header.
  std::vector<int32_t> body;
  for (auto [a, v] : pairs) body.insert(body.end(), {a, v});
  const std::string pairBytes = Records(body);
  const auto crc = static_cast<int32_t>(Crc32Jam(pairBytes));
  // The header is five words (20 bytes): the CRC, the fixed range 10..20, the version and the pair
  // count; for kImage the count is 5.
  return Records({crc, 10, 20, version, static_cast<int32_t>(pairs.size())}) + pairBytes;
}

// getline drops the newline, so a trailing newline leaves no empty last line: "42\nON\n" gives two
// lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The unit's image as the tests expect it: FLASH 16..20 with LIMIT 42 at 16 and MODE 1 at 18.
const std::vector<std::pair<int32_t, int32_t>> kImage = {
    {16, 42}, {17, 3}, {18, 1}, {19, 7}, {20, 9}};

// SPEED climbs all the time, so a monitor sees it move.
struct CliTest : test::CliFixture {
  CliTest() : CliFixture(300, "[live:RAM]\n1=ramp 0 60000 2\n") {}
  void SetUp() override {
    CliFixture::SetUp();
    // The program ini is written in CP1251 and adds DOUBLE, calculated as SPEED times two, which
    // list and monitor then show.
    dir.Write("qdm_gph.ini", Utf8ToCp1251("[CALCS]\nDOUBLE=Двойная$$SPEED*2\n"));
  }
  // Every write the simulator logged, FLASH and EEPROM alike, in the order they came.
  std::vector<std::string> Writes() const {
    return test::LinesStartingWith(sim->LogLines(), "W ");
  }
};

TEST_F(CliTest, IdentifyPrintsTheVersionTextAndTheDescription) {
  StartSim();
  auto r = Cli({"identify"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "TEST UNIT          00042 от 12/05/25 [v.17]\ntest.bin\n");
}

TEST_F(CliTest, ListPrintsEveryParameterWithItsValue) {
  StartSim();
  auto r = Cli({"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  // One line per parameter; the leading field is the parameter's group.
  EXPECT_EQ(lines.size(), 10u) << "every parameter, no group header";
  std::set<std::string> got(lines.begin(), lines.end());
  for (const char* expected :
       {"1\tLIMIT\tПредел\t42", "1\tMODE\tРежим\tON", "1\tCURVE\tКривая\t[МАССИВ]",
        "1\tRO\tТолько чтение\t5", "1\tLOWER\tНижний предел\t4", "3\tTEMP\tТемпература\t25"})
    EXPECT_TRUE(got.count(expected)) << expected << "\n" << r.out;
  // DOUBLE is checked by its prefix only, because its value follows SPEED at the moment of
  // reading; it comes last.
  EXPECT_EQ(lines.back().rfind("4\tDOUBLE\tДвойная\t", 0), 0u) << lines.back();
}

TEST_F(CliTest, GetPrintsOneValueTextPerLine) {
  StartSim();
  // Names match without regard to case, so "mode" finds MODE; an array prints its elements joined
  // by semicolons.
  auto r = Cli({"get", "LIMIT", "mode", "CURVE", "TEMP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "42\nON\n1;10;2;20\n25\n");
  r = Cli({"get", "NOPE"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Нет параметра с именем NOPE\n");
}

TEST_F(CliTest, SetGoesThroughTheValuePathWithItsMessages) {
  StartSim();
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {{"UPPER", "6"}, 1, "Некорректное значение!\nДопустимое значение не более 5\n"},
      {{"LIMIT", "100.01"}, 1, "Некорректное значение!\nДопустимое значение от 0 до 100\n"},
      {{"RO", "1"}, 1, "Значение параметра изменять нельзя\n"},
      {{"LIMIT", "42"}, 0, ""},  // unchanged: nothing written
      {{"LIMIT", "100"}, 0, ""},
      {{"MODE", "off"}, 0, ""},
      {{"CURVE", "1;10;2;30"}, 0, ""},
  };
  // The cases run in order against one unit, so each case sees the values the earlier ones wrote.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    std::vector<std::string> args = {"set"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto r = Cli(args);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
  // Only three sets write anything. LIMIT goes to FLASH (op 2) and then EEPROM (op 6) at 16, MODE
  // off writes 0 at 18, and CURVE writes all four elements to 30..33, the unchanged ones too. The
  // rejected sets and the set to an unchanged value write nothing.
  EXPECT_EQ(Writes(), (std::vector<std::string>{
                          "W op=2 addr=16 data=100 -> ok", "W op=6 addr=16 data=100 -> ok",
                          "W op=2 addr=18 data=0 -> ok", "W op=2 addr=30 data=1 -> ok",
                          "W op=2 addr=31 data=10 -> ok", "W op=2 addr=32 data=2 -> ok",
                          "W op=2 addr=33 data=30 -> ok"}));
  EXPECT_EQ(Cli({"get", "LIMIT", "MODE"}).out, "100\nOFF\n");
}

TEST_F(CliTest, ImagesAreSavedInBothFileLayouts) {
  StartSim();
  ASSERT_EQ(Cli({"save-image", dir.Path() + "unit.qdm"}).status, 0);
  EXPECT_EQ(dir.Read("unit.qdm"), QdmFile(17, kImage));
  ASSERT_EQ(Cli({"save-image", dir.Path() + "unit.3dl"}).status, 0);
  // The .3dl layout is only the five values in address order, with no header, CRC or version.
  EXPECT_EQ(dir.Read("unit.3dl"), Records({42, 3, 1, 7, 9}));

  // An existing file is replaced only when the question is answered.
  dir.Write("keep.qdm", "old");
  // Without --yes an existing target fails the command with status 1 and the file is kept as it
  // was.
  auto r = Cli({"save-image", dir.Path() + "keep.qdm"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_EQ(dir.Read("keep.qdm"), "old");
  EXPECT_EQ(Cli({"--yes", "save-image", dir.Path() + "keep.qdm"}).status, 0);
  EXPECT_EQ(dir.Read("keep.qdm"), QdmFile(17, kImage));
}

TEST_F(CliTest, LoadImageWritesExactlyTheWordsOfTheFile) {
  StartSim();
  dir.Write("new.qdm", QdmFile(17, {{16, 50}, {17, 4}, {18, 0}, {19, 8}, {20, 10}}));
  // The file's version 17 matches the unit's, so the load asks no question and needs no --yes.
  auto r = Cli({"load-image", dir.Path() + "new.qdm"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("Калибровки успешно загружены"), std::string::npos) << r.err;
  // The words in file order, then the access word with the unit's version.
  EXPECT_EQ(Writes(), (std::vector<std::string>{
                          "W op=2 addr=16 data=50 -> ok", "W op=2 addr=17 data=4 -> ok",
                          "W op=2 addr=18 data=0 -> ok", "W op=2 addr=19 data=8 -> ok",
                          "W op=2 addr=20 data=10 -> ok", "W op=8 addr=1 data=17 -> ok"}));
  // UPPER reads back 4 because it lives at FLASH 17, which the file set to 4.
  EXPECT_EQ(Cli({"get", "LIMIT", "UPPER"}).out, "50\n4\n");
}

TEST_F(CliTest, FileModeGetSetAndSaveNeedNoUnit) {
  const std::string file = dir.Write("image.qdm", QdmFile(17, kImage));
  // With --file the commands read and write the image file, and no simulator is started.
  auto r = Cli({"--file", file, "get", "LIMIT", "MODE"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "42\nON\n");

  r = Cli({"--file", file, "set", "LIMIT", "60"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.Read("image.qdm"),
            QdmFile(17, {{16, 60}, {17, 3}, {18, 1}, {19, 7}, {20, 9}}))
      << "written back whole: version kept, CRC valid";

  // A rejected value leaves the file unchanged, byte for byte.
  r = Cli({"--file", file, "set", "UPPER", "6"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Некорректное значение!\nДопустимое значение не более 5\n");
  EXPECT_EQ(dir.Read("image.qdm"),
            QdmFile(17, {{16, 60}, {17, 3}, {18, 1}, {19, 7}, {20, 9}}));

  r = Cli({"--file", file, "list"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("1\tLIMIT\tПредел\t60\n"), std::string::npos) << r.out;
  // RO lies outside FLASH 16..20, so in file mode it has no value to show.
  EXPECT_NE(r.out.find("1\tRO\tТолько чтение\tНЕТ ЗНАЧ!\n"), std::string::npos)
      << "outside the image there is no value";

  ASSERT_EQ(Cli({"--file", file, "save-image", dir.Path() + "copy.qdm"}).status, 0);
  EXPECT_EQ(dir.Read("copy.qdm"), dir.Read("image.qdm"));
}

TEST_F(CliTest, MonitorPrintsOneCsvLinePerTick) {
  StartSim();
  // Four ticks 150 ms apart give a header line plus one CSV line per tick, five lines in all.
  auto r = Cli({"monitor", "--count", "4", "--interval", "150"});
  ASSERT_EQ(r.status, 0) << r.err;
  auto lines = Lines(r.out);
  ASSERT_EQ(lines.size(), 5u) << r.out;
  EXPECT_EQ(lines[0], "SPEED,TEMP,DOUBLE");
  std::set<double> speeds;
  for (size_t i = 1; i < lines.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    double speed = 0, temp = 0, twice = 0;
    // Each line must hold exactly three numbers, in header order: SPEED, TEMP and DOUBLE.
    ASSERT_EQ(std::sscanf(lines[i].c_str(), "%lf,%lf,%lf", &speed, &temp, &twice), 3);
    EXPECT_EQ(temp, 25);
    EXPECT_DOUBLE_EQ(twice, 2 * speed) << "calculated from the same tick";
    speeds.insert(speed);
  }
  // At least two distinct SPEED values over the four ticks show that the value read moves from
  // tick to tick.
  EXPECT_GE(speeds.size(), 2u) << "the live value moves";
}

TEST_F(CliTest, EvalUsesTheProgramsEvaluator) {
  // Power groups to the left here: 2^3^2 is (2^3)^2 = 64.
  EXPECT_EQ(Cli({"eval", "2^3^2"}).out, "64\n");
  // Variables come as name=value arguments: 2*3.5+1 = 8.
  EXPECT_EQ(Cli({"eval", "a*b+1", "a=2", "b=3.5"}).out, "8\n");
  // "--" keeps "-2^2" from being read as an option; the result 4 is (-2)^2, so the minus binds
  // before the power.
  EXPECT_EQ(Cli({"eval", "--", "-2^2"}).out, "4\n");
  auto r = Cli({"eval", "1+"});
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(r.err.empty());
}

TEST_F(CliTest, UsageAndFailuresHaveTheirExitStatus) {
  auto r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* command : {"identify", "list", "get", "set", "monitor", "eval"})
    EXPECT_NE(r.out.find(command), std::string::npos) << command;
  // Usage errors (no command, an unknown option, an unknown command) exit with 2; a command that
  // runs and fails exits with 1.
  EXPECT_EQ(Cli({}).status, 2);
  EXPECT_EQ(Cli({"--bogus", "list"}).status, 2);
  EXPECT_EQ(Cli({"bogus"}).status, 2);
  // A port path that does not exist fails as "device not found", with nothing on stdout.
  r = Cli({"--port", dir.Path() + "no-tty", "identify"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Устройство не обнаружено\n", 0), 0u) << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, APortHeldByAnotherProgramIsRefusedAndTheHolderGoesOn) {
  StartSim();
  SerialPort holder;
  // The test opens the simulator's device itself and keeps it open, so the tool finds the port
  // taken.
  ASSERT_TRUE(holder.OpenDevice(sim->Device(), 19200)) << holder.LastError();
  auto r = Cli({"identify"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Устройство не обнаружено\n" + sim->Device() +
                            ": порт занят другой программой",
                        0),
            0u)
      << r.err;
  // The simulator logged nothing, so the refused tool sent no request.
  EXPECT_TRUE(sim->LogLines().empty()) << "the second program talked to the unit";
  // The holder can still talk to the unit afterwards and reads the version word, 17.
  holder.Config().waitAnswerMs = 1000;
  FrameProtocol frames(holder);
  int32_t version = -1;
  EXPECT_TRUE(frames.ReadVersionWord(7, 1, &version));
  EXPECT_EQ(version, 17);
}

TEST_F(CliTest, TraceHoldsTheRequestAndAnswerOfAGet) {
  StartSim();
  const std::string trace = dir / "trace.txt";
  auto r = Cli({"--trace", trace, "get", "LIMIT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "42\n");
  const std::vector<std::string> lines = Lines(dir.Read("trace.txt"));
  ASSERT_FALSE(lines.empty());
  // The trace opens with a header line naming the tool, the command and its start.
  EXPECT_EQ(lines.front().rfind("# qdm-cli 1.7b: get LIMIT, начало ", 0), 0u) << lines.front();
  // The read of LIMIT (FLASH_READ 1, address 16) and the unit's answer 42.
  const std::string request = " > 01 10 00 00 11";
  // The request is found by how its line ends, because each trace line has a prefix before the
  // bytes.
  auto at = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
    return l.size() > request.size() && l.compare(l.size() - request.size(), request.size(), request) == 0;
  });
  ASSERT_NE(at, lines.end()) << dir.Read("trace.txt");
  ASSERT_NE(at + 1, lines.end());
  // The unit's answer is on the very next line, with the checksum verdict and what was awaited.
  EXPECT_NE(at[1].find(" < 01 10 2A 00 3B | сумма верна | ждали "), std::string::npos) << at[1];
  EXPECT_NE(std::find(lines.begin(), lines.end(), "# порт " + sim->Device() + " открыт, 19200 бод"),
            lines.end()) << dir.Read("trace.txt");

  // A trace that cannot be written stops the command before it talks to the unit.
  r = Cli({"--trace", dir / "missing/trace.txt", "get", "LIMIT"});
  // A trace path inside a missing folder fails with status 1 and prints nothing on stdout.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.rfind("Не удалось открыть файл трассировки " + dir / "missing/trace.txt", 0), 0u)
      << r.err;
  EXPECT_EQ(r.out, "");
}

TEST_F(CliTest, PortsListsTheSerialDevicesWithTheirAdapters) {
  // A fake root: two device nodes as plain files and a by-id symlink that points at ttyUSB0.
  std::filesystem::create_directories(dir / "root/dev/serial/by-id");
  dir.Write("root/dev/ttyUSB0", "");
  dir.Write("root/dev/ttyACM1", "");
  std::filesystem::create_symlink("../../ttyUSB0",
                                  dir / "root/dev/serial/by-id/usb-FTDI_USB-Serial_X1-if00-port0");
  auto r = Cli({"ports", "--root", dir / "root"});
  ASSERT_EQ(r.status, 0) << r.err;
  // A device with a by-id link is listed under the link's path, with the adapter name from the
  // link (underscores turned to spaces) and the device name. A device without one is listed by its
  // own path and name.
  EXPECT_EQ(r.out, dir / "root/dev/serial/by-id/usb-FTDI_USB-Serial_X1-if00-port0" +
                       "\tFTDI USB-Serial X1 (ttyUSB0)\n" + dir / "root/dev/ttyACM1" + "\tttyACM1\n");
  // A root with no devices prints nothing on stdout and a notice on stderr, and still exits with
  // 0.
  r = Cli({"ports", "--root", dir / "empty"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "Последовательные порты не найдены\n");
}

}  // namespace
}  // namespace qdm
