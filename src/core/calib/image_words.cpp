/*
 * Reads the calibration image word by word and checks written words by reading them back.
 * ReadImagePairs walks startaddr..Endaddr and takes each word from the open file's data sheet in
 * file mode, or from a FLASH_READ exchange with the unit otherwise. VerifyWords re-reads every
 * written address with an op-code the caller chooses and collects mismatches in the order written.
 * ThrowIfMismatch turns that result into one error text.
 */
#include "calib/image_words.h"

#include "unit/memory_ops.h"
#include "unit/unit_session.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {

std::vector<CalibPair> ReadImagePairs(UnitSession& ctx) {
  const UnitSettings& u = ctx.desc.settings;
  // A negative address means the description names no image; both ends are checked before any
  // exchange is made.
  if (u.startaddr < 0) throw EError("Нет настройки начального адреса!");
  if (u.Endaddr < 0) throw EError("Нет настройки конечного адреса!");
  std::vector<CalibPair> pairs;
  // 64-bit count: a range ending at the largest address must not wrap.
  for (int64_t a = u.startaddr; a <= u.Endaddr; ++a) {
    const auto address = static_cast<int32_t>(a);
    int32_t value = 0;
    if (ctx.file.open) {
      const std::string* text =
          ctx.file.scratch ? ctx.file.scratch->FindValue(kDataSheet, std::to_string(address))
                           : nullptr;
      // An address that the data sheet lacks, or a file with no scratch sheet, fails the whole
      // read the same way a silent unit does.
      if (!text) throw EError(kImageReadFailed);
      value = StrToIntDef(*text, 0);  // a value that is not a number reads as 0
    } else {
      if (!ctx.unit.frames.Exchange(u.FLASH_READ, address, 0)) throw EError(kImageReadFailed);
      value = ctx.unit.frames.AnswerWord();
    }
    pairs.push_back({address, value});
  }
  return pairs;
}

VerifyResult VerifyWords(UnitSession& ctx, int32_t readOp, const std::vector<CalibPair>& written) {
  VerifyResult result;
  for (const CalibPair& p : written) {
    ++result.checked;
    int32_t word = 0;
    // Only the low 16 bits are compared, since a write sends only those; for example, written
    // 0x12345 and read 0x2345 match. A read that fails counts as a mismatch.
    if (!ReadWord(ctx, readOp, p.address, word) || (word & 0xFFFF) != (p.value & 0xFFFF))
      result.mismatched.push_back(p.address);
  }
  return result;
}

void ThrowIfMismatch(const VerifyResult& result) {
  if (result.Ok()) return;
  std::string text = Format(kVerifyMismatch, static_cast<int>(result.mismatched.size()),
                            result.mismatched.front());
  if (result.mismatched.size() > 1) {
    // With 12 mismatches, the first 10 addresses are listed, followed by " ...".
    constexpr size_t kNamed = 10;
    std::string list;
    for (size_t i = 0; i < result.mismatched.size() && i < kNamed; ++i) {
      if (i) list += ", ";
      list += std::to_string(result.mismatched[i]);
    }
    if (result.mismatched.size() > kNamed) list += " ...";
    text += Format(kVerifyAddresses, list.c_str());
  }
  throw EError(text);
}

}  // namespace qdm
