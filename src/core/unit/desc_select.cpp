#include "unit/desc_select.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>

#include "unit/unit_session.h"
#include "description/desc_container.h"
#include "description/unit_settings.h"
#include "util/ini_document.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

bool HasExtension(const std::string& name, const char* ext) {
  const size_t dot = name.find_last_of('.');
  return dot != std::string::npos && dot > 0 && SameText(name.substr(dot), ext);
}

// Plain files of `dir` with the extension, hidden ones left out, in name order
// (the listing order of the file system is arbitrary).
std::vector<std::string> FilesWithExtension(const std::string& dir, const char* ext) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    std::error_code ec2;
    if (!entry.is_regular_file(ec2)) continue;
    if (HasExtension(name, ext)) names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Why the version read a file asks for must not be sent, or "" when it may.
// Only the version read of the file's own description is ever sent: a header
// that names another request, or a description whose version read is one of
// its own write requests (on the wire only the low byte of an op-code
// travels), could make a file lying in the folder write into the unit.
std::string UnsafeVersionRead(const IniDocument& description, const UnitSettings& own,
                              int32_t versionOp, int32_t versionAddr) {
  if (versionOp != own.VERSION_READ || versionAddr != own.passwordAddr)
    return Format("запрос версии в заголовке (код %d, адрес %d) не совпадает с описанием "
                  "(код %d, адрес %d)",
                  versionOp, versionAddr, own.VERSION_READ, own.passwordAddr);
  std::vector<int32_t> writes = {own.FLASH_WRITE, own.RAM_WRITE, own.EEPROM_WRITE,
                                 own.VERSION_WRITE};
  for (const std::string& key : description.ReadSection("Settings")) {
    const std::string upper = UpperCase(key);
    if (upper.size() > 6 && upper.compare(upper.size() - 6, 6, "_WRITE") == 0)
      writes.push_back(description.ReadInteger("Settings", key, -1));
  }
  for (int32_t w : writes)
    if (w >= 0 && (w & 0xFF) == (versionOp & 0xFF))
      return Format("код запроса версии %d совпадает с кодом записи %d", versionOp, w);
  return {};
}

}  // namespace

bool CheckDescriptionFile(UnitSession& ctx, const std::string& path) {
  int32_t minVersion, maxVersion, versionAddr, versionOp;
  IniDocument description;
  UnitSettings own;
  if (IsBinContainerName(path)) {
    std::string bytes;
    DescHeader h;
    if (!ReadWholeFile(path, bytes) || CheckDescriptionBytes(bytes, &h) != DescCheck::Ok)
      return false;
    minVersion = h.MinVersion;
    maxVersion = h.MaxVersion;
    versionAddr = h.versionAddr;
    versionOp = h.versionOp;
    if (versionOp >= 1 && versionAddr >= 1) {
      // The header asks for an exchange: it must be the one the packed
      // description itself names. A body without its settings names none.
      description.LoadFromBytes(DecodeDescriptionBody(bytes));
      ReadUnitSettings(description, own);
    }
  } else {
    if (!description.LoadFromFile(path) || !ReadUnitSettings(description, ctx.desc.settings))
      return false;
    own = ctx.desc.settings;
    minVersion = own.MinVersion;
    maxVersion = own.MaxVersion;
    versionAddr = own.passwordAddr;
    versionOp = own.VERSION_READ;
  }
  if (versionOp < 1 || versionAddr < 1) return true;  // fits every unit
  if (const std::string why = UnsafeVersionRead(description, own, versionOp, versionAddr);
      !why.empty()) {
    const std::string name = std::filesystem::path(path).filename().string();
    ctx.shell.prompt->ShowMessage(
        Format("Файл настройки %s пропущен:\r\n%s", name.c_str(), why.c_str()),
        MessageKind::Warning);
    return false;
  }
  if (!ctx.file.open && !ctx.unit.frames.ReadVersionWord(versionOp, versionAddr, &ctx.unit.version))
    throw ENoAnswer("Устройство не обнаружено");
  const int32_t v = ctx.unit.version;
  return (minVersion >= 0 || maxVersion >= 0) && (minVersion < 0 || minVersion <= v) &&
         (maxVersion < 0 || maxVersion >= v);
}

std::string SelectDescriptionFile(UnitSession& ctx) {
  // A name in an earlier folder (the user's) hides the same name in a later one.
  std::vector<std::string> candidates;
  std::map<std::string, std::string> folderOf;  // every name examined -> its folder
  auto examine = [&](const char* ext) {
    for (std::string dir : ctx.program.DescriptionDirs()) {
      if (dir.empty()) dir = "./";
      if (dir.back() != '/') dir += '/';
      for (const std::string& name : FilesWithExtension(dir, ext)) {
        if (!folderOf.emplace(name, dir).second) continue;
        if (CheckDescriptionFile(ctx, dir + name)) candidates.push_back(name);
      }
    }
  };
  examine(".bin");
  if (ctx.shell.keyboard->Current().All()) examine(".ini");

  if (candidates.empty()) {
    if (ctx.unit.version >= 0)
      throw EError(Format("Отсуствует файл настройки соединения\r\nдля версии Вашего "
                          "блока.\r\nВерсия Вашего блока %d",
                          ctx.unit.version));
    throw EError("Отсуствует файл настройки соединения");
  }
  if (candidates.size() == 1) return folderOf[candidates.front()] + candidates.front();
  std::string chosen;
  if (!ctx.shell.prompt->PickName(kChooseDescCaption, candidates, false, chosen)) throw EAbort();
  chosen = Trim(chosen);
  if (std::find(candidates.begin(), candidates.end(), chosen) == candidates.end()) throw EAbort();
  return folderOf[chosen] + chosen;
}

}  // namespace qdm
