// qdm-cli service end to end: the tool as a child process, the test unit as
// the simulator, "Protocol.lst" in the program folder. It asks before it
// writes, writes nothing (neither unit nor log) unless agreed, and prints the
// identity it reads back.
#include <gtest/gtest.h>

#include "calib/protocol_log.h"
#include "cli_runner.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm {
namespace {

// The fixture uses a 300 ms wait.
struct ServiceCli : test::CliFixture {
  ServiceCli() : CliFixture(300) {}
  // Puts a Protocol.lst holding a single first record into the program folder, so --generate has a
  // log to issue from.
  void WithLog() {
    ASSERT_TRUE(WriteFileAtomic(dir.File(kProtocolFileName),
                                EncodeProtocolRecord(FirstProtocolRecord({1, 2, 2024}))));
  }
  // The read's result is ignored: a missing log leaves bytes empty. The refusal cases rely on this
  // when they expect size 0.
  std::string Log() const {
    std::string bytes;
    ReadWholeFile(dir.File(kProtocolFileName), bytes);
    return bytes;
  }
  // Keeps only the simulator's write lines, the ones starting "W ", so reads do not disturb the
  // comparisons.
  std::vector<std::string> Writes() const {
    return test::LinesStartingWith(sim->LogLines(), "W ");
  }
  // The writes of an identity text and date to the block at FLASH 200.
  static std::vector<std::string> IdentityWrites(const std::string& text,
                                                 const std::string& date) {
    // The text is converted to CP1251 and the date appended. Each byte becomes one FLASH write (op
    // 2) at 200 + i, sent as 0..255. For example, "ABCD" plus 15 spaces plus "00007" and
    // "01/02/03" make 32 writes at 200..231.
    const std::string bytes = Utf8ToCp1251(text) + date;
    std::vector<std::string> lines;
    for (size_t i = 0; i < bytes.size(); ++i)
      lines.push_back(Format("W op=2 addr=%zu data=%u -> ok", 200 + i,
                             static_cast<unsigned char>(bytes[i])));
    return lines;
  }
};

// The name field is padded to 19 characters and the serial to five digits. The record added to the
// log keeps the serial unpadded, as "114". The version write, op 8 at address 1, follows the
// identity bytes.
TEST_F(ServiceCli, GenerateIssuesTheNextSerialNumber) {
  WithLog();
  StartSim();
  const std::string today = FormatShortDate(Today());
  auto r = Cli({"service", "--generate", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("серийный номер 114"), std::string::npos) << r.err;
  std::vector<std::string> expected = IdentityWrites("Начало протокола   00114", today);
  expected.push_back("W op=8 addr=1 data=17 -> ok");
  EXPECT_EQ(Writes(), expected);
  EXPECT_EQ(r.out, "Начало протокола   00114 от " + today + " [v.17]\n");
  const std::string log = Log();
  // The first record from WithLog, then the one just issued.
  ASSERT_EQ(log.size(), 2 * kProtocolRecordSize);
  EXPECT_EQ(Cp1251ToUtf8(DecodeProtocolRecord(log.substr(kProtocolRecordSize)).text),
            "Начало протокола   114");
}

TEST_F(ServiceCli, AGivenIdentityIsPaddedAndWritten) {
  WithLog();
  StartSim();
  // Shows that "--version=18" is accepted as well as "--version 18".
  auto r = Cli({"service", "--name", "ABCD", "--serial", "7", "--date", "01/02/03",
                "--version=18", "--yes"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> expected =
      IdentityWrites("ABCD" + std::string(15, ' ') + "00007", "01/02/03");
  expected.push_back("W op=8 addr=1 data=18 -> ok");
  EXPECT_EQ(Writes(), expected);
  EXPECT_EQ(r.out, "ABCD               00007 от 01/02/03 [v.18]\n");
  // A given identity does not touch the log.
  EXPECT_EQ(Log().size(), kProtocolRecordSize) << "only --generate issues from the log";
}

TEST_F(ServiceCli, WithoutYesItAsksAndWritesNothing) {
  WithLog();
  StartSim();
  // Without --yes the tool refuses with status 1 and a question naming --yes.
  auto r = Cli({"--generate", "service"});  // the command's options may stand anywhere
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Записать служебные данные в блок"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("--yes"), std::string::npos) << r.err;
  EXPECT_TRUE(Writes().empty());
  EXPECT_EQ(Log().size(), kProtocolRecordSize) << "no serial number was issued";
  EXPECT_TRUE(r.out.empty());
}

TEST_F(ServiceCli, RefusalsWriteNothing) {
  struct Case {
    bool log;
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {false, {"service", "--generate", "--yes"}, "Нет файла Protocol.lst"},
      {true, {"service", "--name", "ABCD", "--serial", "12a", "--date", "01/02/03", "--yes"},
       "Серийный номер должен состоять из цифр"},
      {true, {"service", "--name", "ABCDEFGHIJKLMNOPQRST", "--serial", "1", "--date", "01/02/03",
              "--yes"},
       "Название блока длиннее 19 символов"},
      {true, {"service", "--name", "ABCD", "--serial", "1", "--date", "31/02/03", "--yes"},
       "Неверная дата: 31/02/03"},
      {true, {"service", "--generate", "--version", "70000", "--yes"},
       "Версия прошивки должна быть в пределах"},
      {true, {"service", "--name", "ABCD", "--yes"}, "Укажите --name, --serial и --date"},
      {true, {"service", "--generate", "--name", "ABCD", "--yes"}, "Укажите либо --generate"},
  };
  // One simulator serves every case, so the check after the loop covers the writes of all of them
  // together.
  StartSim();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case starts without a log and gets one only when it asks. The first case therefore
    // meets a missing Protocol.lst.
    std::remove(dir.File(kProtocolFileName).c_str());
    if (c.log) WithLog();
    auto r = Cli(c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // An unchanged size (0 when absent) shows that no serial number was issued.
    EXPECT_EQ(Log().size(), c.log ? kProtocolRecordSize : 0u);
  }
  EXPECT_TRUE(Writes().empty());
}

TEST_F(ServiceCli, HelpNamesTheCommand) {
  auto r = Cli({"--help"});
  EXPECT_EQ(r.status, 0);
  // The usage line shows both forms, and the words in capitals stand as printed.
  EXPECT_NE(r.out.find("service --name ИМЯ --serial N --date ДД/ММ/ГГ [--version V] | --generate"),
            std::string::npos);
}

}  // namespace
}  // namespace qdm
