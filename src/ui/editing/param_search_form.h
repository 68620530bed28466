// The parameter search "Поиск параметра": a text field, the list of matching
// parameters "[class.group]-caption" and OK/Cancel. The list is rebuilt 500 ms
// after the last keystroke (Timer1), so fast typing rebuilds it once. The
// matching, sorting and the OK rule are the core's (editing/param_search.h).
//
// How the window uses it:
//   - RunParamSearch (PSearchBtn, F7, Ctrl+F): the dialog over the settings and
//     diagnostics parameters, then BringRowToFront on the chosen parameter's
//     grid row; a parameter shown in no grid row is reported.
//   - TParamSearchForm::Choose: the dialog alone, for a caller that wants the
//     chosen parameter (the expression editor inserts its name).
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>
#include <vector>

#include "editing/param_search.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;

namespace qdm {
class IPrompt;
class ParamList;
class UnitSession;
}  // namespace qdm

namespace qdm::ui {

inline constexpr int kSearchDelayMs = 500;

class TParamSearchForm : public QDialog {
  Q_OBJECT
 public:
  // `classes`: the parameter classes searched; `caption` replaces the window
  // caption when not empty. Refusals of OK are shown through `prompt`.
  TParamSearchForm(QWidget* parent, const ParamList& params, std::vector<uint8_t> classes,
                   IPrompt& prompt, const QString& caption = {});

  // The dialog shown modally; the index of the chosen parameter in `params`,
  // nothing when cancelled.
  static std::optional<size_t> Choose(QWidget* parent, const ParamList& params,
                                      std::vector<uint8_t> classes, IPrompt& prompt,
                                      const QString& caption = {});

  // After OK: the chosen parameter's index in the list.
  std::optional<size_t> ChosenIndex() const { return chosen_; }
  // How many times the list was rebuilt since the dialog was made.
  int RebuildCount() const { return rebuilds_; }
  // The index in the parameter list of each line of SearchBox, in order.
  const std::vector<SearchCandidate>& Listed() const { return listed_; }

  QLineEdit* SearchEdit;
  QListWidget* SearchBox;
  QPushButton* OkBtn;
  QPushButton* CancelBtn;
  QTimer* Timer1;

 signals:
  // OK was accepted for the parameter with this index in the list.
  void parameterChosen(int index);

 public slots:
  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Filter();

  const ParamList& params_;
  std::vector<uint8_t> classes_;
  IPrompt& prompt_;
  std::vector<SearchCandidate> candidates_;
  std::vector<SearchCandidate> listed_;
  std::optional<size_t> chosen_;
  int rebuilds_ = 0;
};

// Selects `entry`'s row in its grid, makes the grid's tab page and every
// enclosing tab page the current one, and focuses the grid. False when the
// entry's control is not a settings or diagnostics grid widget.
bool BringRowToFront(const TParamDispItem& entry);

// The main window's search: the dialog over the settings and diagnostics
// parameters of `ctx`, then the chosen row brought to the front. "Ошибка поиска
// параметра" through `prompt` when the parameter is in no grid row. True when
// a row was brought to the front.
bool RunParamSearch(QWidget* parent, UnitSession& ctx, IPrompt& prompt);

}  // namespace qdm::ui
