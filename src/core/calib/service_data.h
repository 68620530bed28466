// Service data: issuing a unit's identity (name, serial number, release date,
// firmware version) on a workstation that keeps the log "Protocol.lst".
//
// Pieces:
//   - GenerateData: the next serial number from the log's last record
//     (calib/protocol_log.h), appended to the log as a new record;
//   - WriteServiceData: the identity block (32 FLASH words from sernumaddr,
//     one character per word) and the access word;
//   - OfferServiceData: decides whether the dialog is due, fills its fields,
//     asks the dialog (IServiceDataDialog, which the GUI implements) and on
//     OK writes and identifies the unit again.
// The whole function exists only where "Protocol.lst" lies in the program
// folder. Fields are UTF-8 in memory; only the log and the wire are 1251.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "calib/protocol_log.h"

namespace qdm {

class UnitSession;

// What the dialog shows and edits.
struct ServiceFields {
  std::string name;    // BUNameEdit, at most 19 characters
  std::string serial;  // SerNumEdit, at most 5 characters
  CalendarDate date;   // SerDateEdit
  int32_t version = -1;  // VersionEdit
  bool nameEnabled = false;     // name, serial and date: sernumaddr >= 1
  bool versionEnabled = false;  // passwordAddr >= 1
  bool generateEnabled = false; // "Сгенерировать данные": sernumaddr >= 1
};

// The dialog "Служебные данные". Edit shows it modally over `fields`;
// `generate` is the action of the button "Сгенерировать данные" and may throw
// EError, which the dialog shows and survives. True on OK, false on Cancel.
class IServiceDataDialog {
 public:
  virtual ~IServiceDataDialog() = default;
  virtual bool Edit(ServiceFields& fields,
                    const std::function<void(ServiceFields&)>& generate) = 0;
};

inline constexpr const char* kNameTooLong = "Название блока длиннее 19 символов";
inline constexpr const char* kBadSerial = "Серийный номер должен состоять из цифр (не более 5)";
inline constexpr const char* kBadVersion = "Версия прошивки должна быть в пределах 0..65535";

// The fields as they may be written: where the identity is editable, a name
// of at most 19 characters and a serial number of 1 to 5 digits (blanks
// around both ignored); where the version is, a value that fits the 16-bit
// access word. Throws EError with the first fault.
void CheckServiceFields(const ServiceFields& fields);

// Full path of the log in the program folder.
std::string ProtocolPath(const UnitSession& ctx);

// The next identity: takes the log's last record (creating the log with its
// first record when missing), puts its name and its serial number plus one
// into `fields`, today into the date, and appends that identity to the log.
// Does nothing when the description has no identity block (sernumaddr < 0).
// Throws EError on a log that cannot be read or written, is not a whole number
// of records, or whose last serial number is not a number.
void GenerateData(UnitSession& ctx, ServiceFields& fields, const CalendarDate& today);

// The next identity GenerateData would issue, without touching the log (a
// missing log counts as one holding its first record). Throws as GenerateData.
IssuedIdentity PeekNextIdentity(const UnitSession& ctx, const ServiceFields& fields,
                                const CalendarDate& today);

// The fields as the dialog opens on the connected unit: its name and serial
// number without blanks, its date (`today` when that is not a calendar date),
// its version, and the enabling by sernumaddr and passwordAddr.
ServiceFields CurrentServiceFields(const UnitSession& ctx, const CalendarDate& today);

// Writing on OK: the identity block when sernumaddr > 0 (name, blanks,
// five-digit serial, date), then the access word with the version. A block
// the unit did not confirm whole throws EError saying how much it took (a
// silent line stops the run early, calib/word_transfer.h); the access word is
// then not written. Before anything is written the unit's image is backed up
// (calib/backup_store.h; no backup, no write), and every word written is read
// back afterwards: one the unit did not keep throws kVerifyMismatch.
void WriteServiceData(UnitSession& ctx, const ServiceFields& fields);

// Offers `dialog` (none: never offered) when the log exists and either `force`
// is set or the unit has no serial number yet ("00000"). On OK writes the
// identity, sets the unit's version to the entered one and runs Identify.
// Returns true when the dialog was confirmed.
bool OfferServiceData(UnitSession& ctx, IServiceDataDialog* dialog, bool force,
                      const CalendarDate& today);

// The hidden gesture (right double click on the version text with Ctrl, Shift
// and Alt): only while connected with a sound link.
bool ServiceDataGesture(UnitSession& ctx, IServiceDataDialog* dialog);

}  // namespace qdm
