/*
 * Checks the 32-bit checksum against a known value and against a calibration address/value pair.
 * It also shows the running form agrees with the one-shot form.
 */
#include "util/crc32.h"

#include <gtest/gtest.h>

namespace qdm {
namespace {

TEST(Crc32Jam, PublishedCheckValue) { EXPECT_EQ(Crc32Jam("123456789"), 0x340BC6D9u); }

// Splitting at byte 10 and feeding both parts from kCrcInit must equal the one-shot result. So the
// one-shot form applies no final step beyond Crc32Update.
TEST(Crc32Jam, RunningFormEqualsOneShot) {
  const std::string data = "The quick brown fox jumps over the lazy dog";
  uint32_t crc = kCrcInit;
  crc = Crc32Update(crc, data.data(), 10);
  crc = Crc32Update(crc, data.data() + 10, data.size() - 10);
  EXPECT_EQ(crc, Crc32Jam(data));
}

TEST(Crc32Jam, AddressValuePairOfCalibrationFile) {
  // Pair (address 0, value 1) as two little-endian 32-bit integers.
  const unsigned char pair[8] = {0, 0, 0, 0, 1, 0, 0, 0};
  EXPECT_EQ(Crc32Jam(pair, sizeof pair), 0x226147F3u);
}

}  // namespace
}  // namespace qdm
