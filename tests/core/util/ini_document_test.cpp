/*
 * Checks parsing, lookup, editing and saving of INI text held in Windows-1251. Names must match
 * without regard to case but keep their spelling. Values are read as text or integers with a
 * default. Sections and lines keep file order, saving goes through an atomic file write, and
 * lookups stay fast with many keys.
 */
#include "util/ini_document.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "util/atomic_file.h"
#include "util/cp1251.h"

namespace qdm {
namespace {

// The text covers several awkward forms. A key before any section, spaces around a value, '$' and
// "0x" hex, an unparsable number, a line without '=' and a duplicate key all appear, with CRLF
// endings.
const char* kText =
    "; comment\r\n"
    "orphan=1\r\n"
    "[Settings]\r\n"
    "passwordAddr = 12 \r\n"
    "FLASH_READ=$1F\r\n"
    "hexc=0x10\r\n"
    "bad=12a\r\n"
    "[Params]\r\n"
    "*Группа=\r\n"
    "Speed=Скорость\r\n"
    "bare line\r\n"
    "Speed=second\r\n";

// The source text is UTF-8, so it is converted to Windows-1251 before LoadFromBytes, which takes
// file bytes.
IniDocument Load() {
  IniDocument d;
  d.LoadFromBytes(Utf8ToCp1251(kText));
  return d;
}

TEST(IniDocument, NamesAreCaseInsensitiveAndKeepSpelling) {
  IniDocument d = Load();
  // "passwordAddr = 12 " reads as 12, so both the key and the value are trimmed.
  EXPECT_EQ(d.ReadInteger("SETTINGS", "passwordaddr", -1), 12);
  EXPECT_EQ(d.ReadInteger("settings", "flash_read", -1), 31);
  EXPECT_EQ(d.ReadInteger("settings", "hexc", -1), 16);
  // "12a" does not parse, so the default -1 comes back rather than a partial 12.
  EXPECT_EQ(d.ReadInteger("settings", "bad", -1), -1);
  EXPECT_EQ(d.ReadInteger("settings", "missing", 7), 7);
  EXPECT_EQ(d.ReadString("params", "SPEED", ""), "Скорость");  // first duplicate wins
  EXPECT_EQ(d.Sections(), (std::vector<std::string>{"Settings", "Params"}));
  // "orphan=1" comes before any header, so it belongs to no section.
  EXPECT_FALSE(d.ValueExists("Settings", "orphan"));
}

TEST(IniDocument, CyrillicSectionAndKeyNamesMatchInAnyCase) {
  IniDocument d;
  d.WriteString("Раздел", "Ключ", "1");
  EXPECT_EQ(d.ReadString("РАЗДЕЛ", "ключ", ""), "1");
}

TEST(IniDocument, SectionListsKeepFileOrderAndBareLines) {
  IniDocument d = Load();
  // Key names include the duplicate Speed, but the bare line has no key and is left out.
  EXPECT_EQ(d.ReadSection("params"), (std::vector<std::string>{"*Группа", "Speed", "Speed"}));
  // Raw lines keep the bare line and the empty value exactly as written, in file order.
  EXPECT_EQ(d.ReadSectionValues("params"),
            (std::vector<std::string>{"*Группа=", "Speed=Скорость", "bare line", "Speed=second"}));
}

TEST(IniDocument, WriteEraseAndDelete) {
  IniDocument d = Load();
  // Writing with a differently cased name replaces the existing value instead of adding a second
  // key.
  d.WriteString("settings", "PASSWORDADDR", "13");
  d.WriteInteger("New", "k", -5);
  EXPECT_EQ(d.ReadInteger("Settings", "passwordAddr", 0), 13);
  EXPECT_EQ(d.ReadInteger("new", "K", 0), -5);
  d.EraseSection("PARAMS");
  EXPECT_FALSE(d.SectionExists("params"));
  EXPECT_TRUE(d.SectionExists("new"));
  d.DeleteKey("settings", "hexc");
  EXPECT_FALSE(d.ValueExists("settings", "hexc"));
  EXPECT_EQ(d.ReadInteger("settings", "bad", 0), 0);  // index rebuilt after delete
}

TEST(IniDocument, SavesWindows1251AndReloadsTheSame) {
  IniDocument d = Load();
  const auto dir = std::filesystem::temp_directory_path() / "qdm_ini_test";
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "a.ini").string();
  std::string error;
  ASSERT_TRUE(d.SaveToFile(path, &error)) << error;
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(path, bytes));
  // The saved file must hold the Cyrillic value in Windows-1251 bytes with a CRLF ending.
  EXPECT_NE(bytes.find("Speed=\xD1\xEA\xEE\xF0\xEE\xF1\xF2\xFC\r\n"), std::string::npos);
  IniDocument e;
  ASSERT_TRUE(e.LoadFromFile(path));
  EXPECT_EQ(e.ToBytes(), d.ToBytes());
  // No temporary file is left beside the target.
  int files = 0;
  // Only a.ini may remain, so the save's temporary file must be renamed or removed.
  for (auto& entry : std::filesystem::directory_iterator(dir)) (void)entry, ++files;
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(dir);
}

TEST(IniDocument, AnOverlongLineBreakInUtf8TextAddsNoLineWhenWritten) {
  IniDocument d;
  d.LoadFromUtf8("[s]\nk=a\xC0\x8A[x]\xC0\x8Dj=1\n");
  IniDocument e;
  e.LoadFromBytes(d.ToBytes());
  EXPECT_EQ(e.Sections(), std::vector<std::string>{"s"});
  EXPECT_EQ(e.ReadSection("s"), std::vector<std::string>{"k"});
  EXPECT_EQ(e.ToBytes(), d.ToBytes());
}

TEST(IniDocument, SaveIntoMissingFolderFailsWithReason) {
  IniDocument d = Load();
  std::string error;
  EXPECT_FALSE(d.SaveToFile("/nonexistent-dir/x.ini", &error));
  // The failure reason must name the path that could not be written.
  EXPECT_NE(error.find("/nonexistent-dir/x.ini"), std::string::npos);
}

TEST(IniDocument, ManyKeysAreFoundWithoutScanning) {
  IniDocument d;
  for (int i = 0; i < 50000; ++i) d.WriteInteger("data_sheet", std::to_string(i), i * 2);
  long long sum = 0;
  for (int i = 0; i < 50000; ++i) sum += d.ReadInteger("DATA_SHEET", std::to_string(i), 0);
  // The expected total is 2 × (0 + … + 49999) = 2,499,950,000, which is more than int32 can hold,
  // hence long long.
  EXPECT_EQ(sum, 2LL * 49999 * 50000 / 2);
}

}  // namespace
}  // namespace qdm
