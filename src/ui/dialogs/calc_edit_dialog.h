// The dialog "Счетные величины": the user's calculated parameters of the
// loaded description, one line "caption=expression" each, and the edits to
// add, change and delete them. Every change takes effect at once in the
// parameter list (monitor/calculated_params.h does the work); the dialog only
// gathers the input and shows the refusals through the prompt.
//
// Use: TCalcEditDialog::EditCalculated(parent, ctx, prompt) shows it modally
// (the "Расчеты" button of the meter set dialog). With `ctx` null the edits
// are disabled ("Не назначен список параметров").
#pragma once

#include <QDialog>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qdm {
class IPrompt;
class TParamItem;
class UnitSession;
}  // namespace qdm

namespace qdm::ui {

class TCalcEditDialog : public QDialog {
  Q_OBJECT
 public:
  TCalcEditDialog(QWidget* parent, UnitSession* ctx, IPrompt& prompt);

  static void EditCalculated(QWidget* parent, UnitSession* ctx, IPrompt& prompt);

  // The parameter of the selected line, or null.
  TParamItem* Selected() const;

  QListWidget* CalcList;
  QLineEdit* NameEdit;
  QToolButton* GenNewName;
  QLineEdit* TextEdit;
  QLineEdit* ExprEdit;
  QToolButton* sbExprForm;
  QPushButton* sbAdd;
  QPushButton* sbMod;
  QPushButton* sbDel;
  QPushButton* CloseBtn;

 signals:
  // A calculated parameter was added, changed or deleted.
  void calculatedChanged();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FillList();
  void SelectLine();
  void UpdateButtons();
  // Trims the edits and runs the checks; the refusal goes to the prompt.
  bool Validate(const TParamItem* self, std::string& name, std::string& caption,
                std::string& expression);
  void Add();
  void Modify();
  void Delete();
  void OpenExpressionEditor();
  void ShowError(const std::exception& e);

  UnitSession* ctx_;
  IPrompt& prompt_;
};

}  // namespace qdm::ui
