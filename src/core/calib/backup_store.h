// Backups of a unit's calibration image, taken before anything is written
// into the unit (an image load, service data).
//
// Each backup is a ".qdm" file, loadable like any other, at
//   DATA/qdm-config/backups/NAME_SERIAL/YYYY-MM-DD_HH-MM-SS.qdm
// where DATA is $XDG_DATA_HOME (when it is an absolute path) or
// ~/.local/share, NAME and SERIAL are the unit's identity (blanks around them
// dropped; "/" and control characters become "_") and the time is local. A
// second backup within the same second gets "_2", "_3", ... after the time.
//
// A write into the unit starts only after its backup was written whole: the
// image is read word by word, the file is written atomically and read back.
// Afterwards the unit's folder keeps the newest BACKUP_COUNT backups; older
// ones are removed, oldest first. Files in the folder that are not named as
// backups are never touched.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class UnitSession;

// A backup could not be made; the reason follows.
inline constexpr const char* kBackupFailed =
    "Резервная копия калибровок блока не записана, запись в блок не начата:\r\n%s";

struct BackupEntry {
  std::string unit;    // the unit's folder name, "NAME_SERIAL"
  std::string serial;  // SERIAL of the folder name
  std::string time;    // "YYYY-MM-DD HH:MM:SS", with " (2)" for a second one in that second
  std::string path;    // full path of the file
};

// DATA/qdm-config/backups/ (ending in '/').
std::string BackupRoot();

// "NAME_SERIAL" of the unit's 24-character identity text (UTF-8, name in the
// first 19 Windows-1251 characters, serial number in the last 5).
std::string BackupUnitFolder(const std::string& identity);

// The backups under `root`, unit by unit in name order, newest first within a
// unit. `serial` non-empty: only units whose serial number (or whole folder
// name) equals it.
std::vector<BackupEntry> ListBackups(const std::string& root, const std::string& serial = "");

// Removes all but the newest `keep` backups of one unit's folder, oldest
// first; returns the paths removed.
std::vector<std::string> PruneBackups(const std::string& unitFolder, int keep);

// Reads the image of the connected unit and writes it as a backup under
// `root` (BackupRoot() when empty), then prunes to ctx.options.BACKUP_COUNT.
// Returns the file's path. Throws EError kBackupFailed naming the reason when
// the image cannot be read or the file not written whole.
std::string WriteUnitBackup(UnitSession& ctx, const std::string& root = "");

}  // namespace qdm
