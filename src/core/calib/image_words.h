// The calibration image as words: reading it whole from the unit (or from the
// open calibration file), and reading back what a load wrote to prove that
// the unit kept it.
//
// The unit confirms a write by echoing the word, which says the frame arrived,
// not that the FLASH holds it; only a read afterwards shows that. Verification
// costs one read exchange per word written.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calib/calib_file.h"

namespace qdm {

class UnitSession;

// Failed read-back: words that differ, first address that differs.
inline constexpr const char* kVerifyMismatch = "Проверка записи: %d слов не совпали, первый адрес %d";
// Appended when more than one differs: the first of them, in order of writing.
inline constexpr const char* kVerifyAddresses = "\r\nАдреса: %s";
inline constexpr const char* kImageReadFailed = "Ошибка чтения из устройства";

// Every word startaddr..Endaddr with the FLASH read op-code, or from the open
// file's image in file mode. Throws EError kImageReadFailed at the first word
// that does not come, and when the description names no image.
std::vector<CalibPair> ReadImagePairs(UnitSession& ctx);

struct VerifyResult {
  int checked = 0;
  // Addresses whose word read back differs from the one written (or did not
  // come back at all), in the order of `written`.
  std::vector<int32_t> mismatched;
  bool Ok() const { return mismatched.empty(); }
};

// Reads each address of `written` with `readOp` and compares the low 16 bits.
VerifyResult VerifyWords(UnitSession& ctx, int32_t readOp, const std::vector<CalibPair>& written);

// Nothing when every word matched; else EError kVerifyMismatch (and
// kVerifyAddresses with at most ten addresses).
void ThrowIfMismatch(const VerifyResult& result);

}  // namespace qdm
