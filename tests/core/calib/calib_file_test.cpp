/*
 * Checks the .qdm and .3dl calibration formats as 32-bit records. EncodeQdm writes a CRC record
 * over the pairs alone, then the minimum version, maximum version, version and count, then each
 * address/value pair. Encode3dl writes only the values. DecodeQdm is checked on round trips and on
 * the EError it throws for short, miscounted or overlong input. UpperExtension is checked on
 * reading the extension from the last path component only.
 */
#include "calib/calib_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "util/errors.h"

namespace qdm {
namespace {

// Splits bytes into whole 32-bit records in host order, dropping a tail shorter than four bytes.
std::vector<uint32_t> Records(const std::string& bytes) {
  std::vector<uint32_t> out(bytes.size() / 4);
  std::memcpy(out.data(), bytes.data(), out.size() * 4);  // little-endian host
  return out;
}

std::string FromRecords(const std::vector<uint32_t>& recs) {
  std::string out(recs.size() * 4, '\0');
  std::memcpy(out.data(), recs.data(), out.size());
  return out;
}

// An empty result means DecodeQdm threw no EError, as the "sound file" case expects.
std::string DecodeError(const std::string& bytes) {
  try {
    DecodeQdm(bytes);
  } catch (const EError& e) {
    return e.what();
  }
  return "";
}

const std::vector<CalibPair> kThreeWords = {{0x10, 1}, {0x11, 2}, {0x12, 3}};

TEST(CalibFile, QdmLayoutOfThreeWords) {
  const std::string bytes = EncodeQdm(5, 9, 7, kThreeWords);
  const std::vector<uint32_t> recs = Records(bytes);
  // 11 records: the CRC, four header records (two versions, version, count) and two records for
  // each of the three pairs.
  ASSERT_EQ(bytes.size(), 4u * 11);
  EXPECT_EQ(recs[0], PairsCrc(kThreeWords));
  EXPECT_EQ(std::vector<uint32_t>(recs.begin() + 1, recs.end()),
            (std::vector<uint32_t>{5, 9, 7, 3, 16, 1, 17, 2, 18, 3}));
}

TEST(CalibFile, ThreeDlIsTheValuesAlone) {
  EXPECT_EQ(Records(Encode3dl(kThreeWords)), (std::vector<uint32_t>{1, 2, 3}));
  EXPECT_EQ(Decode3dl(Encode3dl(kThreeWords)), (std::vector<int32_t>{1, 2, 3}));
  // A stray byte after the last record is not a value.
  EXPECT_EQ(Decode3dl(Encode3dl(kThreeWords) + "x").size(), 3u);
}

TEST(CalibFile, CrcOfOnePairAndOnlyOfThePairs) {
  EXPECT_EQ(PairsCrc({{0, 1}}), 0x226147F3u);
  // The header is not covered: another version keeps the same CRC record.
  EXPECT_EQ(Records(EncodeQdm(1, 2, 3, {{0, 1}}))[0], Records(EncodeQdm(4, 5, 6, {{0, 1}}))[0]);
}

TEST(CalibFile, DecodeRoundTripAndCrcCheck) {
  const QdmImage image = DecodeQdm(EncodeQdm(-1, 20, 7, kThreeWords));
  EXPECT_EQ(image.minVersion, -1);
  EXPECT_EQ(image.maxVersion, 20);
  EXPECT_EQ(image.version, 7);
  EXPECT_EQ(image.count, 3);
  EXPECT_EQ(image.pairs, kThreeWords);
  EXPECT_TRUE(QdmCrcMatches(image));

  std::vector<uint32_t> recs = Records(EncodeQdm(-1, 20, 7, kThreeWords));
  // Record 8 is the value of the second pair: records 5 to 10 hold 16, 1, 17, 2, 18, 3.
  recs[8] = 99;  // a value
  EXPECT_FALSE(QdmCrcMatches(DecodeQdm(FromRecords(recs))));
  recs = Records(EncodeQdm(-1, 20, 7, kThreeWords));
  recs[3] = 8;  // the version
  EXPECT_TRUE(QdmCrcMatches(DecodeQdm(FromRecords(recs))));
}

TEST(CalibFile, HeaderAndCountErrors) {
  const std::string good = EncodeQdm(1, 2, 3, kThreeWords);
  std::vector<uint32_t> countTwo = Records(good);
  countTwo[4] = 2;
  std::vector<uint32_t> countZero = Records(good);
  countZero[4] = 0;
  std::vector<uint32_t> countNegative = Records(good);
  // Stored as an unsigned record; the decoder reports it as a count mismatch, not a header error.
  countNegative[4] = static_cast<uint32_t>(-3);
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;
  } cases[] = {
      {"empty file", "", kBadQdmHeader},
      {"ends inside the header", good.substr(0, 13), kBadQdmHeader},
      {"ends right after the count", good.substr(0, 20), kBadQdmHeader},
      {"count 0", FromRecords(countZero), kBadQdmHeader},
      {"count 2 with three pairs", FromRecords(countTwo), kQdmCountMismatch},
      {"negative count", FromRecords(countNegative), kQdmCountMismatch},
      {"last value missing", good.substr(0, good.size() - 4), kQdmCountMismatch},
      {"last pair cut inside a record", good.substr(0, good.size() - 1), kQdmCountMismatch},
      {"one pair too many", good + good.substr(20, 8), kQdmCountMismatch},
      {"sound file", good, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecodeError(c.bytes), c.error);
  }
}

TEST(CalibFile, ExtensionByNameOnly) {
  // Only the last component counts, so a dot in a folder name such as dir.d gives no extension.
  EXPECT_EQ(UpperExtension("/tmp/a.qdm"), ".QDM");
  EXPECT_EQ(UpperExtension("/tmp/a.b.3Dl"), ".3DL");
  EXPECT_EQ(UpperExtension("/tmp/dir.d/file"), "");
  EXPECT_EQ(UpperExtension("file"), "");
}

}  // namespace
}  // namespace qdm
