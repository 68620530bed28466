// "Protocol.lst": the log of issued unit identities, as bytes.
//
// The log is a run of 42-byte records of four length-prefixed Windows-1251
// fields: the text (name in characters 1-19, serial number from 20), the
// separator " ** ", the date "dd/mm/yy" and CR LF, so the log also reads as
// lines of text. A new log starts with "Начало протокола   00113"; the next
// identity is the last record's name with its serial number plus one.
// AppendNextRecord does that step on the bytes; the service data code adds
// the file around it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qdm {

inline constexpr const char* kProtocolFileName = "Protocol.lst";
inline constexpr size_t kProtocolRecordSize = 42;
inline constexpr size_t kProtocolTextSize = 24;
inline constexpr size_t kProtocolNameSize = 19;
inline constexpr size_t kProtocolSerialSize = 5;
inline constexpr size_t kProtocolDateSize = 8;

struct CalendarDate {
  int day = 1;
  int month = 1;
  int year = 2000;  // full year
  bool operator==(const CalendarDate&) const = default;
};

// Today's date on the local calendar.
CalendarDate Today();
// "dd/mm/yy".
std::string FormatShortDate(const CalendarDate& date);
// A unit's date text "dd/mm/yy" (any of . \ - : as separator); years 00-69
// are 2000-2069, 70-99 are 1970-1999. Nothing when it is not a calendar date.
std::optional<CalendarDate> ParseShortDate(std::string_view text);

// One record, as the raw Windows-1251 field contents.
struct ProtocolRecord {
  std::string text;       // name in characters 1-19, serial number from 20
  std::string separator;  // " ** "
  std::string date;       // "dd/mm/yy"
  std::string lineEnd;    // "\r\n"
  bool operator==(const ProtocolRecord&) const = default;
};

// 42 bytes; each field is cut to its size, unused characters are zero.
std::string EncodeProtocolRecord(const ProtocolRecord& record);
// `bytes` must hold 42 bytes; a length byte larger than its field is cut to it.
ProtocolRecord DecodeProtocolRecord(std::string_view bytes);
// The record a new log starts with.
ProtocolRecord FirstProtocolRecord(const CalendarDate& created);

// An identity as the dialog shows it (UTF-8).
struct IssuedIdentity {
  std::string name;    // 19 characters, blanks kept
  std::string serial;  // decimal, no leading zeros
};

// Issues the next identity from the last record of `log` and appends it as a
// new record dated `today`. An empty log starts from `name` and `serial` (the
// unit's own). Throws EError when the log is not a whole number of records
// (appending would tear it further) or the last serial number is not a number;
// `log` is then unchanged.
IssuedIdentity AppendNextRecord(std::string& log, const std::string& name,
                                const std::string& serial, const CalendarDate& today);

}  // namespace qdm
