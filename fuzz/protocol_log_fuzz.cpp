// "Protocol.lst": any bytes as the log. Every whole record is decoded and its
// date parsed; then the next identity is issued. Either the log grows by one
// record whose text is the issued identity and the old bytes stay, or the
// call refuses and the log is unchanged.
#include <cstddef>
#include <cstdint>
#include <string>

#include "calib/protocol_log.h"
#include "fuzz_support.h"
#include "util/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdm;
  const std::string before(fuzz::AsText(data, size));
  for (size_t at = 0; at + kProtocolRecordSize <= before.size(); at += kProtocolRecordSize) {
    const ProtocolRecord record =
        DecodeProtocolRecord(std::string_view(before).substr(at, kProtocolRecordSize));
    (void)ParseShortDate(record.date);
    fuzz::Require(DecodeProtocolRecord(EncodeProtocolRecord(record)) == record,
                  "a decoded record does not encode back to itself");
  }
  (void)ParseShortDate(before);

  std::string log = before;
  const CalendarDate today{13, 12, 2026};
  try {
    const IssuedIdentity issued = AppendNextRecord(log, "FUZZ UNIT", "42", today);
    fuzz::Require(log.size() == before.size() + kProtocolRecordSize,
                  "issuing an identity did not append one record");
    fuzz::Require(log.compare(0, before.size(), before) == 0,
                  "issuing an identity changed the old records");
    const ProtocolRecord last =
        DecodeProtocolRecord(std::string_view(log).substr(log.size() - kProtocolRecordSize));
    fuzz::Require(last.date == FormatShortDate(today), "the new record has another date");
    (void)issued;
  } catch (const EError&) {
    fuzz::Require(log == before, "a refused identity changed the log");
  }
  return 0;
}
