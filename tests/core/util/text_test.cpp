/*
 * Checks the text helpers: integer parsing, half-to-even rounding, number formatting with a chosen
 * decimal separator, and splitting, trimming, replacing and formatting.
 */
#include "util/text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qdm {
namespace {

// Leading spaces and a '+' are accepted, and "$" or "0x" select hex. "$FFFFFFFF" wraps to -1.
// "2147483648" is rejected as out of range, while "-2147483648" is exactly INT32_MIN.
TEST(Text, ParseIntForms) {
  struct Case {
    const char* text;
    std::optional<int32_t> value;
  } cases[] = {{"12", 12},   {" -7", -7},         {"+3", 3},           {"$1F", 31},
               {"0x10", 16}, {"$FFFFFFFF", -1},    {"", std::nullopt},  {"12a", std::nullopt},
               {"1.5", std::nullopt}, {"2147483648", std::nullopt}, {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseInt(c.text), c.value);
  }
}

// Ties go to the even neighbour: 2.5→2, 3.5→4, -2.5→-2. 0.125 is exact in binary, so it is a true
// tie and rounds to 0.12.
TEST(Text, RoundingHalvesToEven) {
  EXPECT_EQ(RoundHalfEven(2.5), 2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_DOUBLE_EQ(RoundHundredths(1.0 / 3), 0.33);
  EXPECT_DOUBLE_EQ(RoundHundredths(0.125), 0.12);
}

// Trailing zeros are dropped ("3", not "3.0"), and large magnitudes switch to an exponent
// ("1E20"). 1234567.25 keeps every digit with the given separator.
TEST(Text, GeneralFormatUsesTheGivenSeparator) {
  struct Case {
    double x;
    char sep;
    const char* text;
  } cases[] = {{2.5, ',', "2,5"},    {2.5, '.', "2.5"},       {3, '.', "3"},
               {0.33, '.', "0.33"},  {-40, '.', "-40"},       {65535, '.', "65535"},
               {1e20, '.', "1E20"},  {0.0001, '.', "0.0001"}, {1234567.25, ',', "1234567,25"},
               {0, '.', "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatGeneral(c.x, c.sep), c.text);
  }
}

TEST(Text, SplitTrimAndReplace) {
  // Adjacent separators give an empty field rather than being merged.
  EXPECT_EQ(Split("a;b;;c", ';'), (std::vector<std::string>{"a", "b", "", "c"}));
  EXPECT_EQ(Trim(" \t x y \r\n"), "x y");
  // The match ignores case, so both "VALUE" and "Value" are replaced.
  EXPECT_EQ(ReplaceAllNoCase("VALUE/3+Value", "value", "rdb_internal_read"),
            "rdb_internal_read/3+rdb_internal_read");
  EXPECT_EQ(Format("Версия %d", 12), "Версия 12");
}

}  // namespace
}  // namespace qdm
