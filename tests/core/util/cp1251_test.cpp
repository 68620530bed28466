/*
 * Checks the conversion between UTF-8 and Windows-1251 and the case functions built on it. Russian
 * text must survive a round trip. Characters with no Windows-1251 byte, and malformed UTF-8, must
 * become '?'. Upper, lower and case-blind comparison must handle Cyrillic as well as Latin.
 */
#include "util/cp1251.h"

#include <gtest/gtest.h>

namespace qdm {
namespace {

TEST(Cp1251, RoundTripsRussianText) {
  const std::string utf8 = "Ошибка связи с устройством; Ёлка ёж №5 «кавычки»";
  const std::string cp = Utf8ToCp1251(utf8);
  // A '?' in the output would mean some character failed to map, so the text's own characters must
  // all be in the code page.
  EXPECT_EQ(cp.find('?'), std::string::npos);
  EXPECT_EQ(cp.size(), 48u);  // one byte per character
  EXPECT_EQ(Cp1251ToUtf8(cp), utf8);
}

TEST(Cp1251, KnownBytes) {
  EXPECT_EQ(Utf8ToCp1251("А"), "\xC0");
  EXPECT_EQ(Utf8ToCp1251("я"), "\xFF");
  EXPECT_EQ(Utf8ToCp1251("Ё"), "\xA8");
  EXPECT_EQ(Cp1251ToUtf8("\xB8"), "ё");
}

// A character with a Windows-1251 byte converts even outside the Cyrillic block, while one with
// none turns into a single '?'.
TEST(Cp1251, UnmappableCharactersBecomeQuestionMarks) {
  EXPECT_EQ(Utf8ToCp1251("a\xE2\x82\xAC" "b"), "a\x88" "b");  // euro sign is 0x88
  EXPECT_EQ(Utf8ToCp1251("中"), "?");
}

TEST(Cp1251, MalformedUtf8BecomesQuestionMarksNeverControlCharacters) {
  const struct {
    const char* utf8;
    const char* cp1251;
  } cases[] = {
      {"a\xC0\x8A" "b", "a??b"},        // overlong line feed
      {"\xC0\x8D", "??"},               // overlong carriage return
      {"\xE0\x80\x8A", "???"},          // three-byte overlong line feed
      {"\xF0\x80\x80\x8A", "????"},     // four-byte overlong line feed
      {"\xC1\xBF", "??"},               // overlong DEL
      {"\xED\xA0\x80", "???"},          // a surrogate
      {"\xF4\x90\x80\x80", "????"},     // past U+10FFFF
      {"\xF8\x88\x80\x80\x8A", "?????"},  // five-byte form
      {"\xD0", "?"},                    // cut short
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cp1251);
    EXPECT_EQ(Utf8ToCp1251(c.utf8), c.cp1251);
    // UpperCase gets the same malformed input, so its output must not contain CR, LF or DEL
    // either.
    EXPECT_EQ(UpperCase(c.utf8).find_first_of("\r\n\x7F"), std::string::npos);
  }
}

TEST(Cp1251, CaseFoldingKnowsCyrillic) {
  EXPECT_EQ(UpperCase("вкл; выкл; ёж abc"), "ВКЛ; ВЫКЛ; ЁЖ ABC");
  EXPECT_EQ(LowerCase("ПАРАМЕТР Ё"), "параметр ё");
  EXPECT_TRUE(SameText("Настройка", "НАСТРОЙКА"));
  EXPECT_TRUE(SameText("FLASH_read", "flash_READ"));
  // Strings of different lengths are never equal, even when one is a prefix of the other.
  EXPECT_FALSE(SameText("abc", "abcd"));
}

}  // namespace
}  // namespace qdm
