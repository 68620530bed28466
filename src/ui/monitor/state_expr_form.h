// The statistics set dialog "Настройка статистики": the state expression
// (ExprEdit, with the expression editor behind SpeedButton1) and the list of
// logged parameters (ParamBox; each entry carries the parameter's index in the
// parameter list, several can be selected), filled through the parameter
// search "Выберите параметр" (SpeedButton4) and thinned by SpeedButton5, which
// removes every selected entry. The expression is not checked on OK: a faulty
// one simply never reaches the state.
//
// Use: Fill with the current set, exec(), and on OK read Draft().
#pragma once

#include <QDialog>
#include <functional>
#include <optional>
#include <string>

#include "monitor/statistics_set.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qdm {
class IPrompt;
class ParamList;
class TExpressionParser;
}  // namespace qdm

namespace qdm::ui {

inline constexpr const char* kStatSetCaption = "Настройка статистики";
inline constexpr const char* kChooseParamCaption = "Выберите параметр";

class TStateExprForm : public QDialog {
  Q_OBJECT
 public:
  // `parser` checks expressions in the editor (none: every text passes).
  TStateExprForm(QWidget* parent, const ParamList& params, IPrompt& prompt,
                 TExpressionParser* parser, char decimalSeparator);

  void Fill(const StatSetDraft& draft);
  // The list in its order and the expression text, trimmed.
  StatSetDraft Draft() const;

  // The expression editor on the trimmed expression text (SpeedButton1).
  void EditExpression();
  // The parameter search; a chosen parameter is appended (SpeedButton4).
  void AddParameter();
  // Removes every selected entry of ParamBox (SpeedButton5).
  void RemoveSelected();

  QLineEdit* ExprEdit;
  QToolButton* SpeedButton1;
  QListWidget* ParamBox;
  QPushButton* SpeedButton4;
  QPushButton* SpeedButton5;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 private:
  void Append(size_t param);

  const ParamList& params_;
  IPrompt& prompt_;
  TExpressionParser* parser_;
  char decimalSeparator_;
};

}  // namespace qdm::ui
