// The value pick dialog: choose one text from a list, or type a new one.
//
// PickName runs the whole exchange: the dialog is shown modally as often as
// needed (an empty text, or a "No" to replacing an existing name, shows it
// again) and the answer is returned; any way out but OK is a cancel. The
// replace question goes through the prompt the caller hands in, so the
// question is answered the same way as every other question of the program.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;

namespace qdm {
class IPrompt;
}

namespace qdm::ui {

class TValDialog : public QDialog {
  Q_OBJECT
 public:
  TValDialog(QWidget* parent, const QString& caption, const QStringList& items, bool allowNew);

  // False when the user cancelled (the calling operation then ends silently).
  static bool PickName(QWidget* parent, IPrompt& prompt, const std::string& caption,
                       const std::vector<std::string>& items, bool allowNew, std::string& chosen);

  QListWidget* LabelsBox;
  QLineEdit* ValNameEdit;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void CopySelection();
  void AcceptIfNotEmpty();
};

}  // namespace qdm::ui
