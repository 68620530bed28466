/*
 * Turns calibration pairs into the bytes of ".qdm" and ".3dl" files and back, as 4-byte
 * little-endian records written by PutRecord and read by GetRecord. PairBytes lays the pairs out
 * once, so the CRC from EncodeQdm and from PairsCrc covers exactly the bytes stored after the
 * header.
 */
#include "calib/calib_file.h"

#include "util/cp1251.h"
#include "util/crc32.h"
#include "util/errors.h"

namespace qdm {
namespace {

constexpr size_t kRecord = 4;
constexpr size_t kHeaderRecords = 5;
constexpr size_t kPairBytes = 2 * kRecord;

// Appends v least significant byte first: 0x12345678 becomes the bytes 78 56 34 12. Negative int32
// values pass through their uint32 bit pattern and come back whole.
void PutRecord(std::string& out, uint32_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>((v >> 16) & 0xFF));
  out.push_back(static_cast<char>((v >> 24) & 0xFF));
}

// The caller must have checked that bytes index*4 to index*4+3 exist in the view.
uint32_t GetRecord(std::string_view bytes, size_t index) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + index * kRecord;
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

std::string PairBytes(const std::vector<CalibPair>& pairs) {
  std::string out;
  out.reserve(pairs.size() * kPairBytes);
  for (const CalibPair& p : pairs) {
    PutRecord(out, static_cast<uint32_t>(p.address));
    PutRecord(out, static_cast<uint32_t>(p.value));
  }
  return out;
}

}  // namespace

uint32_t PairsCrc(const std::vector<CalibPair>& pairs) { return Crc32Jam(PairBytes(pairs)); }

std::string EncodeQdm(int32_t minVersion, int32_t maxVersion, int32_t version,
                      const std::vector<CalibPair>& pairs) {
  // The body is built first because its CRC, record 0, comes before it. Three pairs give 20 header
  // bytes plus 24 body bytes, 44 in all.
  const std::string body = PairBytes(pairs);
  std::string out;
  out.reserve(kHeaderRecords * kRecord + body.size());
  PutRecord(out, Crc32Jam(body));
  PutRecord(out, static_cast<uint32_t>(minVersion));
  PutRecord(out, static_cast<uint32_t>(maxVersion));
  PutRecord(out, static_cast<uint32_t>(version));
  PutRecord(out, static_cast<uint32_t>(pairs.size()));
  out += body;
  return out;
}

std::string Encode3dl(const std::vector<CalibPair>& pairs) {
  std::string out;
  out.reserve(pairs.size() * kRecord);
  // Addresses are dropped, so only the order of `pairs` places each value.
  for (const CalibPair& p : pairs) PutRecord(out, static_cast<uint32_t>(p.value));
  return out;
}

QdmImage DecodeQdm(std::string_view bytes) {
  // A header with nothing after it is as bad as a short one: a file that ends
  // right after the count cannot be an image.
  if (bytes.size() <= kHeaderRecords * kRecord) throw EError(kBadQdmHeader);
  QdmImage image;
  image.crc = GetRecord(bytes, 0);
  image.minVersion = static_cast<int32_t>(GetRecord(bytes, 1));
  image.maxVersion = static_cast<int32_t>(GetRecord(bytes, 2));
  image.version = static_cast<int32_t>(GetRecord(bytes, 3));
  image.count = static_cast<int32_t>(GetRecord(bytes, 4));
  if (image.count == 0) throw EError(kBadQdmHeader);

  const size_t bodyBytes = bytes.size() - kHeaderRecords * kRecord;
  // A pair cut short by the end of the file still counts as one found, so a
  // truncated file never passes the count check with its last value missing.
  const size_t found = (bodyBytes + kPairBytes - 1) / kPairBytes;
  // For example, 36 bytes leave 16 after the header, which is two pairs, so the count must be 2.
  // 40 bytes leave 20, not a multiple of 8, which fails whatever the count says.
  if (bodyBytes % kPairBytes != 0 || image.count < 0 ||
      found != static_cast<size_t>(image.count)) {
    throw EError(kQdmCountMismatch);
  }
  image.pairs.reserve(found);
  for (size_t k = 0; k < found; ++k) {
    // Pair k starts at record 5 + 2k: the first address is record 5 and its value is record 6.
    const size_t rec = kHeaderRecords + 2 * k;
    image.pairs.push_back({static_cast<int32_t>(GetRecord(bytes, rec)),
                           static_cast<int32_t>(GetRecord(bytes, rec + 1))});
  }
  return image;
}

bool QdmCrcMatches(const QdmImage& image) { return PairsCrc(image.pairs) == image.crc; }

std::vector<int32_t> Decode3dl(std::string_view bytes) {
  std::vector<int32_t> values;
  // Integer division drops a trailing partial record, so 10 bytes give two values.
  const size_t n = bytes.size() / kRecord;
  values.reserve(n);
  for (size_t i = 0; i < n; ++i) values.push_back(static_cast<int32_t>(GetRecord(bytes, i)));
  return values;
}

// Only '/' separates folders, so "dir.v2/file" gives "" and "a/b.qdm" gives ".QDM".
std::string UpperExtension(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  const size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return UpperCase(path.substr(dot));
}

}  // namespace qdm
