/*
 * Issues and writes a unit's identity. OfferServiceData opens the dialog only when the log exists
 * and the unit has no serial yet, or when forced. It pre-fills the fields from the unit and may
 * generate a fresh identity through GenerateData, which reads, advances and atomically rewrites
 * the log. On OK, WriteServiceData writes and verifies the 32-word identity block, then the access
 * word with the version, and Identify reads the unit again. PeekNextIdentity runs the same log
 * step on an in-memory copy, so the file is left unchanged.
 */
#include "calib/service_data.h"

#include "calib/backup_store.h"
#include "calib/image_words.h"
#include "calib/word_transfer.h"
#include "unit/unit_session.h"
#include "unit/connection.h"
#include "unit/memory_ops.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

// 24 text words plus 8 date words make the 32-word identity block.
constexpr int kIdentityTextWords = 24;

[[noreturn]] void ThrowFileError(const char* what, const std::string& reason) {
  throw EError(Format("%s %s:\r\n%s", what, kProtocolFileName, reason.c_str()));
}

}  // namespace

void CheckServiceFields(const ServiceFields& fields) {
  if (fields.nameEnabled) {
    // Length is measured in Windows-1251 bytes, one per character, so 19 Cyrillic letters pass
    // even though they take 38 bytes in UTF-8.
    if (Utf8ToCp1251(Trim(fields.name)).size() > kProtocolNameSize) throw EError(kNameTooLong);
    const std::string serial = Trim(fields.serial);
    // Accepts 1 to 5 digits: "123" passes, while "", "123456" and "12a" fail.
    const bool digits = !serial.empty() && serial.size() <= kProtocolSerialSize &&
                        serial.find_first_not_of("0123456789") == std::string::npos;
    if (!digits) throw EError(kBadSerial);
  }
  if (fields.versionEnabled && (fields.version < 0 || fields.version > 0xFFFF))
    throw EError(kBadVersion);
}

std::string ProtocolPath(const UnitSession& ctx) { return ctx.program.WriteDir() + kProtocolFileName; }

void GenerateData(UnitSession& ctx, ServiceFields& fields, const CalendarDate& today) {
  // Without an identity block, both `fields` and the log stay untouched.
  if (ctx.desc.settings.sernumaddr < 0) return;
  const std::string path = ProtocolPath(ctx);
  std::string error;
  // A missing log is first created holding its first record, so the first identity continues from
  // that record's serial.
  if (!FileExists(path) &&
      !WriteFileAtomic(path, EncodeProtocolRecord(FirstProtocolRecord(today)), &error)) {
    ThrowFileError("Ошибка записи файла", error);
  }
  std::string log;
  if (!ReadRegularFile(path, kProtocolLogLimit, log, &error)) ThrowFileError("Ошибка чтения файла", error);
  const IssuedIdentity next = AppendNextRecord(log, fields.name, fields.serial, today);
  // The whole log is replaced at once, so a failed write never leaves it torn.
  if (!WriteFileAtomic(path, log, &error)) ThrowFileError("Ошибка записи файла", error);
  // The fields change only after the rewritten log has been stored.
  fields.name = next.name;
  fields.serial = next.serial;
  fields.date = today;
}

IssuedIdentity PeekNextIdentity(const UnitSession& ctx, const ServiceFields& fields,
                                const CalendarDate& today) {
  const std::string path = ProtocolPath(ctx);
  std::string log, error;
  if (!FileExists(path)) {
    // A missing log is stood in for in memory only; nothing is written.
    log = EncodeProtocolRecord(FirstProtocolRecord(today));
  } else if (!ReadWholeFile(path, log, &error)) {
    ThrowFileError("Ошибка чтения файла", error);
  }
  return AppendNextRecord(log, fields.name, fields.serial, today);
}

ServiceFields CurrentServiceFields(const UnitSession& ctx, const CalendarDate& today) {
  // The unit's serial text holds the name in its first 19 characters and the serial from the 20th.
  // It is converted to 1251 so that positions count single bytes, and `chars` gives an empty
  // string past its end.
  const std::string serialCp = Utf8ToCp1251(ctx.unit.serial);
  auto chars = [&](size_t from, size_t count) {
    return from < serialCp.size() ? serialCp.substr(from, count) : std::string();
  };
  ServiceFields fields;
  fields.name = Cp1251ToUtf8(Trim(chars(0, kProtocolNameSize)));
  fields.serial = Cp1251ToUtf8(Trim(chars(kProtocolNameSize, kProtocolSerialSize)));
  // A unit whose date is not a calendar date is offered today's.
  fields.date = ParseShortDate(ctx.unit.date).value_or(today);
  fields.version = ctx.unit.version;
  fields.nameEnabled = ctx.desc.settings.sernumaddr >= 1;
  fields.generateEnabled = ctx.desc.settings.sernumaddr >= 1;
  fields.versionEnabled = ctx.desc.settings.passwordAddr >= 1;
  return fields;
}

void WriteServiceData(UnitSession& ctx, const ServiceFields& fields) {
  const UnitSettings& u = ctx.desc.settings;
  // The backup is taken only when writing to the unit, and before any word is sent; in file mode
  // there is none.
  if (!ctx.file.open) WriteUnitBackup(ctx);
  if (u.sernumaddr > 0) {
    std::string name = Utf8ToCp1251(Trim(fields.name));
    std::string serial = Utf8ToCp1251(Trim(fields.serial));
    // The serial is left-padded with zeros to 5 digits: "42" becomes "00042".
    if (serial.size() < kProtocolSerialSize) {
      serial.insert(0, kProtocolSerialSize - serial.size(), '0');
    }
    // The name is padded with blanks so the text fills 24 characters: "ABC" plus a 5-digit serial
    // gets 16 blanks.
    if (name.size() + serial.size() < kProtocolTextSize) {
      name.append(kProtocolTextSize - name.size() - serial.size(), ' ');
    }
    const std::string text = name + serial;
    const std::string date = FormatShortDate(fields.date);
    std::vector<CalibPair> words;
    for (int i = 0; i < kIdentityTextWords; ++i) {
      // One character per word; the cast through unsigned char keeps Cyrillic bytes above 0x7F
      // positive.
      words.push_back({u.sernumaddr + i, static_cast<unsigned char>(text[i])});
    }
    // The date's 8 characters follow at sernumaddr+24 through sernumaddr+31.
    for (int i = 0; i < static_cast<int>(kProtocolDateSize); ++i) {
      words.push_back({u.sernumaddr + kIdentityTextWords + i, static_cast<unsigned char>(date[i])});
    }
    // A block the unit did not take whole is reported, and the version word
    // is then left as it was.
    ThrowIfIncomplete(ctx, WriteWordRun(ctx, u.FLASH_WRITE, words));
    ThrowIfMismatch(VerifyWords(ctx, u.FLASH_READ, words));
  }
  WriteAccessWord(ctx, fields.version);
  // The version is read back only on a unit whose description has both VERSION_READ and
  // passwordAddr.
  if (!ctx.file.open && u.VERSION_READ >= 0 && u.passwordAddr >= 0) {
    ThrowIfMismatch(VerifyWords(ctx, u.VERSION_READ, {{u.passwordAddr, fields.version}}));
  }
}

bool OfferServiceData(UnitSession& ctx, IServiceDataDialog* dialog, bool force,
                      const CalendarDate& today) {
  if (!FileExists(ProtocolPath(ctx))) return false;
  const std::string serialCp = Utf8ToCp1251(ctx.unit.serial);
  auto chars = [&](size_t from, size_t count) {
    return from < serialCp.size() ? serialCp.substr(from, count) : std::string();
  };
  // "00000" in the serial position marks a unit without a serial; a serial text too short to reach
  // it gives "", so the dialog is not offered unless forced.
  if (!force && chars(kProtocolNameSize, kProtocolSerialSize) != "00000") return false;
  if (!dialog) return false;

  ServiceFields fields = CurrentServiceFields(ctx, today);
  // A unit without a serial opens the dialog on a freshly issued identity, so the log has already
  // advanced when the dialog appears.
  if (fields.serial == "00000") GenerateData(ctx, fields, today);
  // `today` is captured by value and `ctx` by reference; the action is used only while Edit runs.
  auto generate = [&ctx, today](ServiceFields& f) { GenerateData(ctx, f, today); };
  if (!dialog->Edit(fields, generate)) return false;
  WriteServiceData(ctx, fields);
  // The entered version is stored before Identify reads the unit again.
  ctx.unit.version = fields.version;
  Identify(ctx);
  return true;
}

bool ServiceDataGesture(UnitSession& ctx, IServiceDataDialog* dialog) {
  // The gesture is ignored unless a unit is connected and its link has not been declared lost.
  if (!ctx.unit.connected || ctx.LinkLost()) return false;
  return OfferServiceData(ctx, dialog, true, Today());
}

}  // namespace qdm
