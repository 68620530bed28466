/*
 * Sends a run of words to the unit one exchange at a time and turns a short run into an error.
 * WriteWordRun counts the words sent and confirmed, and stops after TransferLostLimit unanswered
 * exchanges in a row. ThrowIfIncomplete reads its result and, for a stopped run, marks the link
 * lost before throwing.
 */
#include "calib/word_transfer.h"

#include "unit/connection.h"
#include "unit/unit_session.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {

int TransferLostLimit(const UnitSession& ctx) {
  // An option below 1 means the default of 3.
  return ctx.options.LOST_COUNT >= 1 ? ctx.options.LOST_COUNT : 3;
}

WordRunResult WriteWordRun(UnitSession& ctx, int32_t opCode, const std::vector<CalibPair>& pairs) {
  WordRunResult run;
  run.total = static_cast<int>(pairs.size());
  const int limit = TransferLostLimit(ctx);
  int inARow = 0;
  for (const CalibPair& p : pairs) {
    ++run.sent;
    if (ctx.unit.frames.Exchange(opCode, p.address, static_cast<uint16_t>(p.value & 0xFFFF))) {
      ++run.confirmed;
      // Any answer resets the count, so scattered misses never stop a run: with a limit of 3,
      // miss, miss, answer, miss carries on.
      inARow = 0;
      continue;
    }
    if (run.firstUnconfirmed < 0) run.firstUnconfirmed = p.address;
    if (++inARow >= limit) {
      run.stopped = true;
      run.missedInARow = inARow;
      break;
    }
  }
  return run;
}

void ThrowIfIncomplete(UnitSession& ctx, const WordRunResult& run) {
  if (run.Complete()) return;
  std::string text;
  if (run.stopped) {
    // The unit stopped answering: the link is lost until it answers again.
    SetLinkErrors(ctx, ctx.options.LOST_COUNT);
    text = Format(kTransferStopped, run.missedInARow, run.confirmed, run.total);
  } else {
    // For example, 100 sent with 98 confirmed reports "2 of 100".
    text = Format(kUnacknowledgedWords, run.total - run.confirmed, run.sent);
  }
  throw EError(text + Format(kFirstUnwrittenAddress, run.firstUnconfirmed));
}

}  // namespace qdm
