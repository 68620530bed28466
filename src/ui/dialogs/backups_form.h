// The window "Резервные копии": the backups of units' calibration images that
// loads and service data writes left (calib/backup_store.h), one row per file
// with its unit, date and file, newest first within a unit; "Восстановить"
// loads the chosen one into the unit after a question.
//
// The loading itself is the window's: `restore` runs it (as the Load button
// would run a file), so the checks, the backup of what the unit holds now and
// the read-back all come with it.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "calib/backup_store.h"

class QPushButton;
class QTableWidget;

namespace qdm {
class IPrompt;
}

namespace qdm::ui {

// The question before a restore: the unit's folder, the time of the backup.
inline constexpr const char* kRestoreQuestion =
    "Загрузить в блок резервную копию калибровок\r\n%s от %s?";

class TBackupsForm : public QDialog {
 public:
  // `root`: the backups folder (BackupRoot() when empty); `serial`: only that
  // unit's backups when not empty.
  TBackupsForm(QWidget* parent, IPrompt& prompt, std::function<void(const std::string&)> restore,
               const std::string& root = "", const std::string& serial = "");

  // Lists the folder again.
  void Reload();
  const std::vector<BackupEntry>& Entries() const { return entries_; }

  QTableWidget* BackupGrid;
  QPushButton* RestoreBtn;
  QPushButton* CloseBtn;

 private:
  void Restore();
  void UpdateButtons();

  IPrompt& prompt_;
  std::function<void(const std::string&)> restore_;
  std::string root_;
  std::string serial_;
  std::vector<BackupEntry> entries_;
};

// Shows the window modally over `parent` with every unit's backups.
void ShowBackupsWindow(QWidget* parent, IPrompt& prompt,
                       std::function<void(const std::string&)> restore);

}  // namespace qdm::ui
