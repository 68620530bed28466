// Issuing a unit's identity: when the dialog is offered, what it is filled
// with, what the unit receives on OK, and the log "Protocol.lst".
#include "calib/service_data.h"

#include <gtest/gtest.h>

#include "calib_test_support.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::CalibBench;
using test::DescSetup;
using test::FileBytes;

constexpr const char* kNewUnit = "NEW UNIT           00000";
const CalendarDate kDay{5, 3, 2024};

// Stands in for the service dialog. It counts openings, keeps a copy of the fields as offered, and
// may run the generate callback before the scripted edit, so an edit can overwrite generated
// values. It then returns ok as OK or Cancel.
struct FakeServiceDialog : IServiceDataDialog {
  int shown = 0;
  ServiceFields seen;                       // as the dialog opened
  bool pressGenerate = false;               // "Сгенерировать данные" before closing
  std::function<void(ServiceFields&)> edit;  // what the user types
  bool ok = true;
  bool Edit(ServiceFields& fields, const std::function<void(ServiceFields&)>& generate) override {
    ++shown;
    seen = fields;
    if (pressGenerate) generate(fields);
    if (edit) edit(fields);
    return ok;
  }
};

// The writes the unit should log for an identity text and date.
std::vector<std::string> IdentityWrites(const std::string& text, const std::string& date) {
  // Each identity byte is converted to Windows-1251, so a Cyrillic letter is one byte, and the
  // date text follows. Byte i becomes one op=2 write at address 200+i. For "ABCD" padded to 19,
  // then "00007" and "01/02/03", that is 24+8 = 32 writes at addresses 200 to 231.
  const std::string bytes = Utf8ToCp1251(text) + date;
  std::vector<std::string> lines;
  for (size_t i = 0; i < bytes.size(); ++i) {
    lines.push_back(Format("W op=2 addr=%zu data=%u -> ok", 200 + i,
                           static_cast<unsigned char>(bytes[i])));
  }
  return lines;
}

class ServiceData : public ::testing::Test {
 protected:
  // Builds a fresh bench, optionally seeds the log with a single first record, starts the
  // simulated unit with the given identity and connects.
  void Start(const std::string& identity, bool withLog, const DescSetup& desc = {}) {
    bench = std::make_unique<CalibBench>(desc);
    if (withLog) WriteLog(EncodeProtocolRecord(FirstProtocolRecord({1, 2, 2024})));
    ASSERT_TRUE(bench->StartUnit({}, test::ModelText(identity))) << bench->sim->Error();
    Connect(ctx(), true);
    ASSERT_TRUE(ctx().unit.connected);
    // The fake is attached only after Connect, so its counters and seen fields reflect only the
    // calls a test makes itself.
    ctx().serviceDialog = &dialog;
  }
  Context& ctx() { return bench->ctx; }
  std::string LogPath() { return bench->folder / kProtocolFileName; }
  void WriteLog(const std::string& bytes) { WriteFileAtomic(LogPath(), bytes); }

  std::unique_ptr<CalibBench> bench;
  FakeServiceDialog dialog;
};

TEST_F(ServiceData, NeverOfferedWithoutTheLog) {
  Start(kNewUnit, false);
  // Neither the plain nor the forced call nor the gesture opens the dialog without the log, and
  // none of them creates the file.
  EXPECT_FALSE(ShowServiceData(ctx(), false, kDay));
  EXPECT_FALSE(ShowServiceData(ctx(), true, kDay));
  EXPECT_FALSE(ServiceDataGesture(ctx()));
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_FALSE(FileExists(LogPath()));
}

TEST_F(ServiceData, ConnectOffersItOnlyToAUnitWithoutSerial) {
  // Each pass rebuilds the bench and attaches a cancelling dialog before Connect. Only the
  // identity ending in 00000 is offered the dialog, and cancelling it still leaves the unit
  // connected.
  for (const char* identity : {kNewUnit, "OLD UNIT           00042"}) {
    SCOPED_TRACE(identity);
    bench = std::make_unique<CalibBench>();
    WriteLog(EncodeProtocolRecord(FirstProtocolRecord(kDay)));
    ASSERT_TRUE(bench->StartUnit({}, test::ModelText(identity)));
    dialog = {};
    dialog.ok = false;
    ctx().serviceDialog = &dialog;
    Connect(ctx(), true);
    EXPECT_TRUE(ctx().unit.connected);
    EXPECT_EQ(dialog.shown, identity == kNewUnit ? 1 : 0);
  }
}

TEST_F(ServiceData, ANewUnitGetsTheNextSerialNumber) {
  Start(kNewUnit, true);
  const size_t mark = bench->Mark();
  // The serial comes from the log rather than the unit's 00000, and the name from the log's first
  // record; every field is editable.
  ASSERT_TRUE(ShowServiceData(ctx(), false, kDay));
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_EQ(dialog.seen.name, "Начало протокола   ");
  EXPECT_EQ(dialog.seen.serial, "114");
  EXPECT_EQ(dialog.seen.date, kDay);
  EXPECT_EQ(dialog.seen.version, 17);
  EXPECT_TRUE(dialog.seen.nameEnabled);
  EXPECT_TRUE(dialog.seen.generateEnabled);
  EXPECT_TRUE(dialog.seen.versionEnabled);

  // The identity is written back padded: the 19-character name, the serial as five digits, then
  // the date as two digits each with the year cut to two. The version follows last, in one op=8
  // write at address 1.
  std::vector<std::string> expected = IdentityWrites("Начало протокола   00114", "05/03/24");
  expected.push_back("W op=8 addr=1 data=17 -> ok");
  EXPECT_EQ(test::LinesStartingWith(bench->LogSince(mark), "W "), expected);
  // Identify read the block back.
  EXPECT_EQ(ctx().unit.serial, "Начало протокола   00114");
  EXPECT_EQ(ctx().unit.date, "05/03/24");

  // Issuing the number appends one record to the log, holding the serial unpadded.
  const std::string log = FileBytes(LogPath());
  ASSERT_EQ(log.size(), 2 * kProtocolRecordSize);
  const ProtocolRecord added = DecodeProtocolRecord(log.substr(kProtocolRecordSize));
  EXPECT_EQ(Cp1251ToUtf8(added.text), "Начало протокола   114");
  EXPECT_EQ(added.date, "05/03/24");
}

TEST_F(ServiceData, TheUnitReceivesNameBlanksSerialAndDate) {
  Start("OLD UNIT           00042", true);
  // The edit replaces every field, so the writes show how short input is padded: the name to 19
  // with blanks, serial "7" to "00007".
  dialog.edit = [](ServiceFields& f) {
    f.name = "ABCD";
    f.serial = "7";
    f.date = {1, 2, 2003};
    f.version = 21;
  };
  const size_t mark = bench->Mark();
  ASSERT_TRUE(ShowServiceData(ctx(), true, kDay));
  // Forced on a unit with a serial number: shown as it is, nothing generated.
  EXPECT_EQ(dialog.seen.name, "OLD UNIT");
  EXPECT_EQ(dialog.seen.serial, "00042");
  EXPECT_EQ(dialog.seen.date, (CalendarDate{12, 5, 2025}));
  // The log keeps its single record, so no number was issued.
  EXPECT_EQ(FileBytes(LogPath()).size(), kProtocolRecordSize);

  std::vector<std::string> expected =
      IdentityWrites("ABCD" + std::string(15, ' ') + "00007", "01/02/03");
  expected.push_back("W op=8 addr=1 data=21 -> ok");
  EXPECT_EQ(test::LinesStartingWith(bench->LogSince(mark), "W "), expected);
  EXPECT_EQ(ctx().unit.version, 21);
  // The shell's version text is rebuilt from what was written: identity, " от ", date and
  // "[v.21]".
  EXPECT_EQ(ctx().shell.state.versionText, "ABCD               00007 от 01/02/03 [v.21]");
}

TEST_F(ServiceData, CancelWritesNothing) {
  Start("OLD UNIT           00042", true);
  dialog.ok = false;
  dialog.edit = [](ServiceFields& f) { f.version = 30; };
  const size_t mark = bench->Mark();
  EXPECT_FALSE(ShowServiceData(ctx(), true, kDay));
  EXPECT_EQ(dialog.shown, 1);
  EXPECT_TRUE(test::LinesStartingWith(bench->LogSince(mark), "W ").empty());
  // 17 is still the version read from the unit, so the cancelled edit reached nothing.
  EXPECT_EQ(ctx().unit.version, 17);
}

TEST_F(ServiceData, TheGenerateButtonIssuesTheNextNumber) {
  Start("OLD UNIT           00042", true);
  dialog.pressGenerate = true;
  dialog.ok = false;
  EXPECT_FALSE(ShowServiceData(ctx(), true, kDay));
  // The number is issued and logged at the press, so the log holds a second record even though the
  // dialog was cancelled and nothing went to the unit.
  const std::string log = FileBytes(LogPath());
  ASSERT_EQ(log.size(), 2 * kProtocolRecordSize);
  EXPECT_EQ(Cp1251ToUtf8(DecodeProtocolRecord(log.substr(kProtocolRecordSize)).text),
            "Начало протокола   114");
}

TEST_F(ServiceData, WithoutAnIdentityBlockOnlyTheVersionIsWritten) {
  // sernumaddr -1 gives a unit without an identity block. The dialog shows fixed fields with name
  // and generate disabled, only the version stays editable, and OK writes the version alone.
  Start("", true, DescSetup{.sernumaddr = -1});
  dialog.pressGenerate = true;  // does nothing without an identity block
  dialog.edit = [](ServiceFields& f) { f.version = 19; };
  const size_t mark = bench->Mark();
  ASSERT_TRUE(ShowServiceData(ctx(), true, kDay));
  EXPECT_EQ(dialog.seen.name, "FIXED NAME");
  EXPECT_EQ(dialog.seen.serial, "00001");
  EXPECT_EQ(dialog.seen.date, (CalendarDate{1, 2, 2003}));
  EXPECT_FALSE(dialog.seen.nameEnabled);
  EXPECT_FALSE(dialog.seen.generateEnabled);
  EXPECT_TRUE(dialog.seen.versionEnabled);
  EXPECT_EQ(test::LinesStartingWith(bench->LogSince(mark), "W "),
            std::vector<std::string>{"W op=8 addr=1 data=19 -> ok"});
  // The log is untouched, so generate issued no number.
  EXPECT_EQ(FileBytes(LogPath()).size(), kProtocolRecordSize);
}

TEST_F(ServiceData, ADamagedLogStopsBeforeTheDialog) {
  Start(kNewUnit, true);
  // Four stray bytes after a whole record leave the log at a length that is no multiple of the
  // record size.
  WriteLog(EncodeProtocolRecord(FirstProtocolRecord(kDay)) + "torn");
  const size_t mark = bench->Mark();
  // The damage is thrown as EError before the dialog opens. The log is left as found and nothing
  // is written.
  EXPECT_THROW(ShowServiceData(ctx(), false, kDay), EError);
  EXPECT_EQ(dialog.shown, 0);
  EXPECT_EQ(FileBytes(LogPath()).size(), kProtocolRecordSize + 4);
  EXPECT_TRUE(test::LinesStartingWith(bench->LogSince(mark), "W ").empty());
}

TEST(ServiceDataLog, GenerateCreatesAMissingLog) {
  CalibBench bench;
  // With an identity address set and no log on disk, generating writes a first record for the
  // given day and then the issued one. The serial comes out "114", just as with a seeded log.
  bench.ctx.desc.settings.sernumaddr = 200;
  ServiceFields fields;
  GenerateData(bench.ctx, fields, kDay);
  EXPECT_EQ(fields.serial, "114");
  const std::string log = FileBytes(bench.folder / kProtocolFileName);
  ASSERT_EQ(log.size(), 2 * kProtocolRecordSize);
  EXPECT_EQ(DecodeProtocolRecord(log.substr(0, kProtocolRecordSize)), FirstProtocolRecord(kDay));
}

TEST(ServiceDataFields, WhatMayBeWritten) {
  struct Case {
    const char* name;
    const char* serial;
    int32_t version;
    bool identityEditable, versionEditable;
    const char* error;  // null: accepted
  };
  // Names fit up to 19 characters (19 Cyrillic letters pass, 20 fail). The serial must be one to
  // five digits, with surrounding blanks allowed, and the version must lie in 0..65535.
  const Case cases[] = {
      {"ABCD", "7", 17, true, true, nullptr},
      {"Блок управления ДВС", "00114", 0, true, true, nullptr},  // 19 Cyrillic letters
      {"  ABCD  ", " 42 ", 65535, true, true, nullptr},
      {"ДВАДЦАТЬ БУКВ ИМЕНИ!", "1", 17, true, true, kNameTooLong},
      {"ABCD", "", 17, true, true, kBadSerial},
      {"ABCD", "12a", 17, true, true, kBadSerial},
      {"ABCD", "123456", 17, true, true, kBadSerial},
      {"ABCD", "-1", 17, true, true, kBadSerial},
      {"ABCD", "7", 65536, true, true, kBadVersion},
      {"ABCD", "7", -1, true, true, kBadVersion},
      // What the unit does not let the user edit is not held against him.
      {"ABCD", "x", 17, false, true, nullptr},
      {"ABCD", "7", -1, true, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.name << "/" << c.serial << "/" << c.version);
    ServiceFields f;
    f.name = c.name;
    f.serial = c.serial;
    f.version = c.version;
    f.nameEnabled = c.identityEditable;
    f.versionEnabled = c.versionEditable;
    // A case passes only when no error was expected; a thrown EError must carry exactly the
    // expected message.
    try {
      CheckServiceFields(f);
      EXPECT_EQ(c.error, nullptr);
    } catch (const EError& e) {
      ASSERT_NE(c.error, nullptr) << e.what();
      EXPECT_STREQ(e.what(), c.error);
    }
  }
}

}  // namespace
}  // namespace qdm
