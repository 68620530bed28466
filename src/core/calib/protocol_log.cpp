/*
 * Builds, parses and extends the byte form of the identity log. PutField and GetField write and
 * read one length-prefixed field at the fixed offsets of a 42-byte record, and the Encode and
 * Decode functions apply them to all four fields. AppendNextRecord decodes the log's last record,
 * or builds one from the unit's own name and serial when the log is empty. It then raises that
 * serial by one and appends the re-encoded record. The date helpers format and parse the
 * two-digit-year text each record stores.
 */
#include "calib/protocol_log.h"

#include <algorithm>
#include <climits>
#include <ctime>

#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

// Nineteen characters of name and blanks, then the serial "00113", so the first identity issued
// from a new log gets serial 114.
constexpr const char* kFirstRecordText = "Начало протокола   00113";
constexpr const char* kSeparator = " ** ";
constexpr const char* kLineEnd = "\r\n";

// Record layout: a length byte and a fixed field, four times.
struct Field {
  size_t offset;
  size_t size;
};
// Offsets: text 0..24 (length byte plus 24), separator 25..29, date 30..38, line end 39..41, which
// makes 42 bytes.
constexpr Field kTextField{0, kProtocolTextSize};
constexpr Field kSeparatorField{25, 4};
constexpr Field kDateField{30, kProtocolDateSize};
constexpr Field kLineEndField{39, 2};

void PutField(std::string& rec, Field f, std::string_view text) {
  // Text longer than the field is cut without notice; bytes the text does not fill stay zero from
  // the record's construction.
  const size_t n = std::min(text.size(), f.size);
  rec[f.offset] = static_cast<char>(n);
  text.copy(&rec[f.offset + 1], n);
}

std::string GetField(std::string_view rec, Field f) {
  // The length byte is read unsigned, so a value above 127 cannot turn negative. It is capped at
  // the field size, so a corrupt byte never reads into the next field.
  const size_t n = std::min<size_t>(static_cast<unsigned char>(rec[f.offset]), f.size);
  return std::string(rec.substr(f.offset + 1, n));
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

CalendarDate Today() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  // POSIX localtime_r fills the caller's tm instead of a shared buffer.
  localtime_r(&now, &tm);
  return {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

std::string FormatShortDate(const CalendarDate& date) {
  // The double modulo keeps the two digits non-negative: 2024 gives 24, and -5 gives (-5 + 100) %
  // 100 = 95.
  return Format("%02d/%02d/%02d", date.day, date.month, ((date.year % 100) + 100) % 100);
}

std::optional<CalendarDate> ParseShortDate(std::string_view text) {
  const std::string t = Trim(text);
  auto isSep = [](char c) { return c == '/' || c == '.' || c == '\\' || c == '-' || c == ':'; };
  // After trimming, the text must be exactly 8 characters, with separators at positions 2 and 5.
  if (t.size() != 8 || !isSep(t[2]) || !isSep(t[5])) return std::nullopt;
  for (size_t i : {0, 1, 3, 4, 6, 7}) {
    if (!IsDigit(t[i])) return std::nullopt;
  }
  auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
  CalendarDate d{two(0), two(3), two(6)};
  // Pivot at 70: "15" gives 2015 and "85" gives 1985.
  d.year += d.year < 70 ? 2000 : 1900;
  // February is allowed 29 here; the leap-year test below rejects 29/02/23 (2023) but keeps
  // 29/02/00 (2000).
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > kDays[d.month - 1]) {
    return std::nullopt;
  }
  const bool leap = (d.year % 4 == 0 && d.year % 100 != 0) || d.year % 400 == 0;
  if (d.month == 2 && d.day == 29 && !leap) return std::nullopt;
  return d;
}

std::string EncodeProtocolRecord(const ProtocolRecord& record) {
  std::string rec(kProtocolRecordSize, '\0');
  PutField(rec, kTextField, record.text);
  PutField(rec, kSeparatorField, record.separator);
  PutField(rec, kDateField, record.date);
  PutField(rec, kLineEndField, record.lineEnd);
  return rec;
}

ProtocolRecord DecodeProtocolRecord(std::string_view bytes) {
  return {GetField(bytes, kTextField), GetField(bytes, kSeparatorField),
          GetField(bytes, kDateField), GetField(bytes, kLineEndField)};
}

ProtocolRecord FirstProtocolRecord(const CalendarDate& created) {
  return {Utf8ToCp1251(kFirstRecordText), kSeparator, FormatShortDate(created), kLineEnd};
}

IssuedIdentity AppendNextRecord(std::string& log, const std::string& name,
                                const std::string& serial, const CalendarDate& today) {
  // This is checked before `log` is touched, so a torn log is left exactly as it was.
  if (log.size() % kProtocolRecordSize != 0) {
    throw EError(Format("Файл %s повреждён: его длина не кратна длине записи",
                        kProtocolFileName));
  }
  ProtocolRecord last;
  if (log.empty()) {
    // The name is padded to its 19 characters so that the serial number sits
    // where a record keeps it and the increment below finds it.
    std::string padded = Utf8ToCp1251(name).substr(0, kProtocolNameSize);
    padded.resize(kProtocolNameSize, ' ');
    last = {padded + Utf8ToCp1251(serial), kSeparator, FormatShortDate(today), kLineEnd};
  } else {
    // The last 42 bytes are the last record.
    last = DecodeProtocolRecord(std::string_view(log).substr(log.size() - kProtocolRecordSize));
  }

  const std::string lastName = last.text.substr(0, kProtocolNameSize);
  // The serial is the 5 characters after the 19-character name; a shorter text gives an empty
  // serial, which fails the parse below.
  const std::string serialText = last.text.size() > kProtocolNameSize
                                     ? last.text.substr(kProtocolNameSize, kProtocolSerialSize)
                                     : std::string();
  const std::optional<int32_t> number = ParseInt(serialText);
  // INT32_MAX is refused so that adding one below cannot overflow.
  if (!number || *number == INT32_MAX) {
    throw EError(Format("Неверный серийный номер \"%s\" в файле %s",
                        Cp1251ToUtf8(serialText).c_str(), kProtocolFileName));
  }
  // The serial is returned without leading zeros: "00113" becomes "114".
  IssuedIdentity next{Cp1251ToUtf8(lastName), std::to_string(*number + 1)};

  // Copying the last record keeps its separator and line-end fields; only the text and the date
  // are replaced.
  ProtocolRecord record = last;
  record.text = (lastName + next.serial).substr(0, kProtocolTextSize);
  record.date = FormatShortDate(today);
  // `log` changes only here, after every check that can throw.
  log += EncodeProtocolRecord(record);
  return next;
}

}  // namespace qdm
