/*
 * Writes, lists and prunes backup images of a unit's calibration memory. WriteUnitBackup reads the
 * image, encodes it as a .qdm file in a folder named after the unit, reads the file back to
 * compare, then prunes the folder to BACKUP_COUNT files. Files are named by local time; ParseStamp
 * accepts only that shape, so listing and pruning ignore every other file.
 */
#include "calib/backup_store.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include "calib/calib_file.h"
#include "calib/image_words.h"
#include "calib/protocol_log.h"
#include "unit/unit_session.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

constexpr size_t kStampLength = 19;  // "YYYY-MM-DD_HH-MM-SS"
constexpr const char* kBackupExt = ".qdm";

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

// The file name's time and its number within that second (1 for none), or
// nothing when the name is not one of a backup.
struct Stamp {
  std::string time;
  int number = 1;
  // Stamps of one fixed format compare as text in time order; within one second the number breaks
  // the tie, so "_2" sorts after the unnumbered file.
  bool operator<(const Stamp& o) const {
    return time != o.time ? time < o.time : number < o.number;
  }
};

bool DigitsAt(const std::string& s, size_t from, size_t count) {
  if (from + count > s.size()) return false;
  for (size_t i = from; i < from + count; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

std::optional<Stamp> ParseStamp(const std::string& fileName) {
  const std::string ext = kBackupExt;
  // A name shorter than the 19-character stamp plus ".qdm" cannot be a backup; the check also
  // keeps every fixed index below inside the stem.
  if (fileName.size() < kStampLength + ext.size() ||
      fileName.compare(fileName.size() - ext.size(), ext.size(), ext) != 0) {
    return std::nullopt;
  }
  const std::string stem = fileName.substr(0, fileName.size() - ext.size());
  // YYYY-MM-DD_HH-MM-SS
  const bool shape = DigitsAt(stem, 0, 4) && stem[4] == '-' && DigitsAt(stem, 5, 2) &&
                     stem[7] == '-' && DigitsAt(stem, 8, 2) && stem[10] == '_' &&
                     DigitsAt(stem, 11, 2) && stem[13] == '-' && DigitsAt(stem, 14, 2) &&
                     stem[16] == '-' && DigitsAt(stem, 17, 2);
  if (!shape) return std::nullopt;
  Stamp stamp{stem.substr(0, kStampLength), 1};
  if (stem.size() == kStampLength) return stamp;
  if (stem[kStampLength] != '_') return std::nullopt;
  const std::optional<int32_t> n = ParseInt(stem.substr(kStampLength + 1));
  // The suffix must be 2 or more and written without leading zeros, so a name ending in "_1" or
  // "_02" is not taken for a backup.
  if (!n || *n < 2 || std::to_string(*n) != stem.substr(kStampLength + 1)) return std::nullopt;
  stamp.number = *n;
  return stamp;
}

std::string ShownTime(const Stamp& s) {
  std::string t = s.time;
  // YYYY-MM-DD_HH-MM-SS becomes YYYY-MM-DD HH:MM:SS, and a numbered backup adds " (2)" and so on.
  t[10] = ' ';
  t[13] = ':';
  t[16] = ':';
  if (s.number > 1) t += Format(" (%d)", s.number);
  return t;
}

struct Found {
  Stamp stamp;
  fs::path path;
};

// The backups of one unit's folder, oldest first.
std::vector<Found> BackupsIn(const fs::path& folder) {
  std::vector<Found> found;
  std::error_code ec;
  // An error opening or walking the folder ends the loop with what was found so far; a missing
  // folder gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (!it->is_regular_file(typeError)) continue;
    if (auto stamp = ParseStamp(it->path().filename().string()))
      found.push_back({*stamp, it->path()});
  }
  std::sort(found.begin(), found.end(),
            [](const Found& a, const Found& b) { return a.stamp < b.stamp; });
  return found;
}

std::string SafeName(std::string s) {
  for (char& c : s)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '_';
  return s;
}

std::string SerialOfFolder(const std::string& folder) {
  // The serial is whatever follows the last underscore, because BackupUnitFolder joins the name
  // and serial with one; a folder name without an underscore gives an empty serial.
  const size_t underscore = folder.find_last_of('_');
  return underscore == std::string::npos ? std::string() : folder.substr(underscore + 1);
}

std::string LocalStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d_%H-%M-%S", &local);
  return text;
}

[[noreturn]] void Fail(const std::string& reason) {
  throw EError(Format(kBackupFailed, reason.c_str()));
}

}  // namespace

std::string BackupRoot() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  std::string base = EnvOrEmpty("XDG_DATA_HOME");
  // Without a usable XDG_DATA_HOME the root falls back to HOME/.local/share, or ./.local/share
  // when HOME is unset.
  if (base.empty() || base.front() != '/') {
    const std::string home = EnvOrEmpty("HOME");
    base = (home.empty() ? std::string(".") : home) + "/.local/share";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/qdm-config/backups/";
}

std::string BackupUnitFolder(const std::string& identity) {
  const std::string cp = Utf8ToCp1251(identity);
  auto chars = [&](size_t from, size_t count) {
    return from < cp.size() ? cp.substr(from, count) : std::string();
  };
  // The identity is cut by CP1251 byte positions: the name is the first kProtocolNameSize bytes
  // and the serial the next kProtocolSerialSize. Each is trimmed and turned back into UTF-8.
  std::string name = Cp1251ToUtf8(Trim(chars(0, kProtocolNameSize)));
  std::string serial = Cp1251ToUtf8(Trim(chars(kProtocolNameSize, kProtocolSerialSize)));
  if (name.empty()) name = "unit";
  if (serial.empty()) serial = "none";
  std::string folder = SafeName(name + "_" + serial);
  // A leading dot would make the folder hidden.
  if (folder.front() == '.') folder.front() = '_';
  return folder;
}

std::vector<BackupEntry> ListBackups(const std::string& root, const std::string& serial) {
  std::vector<std::string> units;
  std::error_code ec;
  for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code typeError;
    if (it->is_directory(typeError)) units.push_back(it->path().filename().string());
  }
  std::sort(units.begin(), units.end());
  std::vector<BackupEntry> entries;
  for (const std::string& unit : units) {
    const std::string unitSerial = SerialOfFolder(unit);
    // An empty serial lists every unit; otherwise a folder matches by its serial part or by its
    // whole name. Each unit's backups are added newest first.
    if (!serial.empty() && serial != unitSerial && serial != unit) continue;
    std::vector<Found> found = BackupsIn(fs::path(root) / unit);
    for (auto it = found.rbegin(); it != found.rend(); ++it)
      entries.push_back({unit, unitSerial, ShownTime(it->stamp), it->path.string()});
  }
  return entries;
}

std::vector<std::string> PruneBackups(const std::string& unitFolder, int keep) {
  std::vector<Found> found = BackupsIn(unitFolder);
  std::vector<std::string> removed;
  const size_t kept = static_cast<size_t>(std::max(keep, 0));
  // With 5 backups and keep 3, i runs over 0 and 1 and removes the two oldest; a negative keep
  // counts as 0 and removes them all.
  for (size_t i = 0; i + kept < found.size(); ++i) {
    std::error_code ec;
    if (fs::remove(found[i].path, ec)) removed.push_back(found[i].path.string());
  }
  return removed;
}

std::string WriteUnitBackup(UnitSession& ctx, const std::string& root) {
  const UnitSettings& u = ctx.desc.settings;
  std::vector<CalibPair> pairs;
  try {
    // A missing read operation code and a failing read both end as the backup error, in the same
    // message shape.
    if (u.FLASH_READ < 0) throw EError("Не указан код операции чтения");
    pairs = ReadImagePairs(ctx);
  } catch (const EError& e) {
    Fail(e.what());
  }
  if (pairs.empty()) Fail("Конечный адрес памяти меньше начального!");
  const std::string bytes = EncodeQdm(u.MinVersion, u.MaxVersion, ctx.unit.version, pairs);

  const fs::path folder = fs::path(root.empty() ? BackupRoot() : root) /
                          BackupUnitFolder(ctx.unit.serial);
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) Fail(Format("не удалось создать папку %s (%s)", folder.c_str(), ec.message().c_str()));

  const std::string stamp = LocalStamp();
  fs::path path = folder / (stamp + kBackupExt);
  // A second backup in the same second takes "_2", then "_3" and so on, which are the names
  // ParseStamp accepts.
  for (int n = 2; fs::exists(path, ec); ++n) path = folder / (stamp + "_" + std::to_string(n) + kBackupExt);

  std::string error;
  if (!WriteFileAtomic(path.string(), bytes, &error)) Fail(error);
  std::string back;
  // The file is read back and compared byte for byte; a copy that does not read back equal counts
  // as a failed backup.
  if (!ReadRegularFile(path.string(), kCalibFileLimit, back, &error)) Fail(error);
  if (back != bytes) Fail(Format("файл %s прочитан не таким, каким записан", path.c_str()));

  // Pruning runs only after the new file has been verified, and files it fails to remove are not
  // reported.
  PruneBackups(folder.string(), ctx.options.BACKUP_COUNT);
  return path.string();
}

}  // namespace qdm
