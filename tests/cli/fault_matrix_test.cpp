// The fault matrix: every command of qdm-cli that talks to a unit, against
// every fault of the simulated line. Each cell names the exit status, a piece
// of the message, and what the unit holds afterwards (the model's words with
// every write the unit carried out laid over them, read from its log). The
// rule behind every cell: a command completes whole (status 0, its output,
// its writes) or fails with a message; never "успешно" on a partial result.
#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <map>
#include <sstream>

#include "calib/calib_file.h"
#include "cli_runner.h"
#include "sim_process.h"
#include "unit_fixture.h"
#include "util/atomic_file.h"
#include "util/text.h"

namespace qdm {
namespace {

// FLASH 16..20 (the image) and EEPROM 16 (LIMIT's second copy) as the model
// of unit_fixture.h holds them.
const std::map<int, int> kFlashImage = {{16, 42}, {17, 3}, {18, 1}, {19, 7}, {20, 9}};
constexpr int kEepromLimit = 42;

// "42 3 1 7 9 | 42" after the writes of the log (op 2: FLASH, op 6: EEPROM)
// that the unit carried out: answered or dropped, not silent.
std::string UnitHolds(const std::vector<std::string>& log) {
  std::map<int, int> flash = kFlashImage;
  int eeprom = kEepromLimit;
  for (const std::string& line : log) {
    unsigned op = 0, addr = 0, data = 0;
    if (std::sscanf(line.c_str(), "W op=%u addr=%u data=%u ->", &op, &addr, &data) != 3) continue;
    if (line.find("-> silent") != std::string::npos) continue;
    if (op == 2 && flash.count(static_cast<int>(addr)))
      flash[static_cast<int>(addr)] = static_cast<int>(data);
    if (op == 6 && addr == 16) eeprom = static_cast<int>(data);
  }
  std::string text;
  for (const auto& [a, v] : flash) text += std::to_string(v) + " ";
  return text + "| " + std::to_string(eeprom);
}

enum Command { kIdentify, kGet, kSet, kSave, kLoad, kMonitor, kCommands };
const char* const kCommandNames[kCommands] = {"identify",   "get",        "set",
                                              "save-image", "load-image", "monitor"};

// What one cell expects. `message` must occur in the standard error ("" for
// none at all); `unit` is UnitHolds after the run.
struct Outcome {
  int status;
  std::string message;
  std::string unit;
};

const std::string kOld = "42 3 1 7 9 | 42";      // the unit untouched
const std::string kSetDone = "50 3 1 7 9 | 50";  // set LIMIT 50, both copies
const std::string kLoaded = "100 101 102 103 104 | 42";

using Outcomes = std::array<Outcome, kCommands>;
const Outcomes kFine = {Outcome{0, "", kOld},
                        {0, "", kOld},
                        {0, "", kSetDone},
                        {0, "Калибровки сохранены", kOld},
                        {0, "Калибровки успешно загружены", kLoaded},
                        {0, "", kOld}};

struct FaultRow {
  const char* name;
  std::vector<std::string> simArgs;
  Outcomes outcomes;
};

class FaultMatrix : public test::CliFixture {
 protected:
  FaultMatrix() : CliFixture(kWaitMs) {}
  static constexpr int kWaitMs = 250;

  // Requests a connection takes (measured once on a sound line), so a fault
  // can be placed right after it.
  int ConnectRequests() {
    StartSim();
    EXPECT_EQ(Cli({"identify"}).status, 0);
    return static_cast<int>(sim->LogLines().size());
  }

  struct Run {
    test::CliResult result;
    std::string unit;
  };
  Run RunCommand(Command c, const std::vector<std::string>& simArgs) {
    StartSim(simArgs);
    const std::string out = dir / "out.qdm";
    std::remove(out.c_str());
    std::vector<std::string> args;
    switch (c) {
      case kIdentify:
        args = {"identify"};
        break;
      case kGet:
        args = {"get", "LIMIT", "SPEED"};
        break;
      case kSet:
        args = {"set", "LIMIT", "50"};
        break;
      case kSave:
        args = {"save-image", out};
        break;
      case kLoad:
        args = {"--yes", "load-image", dir / "in.qdm"};
        break;
      case kMonitor:
        args = {"monitor", "--count", "1", "--interval", "10"};
        break;
      case kCommands:
        break;
    }
    Run run{Cli(args), ""};
    run.unit = UnitHolds(sim->LogLines());
    return run;
  }

  // The command's own output when it succeeded: complete and right.
  void ExpectWholeOutput(Command c, const test::CliResult& r) {
    switch (c) {
      case kIdentify:
        EXPECT_EQ(r.out, "TEST UNIT          00042 от 12/05/25 [v.17]\ntest.bin\n");
        break;
      case kGet:
        EXPECT_EQ(r.out, "42\n123.4\n");
        break;
      case kSave: {
        const QdmImage image = DecodeQdm(dir.Read("out.qdm"));
        EXPECT_TRUE(QdmCrcMatches(image));
        EXPECT_EQ(image.pairs,
                  (std::vector<CalibPair>{{16, 42}, {17, 3}, {18, 1}, {19, 7}, {20, 9}}));
        break;
      }
      case kMonitor:
        EXPECT_EQ(r.out, "SPEED,TEMP\n123.4,25\n");
        break;
      default:
        break;
    }
  }
};

TEST_F(FaultMatrix, EveryCommandCompletesWholeOrFailsWithAMessage) {
  const int connect = ConnectRequests();
  ASSERT_GT(connect, 0);
  dir.Write("in.qdm",
            EncodeQdm(10, 20, 17, {{16, 100}, {17, 101}, {18, 102}, {19, 103}, {20, 104}}));
  const std::string afterConnect = std::to_string(connect);
  const std::string noUnit = "Устройство не обнаружено";
  const std::string noLink = "Ошибка связи с блоком";
  const std::string lost = "Ошибка связи с устройством";
  const std::string unread = "Ошибка чтения из устройства";
  const std::string notWritten = "Ошибка записи в устройство";

  // A row where every command ends alike, and the sound row with some cells
  // replaced.
  auto every = [](const Outcome& o) { return Outcomes{o, o, o, o, o, o}; };
  auto fineBut = [](std::initializer_list<std::pair<Command, Outcome>> cells) {
    Outcomes row = kFine;
    for (const auto& [c, o] : cells) row[c] = o;
    return row;
  };
  const std::string loadStopped =
      "Связь с блоком прервана (без ответа подряд: 3).\nЗаписано слов: 1 из 5\n"
      "Первый незаписанный адрес: 17";
  const std::string noBackup =
      "Резервная копия калибровок блока не записана, запись в блок не начата:\n" + unread;
  const std::string oneUnconfirmed =
      "Блок не подтвердил запись слов: 1 из 5\nПервый незаписанный адрес: 17";

  // clang-format off
  const FaultRow rows[] = {
      {"sound line",                    {},                        kFine},
      {"echo",                          {"--echo"},                kFine},
      {"noise",                         {"--noise", "3"},          kFine},
      {"answers late within the wait",  {"--delay", "20"},         kFine},
      {"answers after the wait",        {"--delay", "600"},        every({1, noUnit, kOld})},
      {"cable pulled before the start", {"--silence-after", "0"},  every({1, noUnit, kOld})},
      {"another unit",                  {"--version", "99"},       every({1, "Версия Вашего блока 99", kOld})},
      {"cable pulled after the connection", {"--silence-after", afterConnect},
       fineBut({{kGet,     {1, unread, kOld}},
                {kSet,     {1, notWritten, kOld}},
                {kSave,    {1, lost, kOld}},
                {kLoad,    {1, "Ошибка загрузки файла: \n" + lost, kOld}},
                {kMonitor, {1, "не прочитано значений: 2", kOld}}})},
      // The command's first two requests are answered: get and monitor need
      // no more, set gets its read and the first copy through, save its
      // same-unit check and one word, load its check and one word of the
      // backup, which then stops it before anything is written.
      {"cable pulled two requests into the command", {"--silence-after", std::to_string(connect + 2)},
       fineBut({{kSet,  {1, notWritten, "50 3 1 7 9 | 42"}},
                {kSave, {1, unread, kOld}},
                {kLoad, {1, noBackup, kOld}}})},
      // Load: its check, the five words of the backup and one word of the file.
      {"cable pulled a word into the load", {"--silence-after", std::to_string(connect + 7)},
       fineBut({{kLoad, {1, loadStopped, "100 3 1 7 9 | 42"}}})},
      {"one word never arrives",        {"--mute-at", "2:17"},
       fineBut({{kLoad, {1, oneUnconfirmed, "100 3 102 103 104 | 42"}}})},
      {"one word not confirmed",        {"--drop-at", "2:17"},
       fineBut({{kLoad, {1, oneUnconfirmed, kLoaded}}})},
      // The identification reads 33 words in a row: every second answer lost
      // ends the connection before any command runs.
      {"every second answer lost",      {"--drop-every", "2"},     every({1, noLink, kOld})},
      {"every second checksum bad",     {"--bad-crc-every", "2"},  every({1, noLink, kOld})},
  };
  // clang-format on
  for (const FaultRow& row : rows) {
    for (int c = 0; c < kCommands; ++c) {
      const auto command = static_cast<Command>(c);
      SCOPED_TRACE(std::string(row.name) + " x " + kCommandNames[c]);
      const Outcome& want = row.outcomes[c];
      const Run run = RunCommand(command, row.simArgs);
      const test::CliResult& r = run.result;
      EXPECT_EQ(r.status, want.status) << r.err;
      EXPECT_EQ(run.unit, want.unit) << r.err;
      if (want.message.empty() && want.status == 0) {
        EXPECT_EQ(r.err, "");
      } else {
        EXPECT_NE(r.err.find(want.message), std::string::npos) << r.err;
      }
      if (r.status == 0) {
        ExpectWholeOutput(command, r);
      } else {
        // A failure always says so, and never with a success message.
        EXPECT_FALSE(Trim(r.err).empty());
        EXPECT_EQ(r.err.find("успешно"), std::string::npos) << r.err;
        if (command == kSave) {
          EXPECT_FALSE(FileExists(dir / "out.qdm")) << "no partial file";
        }
      }
    }
  }
}

}  // namespace
}  // namespace qdm
