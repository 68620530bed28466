// TGraphDialog: the parameter choice dialog of the live displays ("Выбор
// графиков" for charts; "Настройка индикаторов" for a gauge strip,
// "Настройка измерителей" for the meters grid).
//
// The dialog is a view over the core parameter choice (monitor/param_choice.h),
// which decides which parameters are listed, which start checked and what
// confirming or cancelling does to the display entries of the target. The
// check list IndBox shows the lines; selecting a line gives its entry on the
// target, whose main colour, condition colour and condition are edited in the
// group " Опции линии " and stored at once. The button beside the condition
// opens the condition in the expression editor TCalcExprForm when the setup
// names the program's session, else in a plain text entry. "Расчеты" (shown
// only where the setup asks for it) opens "Счетные величины" (TCalcEditDialog)
// on that session, emits CalculationsRequested and rebuilds the list when both
// return, since calculated parameters may have come or gone.
// OK confirms; Cancel, Esc and the window's close button cancel.
#pragma once

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "description/param_item.h"
#include "monitor/param_choice.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QToolButton;

namespace qdm {
class IPrompt;
class ParamList;
class UnitSession;
}

namespace qdm::ui {

inline constexpr const char* kGraphDialogCaption = "Выбор графиков";
inline constexpr const char* kGaugeSetCaption = "Настройка индикаторов";
inline constexpr const char* kMeterSetCaption = "Настройка измерителей";
inline constexpr uint32_t kSetDialogBlue = 0xFF0000;  // red in the low byte

// The classes offered by default: live (meters) and calculated parameters.
std::vector<uint8_t> LiveKinds();

struct TGraphDialogSetup {
  QString caption = kGraphDialogCaption;
  uint32_t defaultColor = 0x00FF00;
  std::vector<uint8_t> kinds = LiveKinds();
  bool showTogether = false;  // "Отобразить вместе" shown, unchecked (new charts)
  bool calculations = false;  // "Расчеты" shown and enabled (the meters grid)
  // The program's session and prompt: "Расчеты" edits its calculated
  // parameters, the condition button opens the expression editor on its
  // evaluator. Without them neither dialog is opened.
  UnitSession* session = nullptr;
  IPrompt* prompt = nullptr;
};

class TGraphDialog : public QDialog {
  Q_OBJECT

 public:
  TGraphDialog(QWidget* parent, ParamList& params, TParamChoiceTarget target,
               TGraphDialogSetup setup = {});

  // Shows the dialog modally; true when confirmed. Either way the display
  // entries are left as the core choice says. A dialog is run once: make a
  // new one for the next choice.
  bool Run();
  bool ShowTogetherChecked() const;

  // The condition editor behind ExprBtn: edits `text` in place, false when
  // cancelled. The expression editor with a session, else EditCondition.
  using ConditionEditor = std::function<bool(QWidget* parent, std::string& text)>;
  void SetConditionEditor(ConditionEditor editor) { editor_ = std::move(editor); }
  // A plain text entry until the expression editor takes its place.
  static bool EditCondition(QWidget* parent, std::string& text);

  // The parameter list changed under the dialog: the lines again.
  void ReloadParams();

  const TParamChoice& Choice() const { return choice_; }

  QListWidget* IndBox;
  QPushButton* SelectAllBtn;
  QPushButton* InvertBtn;
  QPushButton* CalcBtn;
  QCheckBox* ShowTogether;
  QGroupBox* LineOptions;
  QComboBox* MainColor;
  QComboBox* CondColor;
  QLineEdit* Condition;
  QToolButton* ExprBtn;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;

 signals:
  void CalculationsRequested();

 public slots:
  void done(int result) override;

 private:
  void FillLines();
  void ShowSelected();
  void LineChosen(int row);
  void LineChecked(int row);
  void ColourChosen(QComboBox* box, bool main);
  void EditConditionClicked();

  TParamChoice choice_;
  ConditionEditor editor_ = &TGraphDialog::EditCondition;
  UnitSession* session_ = nullptr;
  IPrompt* prompt_ = nullptr;
  bool filling_ = false;
  bool finished_ = false;
};

// A colour of the program (red in the low byte) and back.
QColor ToQColor(uint32_t color);
uint32_t FromQColor(const QColor& color);

}  // namespace qdm::ui
