// Word access to the unit's memory areas.
//
// The unit has no block transfer: every word is one request of the frame
// protocol, and the op-code names both the area (FLASH, RAM, EEPROM or any
// area the description adds) and the direction. AreaOpCode turns an area name
// into that op-code; ReadWord / WriteWord move one word, either over the link or,
// in file mode, to and from section "data_sheet" of the scratch INI, which
// stands in for the unit's memory while a calibration file is edited. Loops
// over many words belong to the callers (parameter copies, calibration image,
// identity block); the frame protocol retries a lost answer once.
#pragma once

#include <cstdint>
#include <string_view>

namespace qdm {

class UnitSession;

enum class Access { Read, Write };

inline constexpr const char* kDataSheet = "data_sheet";

// Op-code of an area for one direction, -1 when the description defines none.
// FLASH, RAM and EEPROM come from the unit settings; any other name (and any
// of the three left undefined there) from key AREA_READ / AREA_WRITE of the
// description's settings section.
int32_t AreaOpCode(const UnitSession& ctx, std::string_view area, Access direction);

// Whether an op-code reaches the calibration image that a file holds: the
// file keeps FLASH words only, so only the FLASH op-code of the direction does.
bool InFileImage(const UnitSession& ctx, int32_t opCode, Access direction);

// One word. Over the link: Exchange(op, address, 0) and the answer's word
// (0..65535). In file mode: the integer under the decimal address in
// "data_sheet" (a value that is no number reads as 0; a missing key fails);
// a word of any other area (RAM, EEPROM, ADC, ...) has no value in a file and
// fails, rather than showing the FLASH word of the same address.
// A negative op-code fails at once in both modes.
bool ReadWord(UnitSession& ctx, int32_t opCode, int32_t address, int32_t& word);

// Over the link: Exchange(op, address, low 16 bits of value), true when
// answered. In file mode: stores the word (the low 16 bits, 0..65535) under
// the address for the FLASH op-code, and fails for any other area (a RAM
// word must not land on the FLASH word of the same address).
bool WriteWord(UnitSession& ctx, int32_t opCode, int32_t address, int32_t value);

// Stores a version number into the unit's version word after its FLASH was
// rewritten; only over the link and only when VERSION_WRITE is defined. The
// answer is not examined.
void WriteAccessWord(UnitSession& ctx, int32_t value);

}  // namespace qdm
