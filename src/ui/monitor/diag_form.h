// TDiagForm: an extra live-data window ("Динамические данные_<n>"), 633 x 460,
// centred on the desktop. Its own graph box and button bar (a TGraphsPanel:
// `IndBox` and the graph buttons) over its own gauge strip `GaugeBox` under a
// splitter, and the button `WindowBtn` that opens the main window's window
// menu. Its graphs and gauges are fed by the main window's polling tick
// through the display entries pointing at them; the window has no timer.
//
// Keys: the window sees every key before its controls (an application event
// filter for the key presses bound for this window) and looks it up in the
// live-data rows of the key table (app/key_table.h); a key that a row matches
// is consumed even when its command is disabled. The graph commands act on
// this window's graph box; the program's commands (help, search, clearing and
// stopping the charts, the main window's tabs) are the main window's; F10
// brings up the next window.
//
// Closing: the window gives back its number and menu item and takes every
// display entry pointing at one of its controls (gauge strip, charts) out of
// the parameters, so no tick refers to it again; then it is freed.
#pragma once

#include <QWidget>
#include <memory>

#include "app/commands.h"
#include "ui/gauge_owner.h"

class QScrollArea;
class QSplitter;
class QToolButton;

namespace qdm::ui {

class TCommandBinding;
class TDiagWindows;
class TGaugeStrip;
class TGraphsPanel;

class TDiagForm : public QWidget, public IGaugeOwner {
  Q_OBJECT
 public:
  static constexpr int kWidth = 633;
  static constexpr int kHeight = 460;

  TDiagForm(TDiagWindows& windows, int number);
  ~TDiagForm() override;

  int Number() const { return number_; }
  // The window was closed (and waits to be freed).
  bool Closed() const { return closed_; }
  TGraphsPanel& Graphs() { return *graphs_; }
  TGaugeStrip& Strip() { return *GaugeBox; }

  // The gauge height option changed: the gauges are laid out again.
  void RebuildGauges() override;
  // The buttons from the program's state and this window's charts.
  void ApplyCommandStates();
  // Every display entry pointing at one of this window's controls goes.
  void ReleaseDisplays();
  // Runs a command of this window (`byKey`: a key, not a click).
  void Run(Command id, bool byKey);

  // --- components ------------------------------------------------------------
  QSplitter* Splitter;
  QScrollArea* IndBox;
  TGaugeStrip* GaugeBox;
  QToolButton* WindowBtn;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void BuildLayout();
  void GaugeBoxDblClick();
  // The strip as high as its gauges ask, within the splitter's limit.
  void ApplyStripHeight();
  bool KeyDown(const class QKeyEvent& event);

  TDiagWindows& windows_;
  int number_;
  bool closed_ = false;
  bool placed_ = false;
  TGraphsPanel* graphs_;
  std::unique_ptr<TCommandBinding> binding_;
};

}  // namespace qdm::ui
