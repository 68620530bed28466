/*
 * Turns memory area names into op-codes and moves single words between the caller and a store. The
 * store is the unit, through the frame exchange, or, while a file is open, the scratch document's
 * data section, which serves only the flash op-codes.
 */
#include "unit/memory_ops.h"

#include <string>

#include "unit/unit_session.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm {

// Area names are compared case-insensitively. A negative op, or an unknown area, falls back to the
// Settings key, so "ram" with RAM_READ of -1 looks up RAM_READ, giving -1 when absent.
int32_t AreaOpCode(const UnitSession& ctx, std::string_view area, Access direction) {
  const bool write = direction == Access::Write;
  const std::string name = UpperCase(area);
  const UnitSettings& u = ctx.desc.settings;
  int32_t op = -1;
  if (name == "FLASH") op = write ? u.FLASH_WRITE : u.FLASH_READ;
  else if (name == "RAM") op = write ? u.RAM_WRITE : u.RAM_READ;
  else if (name == "EEPROM") op = write ? u.EEPROM_WRITE : u.EEPROM_READ;
  if (op >= 0) return op;
  return ctx.desc.document.ReadInteger("Settings", name + (write ? "_WRITE" : "_READ"), -1);
}

bool InFileImage(const UnitSession& ctx, int32_t opCode, Access direction) {
  const UnitSettings& u = ctx.desc.settings;
  const int32_t flashOp = direction == Access::Write ? u.FLASH_WRITE : u.FLASH_READ;
  return opCode >= 0 && opCode == flashOp;
}

bool ReadWord(UnitSession& ctx, int32_t opCode, int32_t address, int32_t& word) {
  if (opCode < 0) return false;
  if (ctx.file.open) {
    // In file mode a non-flash op-code or an address with no stored value fails; a non-numeric
    // value reads as 0.
    if (!ctx.file.scratch || !InFileImage(ctx, opCode, Access::Read)) return false;
    const std::string* v = ctx.file.scratch->FindValue(kDataSheet, std::to_string(address));
    if (!v) return false;
    word = StrToIntDef(*v, 0);
    return true;
  }
  if (!ctx.unit.frames.Exchange(opCode, address, 0)) return false;
  word = ctx.unit.frames.AnswerWord();
  return true;
}

bool WriteWord(UnitSession& ctx, int32_t opCode, int32_t address, int32_t value) {
  if (opCode < 0) return false;
  // Only the low 16 bits are stored or sent, so 0x12345 becomes 0x2345.
  const uint16_t w = static_cast<uint16_t>(value & 0xFFFF);
  if (ctx.file.open) {
    if (!ctx.file.scratch || !InFileImage(ctx, opCode, Access::Write)) return false;
    ctx.file.scratch->WriteInteger(kDataSheet, std::to_string(address), w);
    return true;
  }
  return ctx.unit.frames.Exchange(opCode, address, w);
}

void WriteAccessWord(UnitSession& ctx, int32_t value) {
  // The exchange's result is ignored, so a failed write goes unreported.
  if (ctx.file.open || ctx.desc.settings.VERSION_WRITE < 0) return;
  ctx.unit.frames.Exchange(ctx.desc.settings.VERSION_WRITE, ctx.desc.settings.passwordAddr,
                    static_cast<uint16_t>(value & 0xFFFF));
}

}  // namespace qdm
