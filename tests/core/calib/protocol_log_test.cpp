/*
 * Checks the fixed-size records of the protocol log and the two-digit dates they carry. Each field
 * is a length byte followed by a fixed slot, and decoding limits a damaged length to its slot.
 * AppendNextRecord takes the next serial from the last record, or from the unit's identity when
 * the log is empty. It then appends one record and returns the name and serial it issued.
 */
#include "calib/protocol_log.h"

#include <gtest/gtest.h>

#include "util/cp1251.h"
#include "util/errors.h"

namespace qdm {
namespace {

const CalendarDate kDay{5, 3, 2024};

TEST(ProtocolLog, FirstRecordBytes) {
  const std::string rec = EncodeProtocolRecord(FirstProtocolRecord(kDay));
  ASSERT_EQ(rec.size(), kProtocolRecordSize);
  // The layout is text length at 0 with 24 text bytes at 1..24, separator length 4 at 25, date
  // length 8 at 30 and line-end length 2 at 39: 42 bytes in all.
  EXPECT_EQ(rec[0], 24);
  EXPECT_EQ(Cp1251ToUtf8(rec.substr(1, 24)), "Начало протокола   00113");
  EXPECT_EQ(rec.substr(25, 5), std::string("\x04 ** ", 5));
  EXPECT_EQ(rec.substr(30, 9), "\x08" "05/03/24");
  EXPECT_EQ(rec.substr(39, 3), "\x02\r\n");
  EXPECT_EQ(DecodeProtocolRecord(rec), FirstProtocolRecord(kDay));
}

TEST(ProtocolLog, ShortFieldsAndOversizedLengths) {
  ProtocolRecord r{"AB", " ** ", "01/01/01", "\r\n"};
  std::string rec = EncodeProtocolRecord(r);
  EXPECT_EQ(rec[0], 2);
  EXPECT_EQ(DecodeProtocolRecord(rec), r);
  // The damaged length is cut to the 24-byte text slot.
  rec[0] = static_cast<char>(200);  // a damaged length never reads past its field
  EXPECT_EQ(DecodeProtocolRecord(rec).text.size(), kProtocolTextSize);
}

TEST(ProtocolLog, NextSerialAfterTheFirstRecordIs114) {
  std::string log = EncodeProtocolRecord(FirstProtocolRecord(kDay));
  // With a record already in the log, the name and serial arguments are not used. The name is the
  // last record's text without its serial, and 00113 + 1 gives 114 without leading zeros.
  const IssuedIdentity next = AppendNextRecord(log, "ignored", "1", CalendarDate{6, 3, 2024});
  EXPECT_EQ(next.name, "Начало протокола   ");
  EXPECT_EQ(next.serial, "114");
  ASSERT_EQ(log.size(), 2 * kProtocolRecordSize);
  const ProtocolRecord added = DecodeProtocolRecord(log.substr(kProtocolRecordSize));
  EXPECT_EQ(Cp1251ToUtf8(added.text), "Начало протокола   114");
  EXPECT_EQ(added.date, "06/03/24");
  EXPECT_EQ(added.separator, " ** ");
  EXPECT_EQ(added.lineEnd, "\r\n");
  // And the one after that counts on from the record just written.
  EXPECT_EQ(AppendNextRecord(log, "", "", kDay).serial, "115");
}

TEST(ProtocolLog, EmptyLogStartsFromTheUnitsIdentity) {
  std::string log;
  // On an empty log, the name is padded to 19 characters and the serial 00041 + 1 gives 42.
  const IssuedIdentity next = AppendNextRecord(log, "Блок", "00041", kDay);
  EXPECT_EQ(next.name, "Блок               ");
  EXPECT_EQ(next.serial, "42");
  EXPECT_EQ(log.size(), kProtocolRecordSize);
}

TEST(ProtocolLog, BadLogsAreRefusedUntouched) {
  std::string torn = EncodeProtocolRecord(FirstProtocolRecord(kDay)) + "xyz";
  std::string notNumber = EncodeProtocolRecord({"Name", " ** ", "01/01/24", "\r\n"});
  // A log that is not a whole number of records, and a last record whose text ends in no number,
  // both throw and leave the log unchanged.
  for (std::string* log : {&torn, &notNumber}) {
    const std::string before = *log;
    EXPECT_THROW(AppendNextRecord(*log, "", "", kDay), EError);
    EXPECT_EQ(*log, before);
  }
}

TEST(ProtocolLog, Dates) {
  // Two-digit years 03 and 07 map to the 2000s and 85 and 99 to the 1900s; a dot also works as a
  // separator.
  EXPECT_EQ(FormatShortDate({1, 2, 2003}), "01/02/03");
  EXPECT_EQ(FormatShortDate({31, 12, 1999}), "31/12/99");
  EXPECT_EQ(ParseShortDate("24/12/07"), (CalendarDate{24, 12, 2007}));
  EXPECT_EQ(ParseShortDate("01.02.85"), (CalendarDate{1, 2, 1985}));
  EXPECT_EQ(ParseShortDate("29/02/24"), (CalendarDate{29, 2, 2024}));
  for (const char* bad : {"", "29/02/23", "32/01/24", "01/13/24", "1/2/2024", "ab/cd/ef"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseShortDate(bad));
  }
}

}  // namespace
}  // namespace qdm
