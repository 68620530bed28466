#include "description/unit_settings.h"

#include "util/ini_document.h"

namespace qdm {
namespace {

constexpr const char* kSection = "settings";

}  // namespace

void UnitSettings::Reset() {
  passwordAddr = MinVersion = MaxVersion = MinVersionLoad = MaxVersionLoad = -1;
  sernumaddr = startaddr = Endaddr = -1;
  FLASH_READ = FLASH_WRITE = VERSION_READ = VERSION_WRITE = -1;
  RAM_READ = RAM_WRITE = EEPROM_WRITE = EEPROM_READ = -1;
}

bool ReadUnitSettings(const IniDocument& doc, UnitSettings& s) {
  auto num = [&](const char* key) { return doc.ReadInteger(kSection, key, -1); };
  // The order matters: a stop leaves the later values as they were, and the
  // callers rely on that (a rejected file must not clobber what follows).
  if ((s.passwordAddr = num("passwordAddr")) < 0) return false;
  s.MinVersion = num("MinVersion");
  s.MaxVersion = num("MaxVersion");
  s.MinVersionLoad = num("MinVersionLoad");
  s.MaxVersionLoad = num("MaxVersionLoad");
  s.sernumaddr = num("sernumaddr");
  s.sernumstr = doc.ReadString(kSection, "sernumstr", "");
  s.serdatestr = doc.ReadString(kSection, "serdatestr", "");
  if ((s.startaddr = num("startaddr")) < 0) return false;
  if ((s.Endaddr = num("Endaddr")) < 0) return false;
  if ((s.FLASH_READ = num("FLASH_READ")) < 0) return false;
  if ((s.FLASH_WRITE = num("FLASH_WRITE")) < 0) return false;
  s.VERSION_READ = num("VERSION_READ");
  s.VERSION_WRITE = num("VERSION_WRITE");
  s.RAM_READ = num("RAM_READ");
  s.RAM_WRITE = num("RAM_WRITE");
  s.EEPROM_WRITE = num("EEPROM_WRITE");
  s.EEPROM_READ = num("EEPROM_READ");
  return true;
}

}  // namespace qdm
