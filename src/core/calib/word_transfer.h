// Writing a run of words to the unit, one exchange each, the way every
// transfer of the calibration code does it (image loads, service data).
//
// A run is never trusted to the line blindly: after LOST_COUNT answers in a
// row failed to come (3 when the option is off), the cable is taken as pulled
// and the run stops there instead of waiting out every remaining word. The
// result tells how many words the unit confirmed and the first address it did
// not, which is what the user must be told; ThrowIfIncomplete turns that into
// the error and declares the link lost after a stopped run.
#pragma once

#include <cstdint>
#include <vector>

#include "calib/calib_file.h"

namespace qdm {

class UnitSession;

// Words the unit did not confirm during a load: count, words sent.
inline constexpr const char* kUnacknowledgedWords = "Блок не подтвердил запись слов: %d из %d";
// Appended to either report: the first address whose word is not confirmed.
inline constexpr const char* kFirstUnwrittenAddress = "\r\nПервый незаписанный адрес: %d";
// A run stopped on a silent line: answers missed in a row, words confirmed,
// words of the run.
inline constexpr const char* kTransferStopped =
    "Связь с блоком прервана (без ответа подряд: %d).\r\n"
    "Записано слов: %d из %d";

struct WordRunResult {
  int total = 0;                  // words of the run
  int sent = 0;                   // words sent before the run ended
  int confirmed = 0;              // words the unit answered
  int32_t firstUnconfirmed = -1;  // address of the first word not confirmed (or not sent)
  int missedInARow = 0;           // at the stop: the unanswered answers in a row
  bool stopped = false;           // the line went silent; the rest was not sent
  bool Complete() const { return confirmed == total; }
};

// The number of unanswered words in a row that ends a run.
int TransferLostLimit(const UnitSession& ctx);

// Exchange(opCode, address, low 16 bits of value) for each pair in order.
WordRunResult WriteWordRun(UnitSession& ctx, int32_t opCode, const std::vector<CalibPair>& pairs);

// Nothing for a complete run. Otherwise throws EError with kTransferStopped
// (the link is then declared lost) or kUnacknowledgedWords, followed by
// kFirstUnwrittenAddress.
void ThrowIfIncomplete(UnitSession& ctx, const WordRunResult& run);

}  // namespace qdm
