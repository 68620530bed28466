/*
 * Reads and writes single 16-bit words of the unit's memory areas. It works either over the link
 * or, in file mode, in the scratch file's data sheet, where the key is the decimal address.
 */
#include "link/memory_ops.h"

#include <string>

#include "app/context.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm {

// The area name matches in any case. An unknown name, or an op-code the unit settings leave
// negative, falls back to the description's Settings key; for example, "eeprom" for writing looks
// up EEPROM_WRITE, and an absent key gives -1.
int32_t AreaOpCode(const Context& ctx, std::string_view area, Access direction) {
  const bool write = direction == Access::Write;
  const std::string name = UpperCase(area);
  const UnitSettings& u = ctx.unit;
  int32_t op = -1;
  if (name == "FLASH") op = write ? u.FLASH_WRITE : u.FLASH_READ;
  else if (name == "RAM") op = write ? u.RAM_WRITE : u.RAM_READ;
  else if (name == "EEPROM") op = write ? u.EEPROM_WRITE : u.EEPROM_READ;
  if (op >= 0) return op;
  return ctx.description.ReadInteger("Settings", name + (write ? "_WRITE" : "_READ"), -1);
}

bool ReadWord(Context& ctx, int32_t opCode, int32_t address, int32_t& word) {
  if (opCode < 0) return false;
  if (ctx.fileOpen) {
    if (!ctx.scratch) return false;
    const std::string* v = ctx.scratch->FindValue(kDataSheet, std::to_string(address));
    if (!v) return false;
    // A value that is not a number reads as 0.
    word = StrToIntDef(*v, 0);
    return true;
  }
  if (!ctx.link.Exchange(opCode, address, 0)) return false;
  word = ctx.link.AnswerWord();
  return true;
}

bool WriteWord(Context& ctx, int32_t opCode, int32_t address, int32_t value) {
  if (opCode < 0) return false;
  // Only the low 16 bits go out, so -1 is stored as 65535.
  const uint16_t w = static_cast<uint16_t>(value & 0xFFFF);
  if (ctx.fileOpen) {
    if (!ctx.scratch) return false;
    ctx.scratch->WriteInteger(kDataSheet, std::to_string(address), w);
    return true;
  }
  return ctx.link.Exchange(opCode, address, w);
}

void WriteAccessWord(Context& ctx, int32_t value) {
  // This does nothing in file mode or without a version write op-code, and the exchange's result
  // is not checked.
  if (ctx.fileOpen || ctx.unit.VERSION_WRITE < 0) return;
  ctx.link.Exchange(ctx.unit.VERSION_WRITE, ctx.unit.passwordAddr,
                    static_cast<uint16_t>(value & 0xFFFF));
}

}  // namespace qdm
