// The two calibration image files, as bytes.
//
// Both files are runs of 32-bit little-endian records.
//   ".qdm": CRC, MinVersion, MaxVersion, version, count N, then N pairs
//           (address, value). The CRC (CRC-32/JAMCRC) covers the 8N bytes of
//           the pairs only, so a changed header record still passes it.
//   ".3dl": the N values alone, in address order; nothing to check.
//
// Decoding is split the way the load needs it: DecodeQdm checks the header
// and the pair count (the errors that come first), the caller then applies
// its version rule and only after that asks QdmCrcMatches. Nothing here
// touches a file or the unit, so every check can be tested on bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

// Texts of the checks (UTF-8).
inline constexpr const char* kBadQdmHeader = "Неверный заголовок файла";
inline constexpr const char* kQdmCountMismatch = "Не совпадает количество адресов в файле";
inline constexpr const char* kQdmBadCrc = "Ошибка контрольной суммы файла";

struct CalibPair {
  int32_t address = 0;
  int32_t value = 0;
  bool operator==(const CalibPair&) const = default;
};

struct QdmImage {
  uint32_t crc = 0;  // record 0 as stored
  int32_t minVersion = -1;
  int32_t maxVersion = -1;
  int32_t version = -1;
  int32_t count = 0;
  std::vector<CalibPair> pairs;
};

// CRC-32/JAMCRC over the pairs laid out as they are stored.
uint32_t PairsCrc(const std::vector<CalibPair>& pairs);

// A whole ".qdm" file; the CRC is computed here and count = pairs.size().
std::string EncodeQdm(int32_t minVersion, int32_t maxVersion, int32_t version,
                      const std::vector<CalibPair>& pairs);
// A whole ".3dl" file: the values in the order given.
std::string Encode3dl(const std::vector<CalibPair>& pairs);

// Header and count checks of a ".qdm" file; throws EError with kBadQdmHeader
// (file shorter than the header, no pair after it, count 0) or
// kQdmCountMismatch (pairs found differ from the count, or a pair is cut
// short at the end of the file). The CRC is not checked here.
QdmImage DecodeQdm(std::string_view bytes);
bool QdmCrcMatches(const QdmImage& image);

// The values of a ".3dl" file; bytes after the last whole record are ignored.
std::vector<int32_t> Decode3dl(std::string_view bytes);

// The extension of a path in upper case with its dot (".QDM"), "" when none.
std::string UpperExtension(const std::string& path);

}  // namespace qdm
