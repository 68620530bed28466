// The window "Сравнить с файлом": the parameters whose values differ between
// the unit (or the open calibration file) and a ".qdm" file, one row each
// with a check box, name, caption, the value here and the value in the file;
// "Записать выбранные" writes the file's values of the checked rows through
// SetValue (app/image_merge.h: limits and messages as when typed, a backup
// first when the target is a unit). Refusals are shown together afterwards;
// the table is then compared anew.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "app/image_merge.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace qdm {
class IPrompt;
class UnitSession;
}  // namespace qdm

namespace qdm::ui {

class TCompareForm : public QDialog {
 public:
  // Reads and compares `path`; throws EError when it cannot be compared (a
  // missing or damaged file, another description).
  TCompareForm(QWidget* parent, UnitSession& ctx, IPrompt& prompt, std::string path);

  void Compare();
  // Writes the checked rows; the results, in the order written.
  std::vector<MergeResult> WriteChosen();
  const ImageDifference& Difference() const { return diff_; }

  QTableWidget* CompareGrid;
  QLabel* WordsLabel;  // words outside any parameter that differ
  QPushButton* WriteBtn;
  QPushButton* CloseBtn;

 private:
  UnitSession& ctx_;
  IPrompt& prompt_;
  std::string path_;
  ImageDifference diff_;
};

// Asks for nothing: compares with `path` and shows the window modally; a
// file that cannot be compared throws EError before anything is shown.
void ShowCompareWindow(QWidget* parent, UnitSession& ctx, IPrompt& prompt, const std::string& path);

// "Сравнить с файлом…": the file dialog (".qdm" files, in the folder of the
// calibration dialogs), then the window; cancelled: EAbort.
void CompareWithFile(QWidget* parent, UnitSession& ctx, IPrompt& prompt);

}  // namespace qdm::ui
