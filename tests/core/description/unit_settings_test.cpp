/*
 * Checks ReadUnitSettings, which fills a UnitSettings from the [settings] section of a document
 * built by Doc, and UnitSettings::Reset. Each test starts from a struct whose fields hold 99 or
 * "old", so any field the reader leaves alone stays visible. Optional keys absent from the text
 * come back as -1 or an empty text. A required key that is absent or negative makes the reader
 * return false and stop, leaving later fields untouched. Section and key names match in any letter
 * case.
 */
#include "description/unit_settings.h"

#include <gtest/gtest.h>

#include "desc_test_support.h"

namespace qdm {
namespace {

using test::Doc;

// Every value a sentinel, so a test sees which ones the reader touched.
UnitSettings Sentinels() {
  UnitSettings s;
  // Chained assignment: every field on the line gets 99, a number none of the test texts uses.
  s.passwordAddr = s.MinVersion = s.MaxVersion = s.MinVersionLoad = s.MaxVersionLoad = 99;
  s.sernumaddr = s.startaddr = s.Endaddr = s.FLASH_READ = s.FLASH_WRITE = 99;
  s.VERSION_READ = s.VERSION_WRITE = s.RAM_READ = s.RAM_WRITE = 99;
  s.EEPROM_WRITE = s.EEPROM_READ = 99;
  s.sernumstr = s.serdatestr = "old";
  return s;
}

// Holds every key once, each with a distinct number, so a field filled from the wrong key would
// show; sernumstr carries non-ASCII text that must come back unchanged.
constexpr const char* kFull =
    "[settings]\n"
    "passwordAddr=1\nMinVersion=17\nMaxVersion=29\nMinVersionLoad=15\nMaxVersionLoad=30\n"
    "sernumaddr=200\nsernumstr=ДГУ\nserdatestr=01.02.03\n"
    "startaddr=0\nEndaddr=199\nFLASH_READ=1\nFLASH_WRITE=2\n"
    "VERSION_READ=7\nVERSION_WRITE=8\nRAM_READ=3\nRAM_WRITE=4\nEEPROM_WRITE=6\nEEPROM_READ=5\n";

TEST(UnitSettings, ReadsEveryKey) {
  UnitSettings s = Sentinels();
  ASSERT_TRUE(ReadUnitSettings(Doc(kFull), s));
  EXPECT_EQ(s.passwordAddr, 1);
  EXPECT_EQ(s.MinVersion, 17);
  EXPECT_EQ(s.MaxVersion, 29);
  EXPECT_EQ(s.MinVersionLoad, 15);
  EXPECT_EQ(s.MaxVersionLoad, 30);
  EXPECT_EQ(s.sernumaddr, 200);
  EXPECT_EQ(s.sernumstr, "ДГУ");
  EXPECT_EQ(s.serdatestr, "01.02.03");
  EXPECT_EQ(s.startaddr, 0);
  EXPECT_EQ(s.Endaddr, 199);
  EXPECT_EQ(s.FLASH_READ, 1);
  EXPECT_EQ(s.FLASH_WRITE, 2);
  EXPECT_EQ(s.VERSION_READ, 7);
  EXPECT_EQ(s.VERSION_WRITE, 8);
  EXPECT_EQ(s.RAM_READ, 3);
  EXPECT_EQ(s.RAM_WRITE, 4);
  EXPECT_EQ(s.EEPROM_WRITE, 6);
  EXPECT_EQ(s.EEPROM_READ, 5);
}

TEST(UnitSettings, OptionalKeysDefaultToMinusOne) {
  UnitSettings s = Sentinels();
  // Only the five required keys are given, so every other field must come back as -1 or empty
  // instead of keeping its sentinel.
  ASSERT_TRUE(ReadUnitSettings(
      Doc("[settings]\npasswordAddr=0\nstartaddr=0\nEndaddr=0\nFLASH_READ=0\nFLASH_WRITE=0\n"), s));
  EXPECT_EQ(s.passwordAddr, 0);  // zero is accepted here
  EXPECT_EQ(s.MinVersion, -1);
  EXPECT_EQ(s.sernumaddr, -1);
  EXPECT_EQ(s.sernumstr, "");
  EXPECT_EQ(s.VERSION_READ, -1);
  EXPECT_EQ(s.EEPROM_READ, -1);
}

// A required key missing or negative stops the reader right there: what came
// before is set, what comes after keeps its old value.
TEST(UnitSettings, StopsAtTheFirstMissingRequiredKey) {
  struct Case {
    const char* drop;
    int32_t UnitSettings::*stop;    // the key that reads -1
    int32_t UnitSettings::*before;  // read before the stop
    int32_t UnitSettings::*after;   // untouched
  };
  // Each case names a required key in reading order: the field read just before it must have left
  // 99, and the field read next must still hold it.
  const Case cases[] = {
      {"passwordAddr=1", &UnitSettings::passwordAddr, nullptr, &UnitSettings::MinVersion},
      {"startaddr=0", &UnitSettings::startaddr, &UnitSettings::sernumaddr, &UnitSettings::Endaddr},
      {"Endaddr=199", &UnitSettings::Endaddr, &UnitSettings::startaddr, &UnitSettings::FLASH_READ},
      {"FLASH_READ=1", &UnitSettings::FLASH_READ, &UnitSettings::Endaddr,
       &UnitSettings::FLASH_WRITE},
      {"FLASH_WRITE=2", &UnitSettings::FLASH_WRITE, &UnitSettings::FLASH_READ,
       &UnitSettings::VERSION_READ},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drop);
    const std::string full = kFull;
    // An empty replacement removes the key's text and leaves its newline, while "-5" keeps the key
    // with a negative value; either must stop the reader.
    for (const std::string replacement : {"", "-5"}) {
      std::string text = full;
      const std::string key = std::string(c.drop).substr(0, std::string(c.drop).find('='));
      text.replace(text.find(c.drop), std::string(c.drop).size(),
                   replacement.empty() ? "" : key + "=" + replacement);
      UnitSettings s = Sentinels();
      EXPECT_FALSE(ReadUnitSettings(Doc(text), s));
      // A removed key reads -1 and the replaced one keeps -5, so both land below zero.
      EXPECT_LT(s.*c.stop, 0);
      if (c.before) {
        EXPECT_NE(s.*c.before, 99);
      }
      EXPECT_EQ(s.*c.after, 99);
      // EEPROM_READ is read after every required key, so no stop in these cases reaches it.
      EXPECT_EQ(s.EEPROM_READ, 99);
    }
  }
}

TEST(UnitSettings, NamesIgnoreLetterCase) {
  UnitSettings s;
  // Section and key names differ from the field names only in letter case; RAM_READ, an optional
  // key, is matched the same way.
  ASSERT_TRUE(ReadUnitSettings(Doc("[SETTINGS]\nPASSWORDADDR=3\nStartAddr=0\nendADDR=9\n"
                                   "FLASH_read=11\nflash_write=12\nram_READ=13\n"),
                               s));
  EXPECT_EQ(s.passwordAddr, 3);
  EXPECT_EQ(s.Endaddr, 9);
  EXPECT_EQ(s.FLASH_READ, 11);
  EXPECT_EQ(s.FLASH_WRITE, 12);
  EXPECT_EQ(s.RAM_READ, 13);
}

TEST(UnitSettings, ResetClearsNumbersAndKeepsTexts) {
  UnitSettings s;
  ASSERT_TRUE(ReadUnitSettings(Doc(kFull), s));
  s.Reset();
  // After a full read, Reset sets all sixteen numeric fields back to -1.
  for (int32_t v : {s.passwordAddr, s.MinVersion, s.MaxVersion, s.MinVersionLoad, s.MaxVersionLoad,
                    s.sernumaddr, s.startaddr, s.Endaddr, s.FLASH_READ, s.FLASH_WRITE,
                    s.VERSION_READ, s.VERSION_WRITE, s.RAM_READ, s.RAM_WRITE, s.EEPROM_WRITE,
                    s.EEPROM_READ})
    EXPECT_EQ(v, -1);
  EXPECT_EQ(s.sernumstr, "ДГУ");
}

}  // namespace
}  // namespace qdm
