#include "unit/desc_select.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "unit/unit_session.h"
#include "description/desc_container.h"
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

}  // namespace

bool CheckDescriptionFile(UnitSession& ctx, const std::string& path) {
  int32_t minVersion, maxVersion, versionAddr, versionOp;
  if (IsBinContainerName(path)) {
    std::string bytes;
    DescHeader h;
    if (!ReadWholeFile(path, bytes) || CheckDescriptionBytes(bytes, &h) != DescCheck::Ok)
      return false;
    minVersion = h.MinVersion;
    maxVersion = h.MaxVersion;
    versionAddr = h.versionAddr;
    versionOp = h.versionOp;
  } else {
    IniDocument doc;
    if (!doc.LoadFromFile(path) || !ReadUnitSettings(doc, ctx.desc.settings)) return false;
    minVersion = ctx.desc.settings.MinVersion;
    maxVersion = ctx.desc.settings.MaxVersion;
    versionAddr = ctx.desc.settings.passwordAddr;
    versionOp = ctx.desc.settings.VERSION_READ;
  }
  if (versionOp < 1 || versionAddr < 1) return true;  // fits every unit
  if (!ctx.file.open && !ctx.unit.frames.ReadVersionWord(versionOp, versionAddr, &ctx.unit.version))
    throw ENoAnswer("Устройство не обнаружено");
  const int32_t v = ctx.unit.version;
  return (minVersion >= 0 || maxVersion >= 0) && (minVersion < 0 || minVersion <= v) &&
         (maxVersion < 0 || maxVersion >= v);
}

std::string SelectDescriptionFile(UnitSession& ctx) {
  std::string dir = ctx.program.dir.empty() ? std::string("./") : ctx.program.dir;
  if (dir.back() != '/') dir += '/';
  std::vector<std::string> candidates;
  for (const std::string& name : FilesWithExtension(dir, ".bin"))
    if (CheckDescriptionFile(ctx, dir + name)) candidates.push_back(name);
  if (ctx.shell.keyboard->Current().All())
    for (const std::string& name : FilesWithExtension(dir, ".ini"))
      if (CheckDescriptionFile(ctx, dir + name)) candidates.push_back(name);

  if (candidates.empty()) {
    if (ctx.unit.version >= 0)
      throw EError(Format("Отсуствует файл настройки соединения\r\nдля версии Вашего "
                          "блока.\r\nВерсия Вашего блока %d",
                          ctx.unit.version));
    throw EError("Отсуствует файл настройки соединения");
  }
  if (candidates.size() == 1) return dir + candidates.front();
  std::string chosen;
  if (!ctx.shell.prompt->PickName(kChooseDescCaption, candidates, false, chosen)) throw EAbort();
  chosen = Trim(chosen);
  if (std::find(candidates.begin(), candidates.end(), chosen) == candidates.end()) throw EAbort();
  return dir + chosen;
}

}  // namespace qdm
