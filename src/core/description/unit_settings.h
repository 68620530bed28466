// The unit's settings: what the section "settings" of a description document
// says about talking to this firmware (op-codes, version word, identity block,
// calibration image range). -1 means "not defined" for every number.
#pragma once

#include <cstdint>
#include <string>

namespace qdm {

class IniDocument;

struct UnitSettings {
  int32_t passwordAddr = -1;
  int32_t MinVersion = -1;
  int32_t MaxVersion = -1;
  int32_t MinVersionLoad = -1;
  int32_t MaxVersionLoad = -1;
  int32_t sernumaddr = -1;
  std::string sernumstr;
  std::string serdatestr;
  int32_t startaddr = -1;
  int32_t Endaddr = -1;
  int32_t FLASH_READ = -1;
  int32_t FLASH_WRITE = -1;
  int32_t VERSION_READ = -1;
  int32_t VERSION_WRITE = -1;
  int32_t RAM_READ = -1;
  int32_t RAM_WRITE = -1;
  int32_t EEPROM_WRITE = -1;
  int32_t EEPROM_READ = -1;

  // Every address and op-code back to -1 (the texts stay).
  void Reset();
};

// Reads section "settings" of `doc` in the fixed order into `s`; stops with
// false at the first required key that is missing or negative (values read
// before the stop stay set, later ones keep what they held).
bool ReadUnitSettings(const IniDocument& doc, UnitSettings& s);

}  // namespace qdm
