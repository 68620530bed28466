/*
 * Picks the description file that fits the connected unit from the program directory.
 * SelectDescriptionFile gathers sorted ".bin" names, then ".ini" names when the keyboard state's
 * All() holds. It keeps the files CheckDescriptionFile accepts and prompts only when more than one
 * remains. CheckDescriptionFile compares a file's version bounds with the unit's version word.
 */
#include "description/desc_select.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "app/context.h"
#include "description/desc_container.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

bool HasExtension(const std::string& name, const char* ext) {
  const size_t dot = name.find_last_of('.');
  // dot > 0 keeps out a name that is only the extension, such as ".bin".
  return dot != std::string::npos && dot > 0 && SameText(name.substr(dot), ext);
}

// Plain files of `dir` with the extension, hidden ones left out, in name order
// (the listing order of the file system is arbitrary).
std::vector<std::string> FilesWithExtension(const std::string& dir, const char* ext) {
  std::vector<std::string> names;
  std::error_code ec;
  // A directory that cannot be opened sets ec and yields no entries, so the result is an empty
  // list rather than an exception.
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

bool CheckDescriptionFile(Context& ctx, const std::string& path) {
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
    // An INI candidate is read into ctx.unit itself, so checking it overwrites the unit settings.
    // Its passwordAddr and VERSION_READ serve as the version address and op-code.
    if (!doc.LoadFromFile(path) || !ReadUnitSettings(doc, ctx.unit)) return false;
    minVersion = ctx.unit.MinVersion;
    maxVersion = ctx.unit.MaxVersion;
    versionAddr = ctx.unit.passwordAddr;
    versionOp = ctx.unit.VERSION_READ;
  }
  if (versionOp < 1 || versionAddr < 1) return true;  // fits every unit
  // Unless a file is open, the version word is read from the unit again for each file checked.
  // With a file open, the stored ctx.UnitVersion is used.
  if (!ctx.fileOpen && !ctx.link.ReadVersionWord(versionOp, versionAddr, &ctx.UnitVersion))
    throw ENoAnswer("Устройство не обнаружено");
  const int32_t v = ctx.UnitVersion;
  // At least one bound must be set, and each set bound is inclusive. With MinVersion 100,
  // MaxVersion -1 and version 120 the file fits; with both bounds -1 it never does.
  return (minVersion >= 0 || maxVersion >= 0) && (minVersion < 0 || minVersion <= v) &&
         (maxVersion < 0 || maxVersion >= v);
}

std::string SelectDescriptionFile(Context& ctx) {
  std::string dir = ctx.programDir.empty() ? std::string("./") : ctx.programDir;
  if (dir.back() != '/') dir += '/';
  std::vector<std::string> candidates;
  for (const std::string& name : FilesWithExtension(dir, ".bin"))
    if (CheckDescriptionFile(ctx, dir + name)) candidates.push_back(name);
  if (ctx.keyboard->Current().All())
    for (const std::string& name : FilesWithExtension(dir, ".ini"))
      if (CheckDescriptionFile(ctx, dir + name)) candidates.push_back(name);

  if (candidates.empty()) {
    if (ctx.UnitVersion >= 0)
      throw EError(Format("Отсуствует файл настройки соединения\r\nдля версии Вашего "
                          "блока.\r\nВерсия Вашего блока %d",
                          ctx.UnitVersion));
    throw EError("Отсуствует файл настройки соединения");
  }
  if (candidates.size() == 1) return dir + candidates.front();
  std::string chosen;
  if (!ctx.prompt->PickName(kChooseDescCaption, candidates, false, chosen)) throw EAbort();
  chosen = Trim(chosen);
  // The trimmed answer must be one of the offered names; anything else counts as a cancel.
  if (std::find(candidates.begin(), candidates.end(), chosen) == candidates.end()) throw EAbort();
  return dir + chosen;
}

}  // namespace qdm
