// The expression editor "Редактирование выражения": the expression's text
// field, the list of function templates with their help, a keypad, the
// parameter inserter and the syntax check. Shared by the calculated
// parameters, the graph conditions and the state expressions.
//
// Use: TCalcExprForm::EditExpression(parent, setup, text) shows it modally over
// `text` and, on OK (the syntax check passed), gives back the normalised text.
// The insertion and wrapping rule, the templates and the normalisation are the
// core's (expr/expr_editing.h).
#pragma once

#include <QDialog>
#include <QString>
#include <string>
#include <vector>

#include "expr/expr_editing.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace qdm {
class IPrompt;
class ParamList;
class TExpressionParser;
}  // namespace qdm

namespace qdm::ui {

struct ExprEditorSetup {
  QString caption;                      // empty: "Редактирование выражения"
  TExpressionParser* parser = nullptr;  // the syntax check; none: every text passes
  char decimalSeparator = '.';
  const ParamList* params = nullptr;  // "Вставить Параметр"; none: the button is off
  IPrompt* prompt = nullptr;          // messages (required)
};

class TCalcExprForm : public QDialog {
  Q_OBJECT
 public:
  TCalcExprForm(QWidget* parent, const ExprEditorSetup& setup);

  // Shows the editor over `text`; true on OK with the checked text in `text`.
  static bool EditExpression(QWidget* parent, const ExprEditorSetup& setup, std::string& text);

  // Inserts `piece` at the caret of ExprEdit by the editor's rule.
  void InsertText(const std::string& piece);
  // "Проверить": normalises the text in place and checks it; true when it is
  // sound. Shows the message either way.
  bool CheckExpression();

  QLineEdit* ExprEdit;
  QComboBox* FunctionsCombo;
  QLabel* HelpLabel;
  QPushButton* InsertFunctionBtn;  // "Вставить формулу"
  QPushButton* InsertParamBtn;     // "Вставить Параметр"
  QPushButton* CheckBtn;           // "Проверить"
  std::vector<QPushButton*> Keypad;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 public slots:
  void accept() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Normalises ExprEdit and runs the syntax check; the parser's message on
  // failure, empty on success.
  std::string NormaliseAndCheck();
  void InsertParameter();
  void ShowTemplateHelp();

  ExprEditorSetup setup_;
  std::vector<ExprTemplate> templates_;
  // The selection of ExprEdit when it last lost the focus (a line edit drops
  // its selection then), so a button can still wrap it. UTF-16 positions.
  int keptStart_ = 0;
  int keptLength_ = 0;
};

}  // namespace qdm::ui
