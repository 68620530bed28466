// The main window: the program state (Context) and every view of it.
//
// The window owns the Context and plugs its own prompt, keyboard and shell view
// into it. The indicator side is three panels (meters, graphs, statistics;
// ui/monitor/*_panel.h) that own their widgets; the window holds them and
// forwards. Widgets carry the names the rest of the program finds them by
// (setObjectName) and are reachable as public members.
//
// Commands (app/commands.h): the window binds its buttons, menu items and tabs
// to commands by object name, and ApplyCommandStates copies the computed
// states onto them whenever the shell state changes. A button a bar gets later
// is bound at the next change. Keys go through the key table (app/key_table.h):
// the window sees them before its controls (ui/window_keys.h) and runs their
// commands through Run.
//
// Life cycle: the constructor builds the window and applies the disconnected
// state; the first show loads the options, fits the window to the screen and,
// when asked on the command line, connects; closing saves the options;
// destruction leaves file mode and the link.
//
// Grids: the headings of the design's fixed row 0 are the table's horizontal
// header, so design row r is table row r - 1.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "app/commands.h"
#include "app/key_table.h"
#include "app/context.h"
#include "ui/gauge_owner.h"

class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace qdm::ui {

class GuiKeyboard;
class ICalibFileChoice;
class TCalibFileActions;
class GuiPrompt;
class GuiShellView;
class TCommandBinding;
class TDiagWindows;
class THelpMenu;
class TServDataDialog;
class TGraphsPanel;
class TKeyPreview;
class TGuiParamViews;
class TMeterGrid;
class TMetersPanel;
class TPollTimer;
class TSettingsEditor;
class TStatisticsPanel;
class TValueEntry;

struct StartUp {
  std::string programDir;    // ends in '/'
  std::string userDataDir;   // the user's folder when programDir is not writable; empty: none
  std::string workDir;       // folder of file mode's scratch file; empty: the runtime folder
  std::string portOverride;  // --port: this device for every port number
  std::string deviceRoot;    // the device tree whose serial ports are offered; empty: none
  std::string optionsPath;   // the settings file
  bool connectAtStart = false;
};

class TVrlSysForm : public QMainWindow, public IGaugeOwner {
  Q_OBJECT
 public:
  explicit TVrlSysForm(const StartUp& start, QWidget* parent = nullptr);
  ~TVrlSysForm() override;

  Context& Ctx() { return ctx_; }
  bool ConnectAtStart() const { return start_.connectAtStart; }
  const StartUp& Start() const { return start_; }

  void ApplyShellState(const ShellState& state);
  // The computed command states onto every bound control.
  void ApplyCommandStates();
  // The window no larger than `screen`; the indicator side keeps its minimum width.
  void FitToScreen(const QSize& screen);
  // Font, column widths and row height of every grid of this window.
  void ApplyGridOptions();
  void RebuildGauges() override;
  QFont GridFontNow() const;
  // The grid button state with the drop-down list (settings grids) and the
  // polling timer `IndTimer`.
  TSettingsEditor& GridButtons() { return *gridButtons_; }
  TPollTimer& IndTimer() { return *indTimer_; }
  TMeterGrid& MeterGrid();
  TMetersPanel& Meters() { return *meters_; }
  TGraphsPanel& Graphs() { return *graphs_; }
  TStatisticsPanel& Statistics() { return *statistics_; }
  THelpMenu& Help() { return *help_; }
  // SaveBtn, LoadBtn and CloseBtn; tests give it their own file dialogs.
  TCalibFileActions& CalibFiles() { return *calibFiles_; }
  // The extra live-data windows and the window menu's items for them.
  TDiagWindows& DiagWindows() { return *diagWindows_; }

  // --- components ------------------------------------------------------------
  QWidget* ControlPanel;
  QLabel* VersionText;
  QLabel* StateText;
  QWidget* ConnectIndicator;
  QWidget* MainButtonPanel;
  QToolButton* ConnBtn;
  QToolButton* DiscBtn;
  QToolButton* SaveBtn;
  QToolButton* CloseBtn;
  QToolButton* ReReadBtn;
  QToolButton* PSearchBtn;
  QToolButton* SettingsBtn;
  QToolButton* WindowBtn;
  QToolButton* GraphsStopBtn;
  QToolButton* HelpBtn;
  QSplitter* Splitter1;
  QWidget* SettingPanel;
  QTabWidget* PageControl2;
  QTabWidget* SettingPageControl;
  QWidget* LogoPanel;
  QWidget* tsDiagnostics;
  QTabWidget* DiagPageControl;
  QWidget* IndicatorPanel;
  QTabWidget* PageControl1;
  // The panels' widgets, under the names the program finds them by.
  QWidget* MetersTab;
  QSplitter* Splitter2;
  QTableWidget* MetGrid;
  QScrollArea* GaugeBox;
  QWidget* GraphButtonPanel;  // the graph buttons and read-outs go here
  QTableWidget* StatGrid;
  QLabel* HelpLine;
  QMenu* HelpMenu;
  QMenu* WindowMenu;
  QMenu* LoadMenu;  // on LoadBtn's arrow: backups, comparing with a file
  QMenu* GraphActionsMenu;

  static constexpr int kIndicatorMinWidth = 365;
  static constexpr int kSettingMinWidth = 50;
  static constexpr int kSplitterWidth = 5;

 public slots:
  void CloseBtnClick();
  void SettingsBtnClick();
  void ConnBtnClick();
  void DiscBtnClick();
  void ReReadBtnClick();
  // `byProgram`: called by the program (a key), not by a click on the button.
  void GraphsStopBtnClick(bool byProgram = false);

 protected:
  void setVisible(bool visible) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildLayout();
  void BuildControlPanel();
  QWidget* BuildSettingPanel();
  QWidget* BuildIndicatorPanel();
  void BuildHelpMenu();
  // Where the keys go now, in the key table's terms.
  KeyContext KeyContextNow() const;
  // Runs a command of this window (`byKey`: a key, not a click).
  void Run(Command id, bool byKey);
  void FormShow();
  void LoadOptions();
  void SaveOptions();
  void SetSettingPanelWidth(int width);
  void ApplyPanelSizes();
  void PlaceLogoPanel();
  // The focus entered the settings or the indicator half: their widths follow.
  void PanelEntered(QWidget* old, QWidget* now);
  // Runs a user's command: its error in the message box, a silent abort silent.
  void RunCommand(const std::function<void()>& command);

  StartUp start_;
  Context ctx_;
  std::unique_ptr<GuiPrompt> prompt_;
  std::unique_ptr<GuiKeyboard> keyboard_;
  std::unique_ptr<GuiShellView> view_;
  // Settings grids, their value entry and the parameter views, then the
  // polling timer: created in this order, destroyed the other way round.
  std::unique_ptr<TValueEntry> valueEntry_;
  std::unique_ptr<TSettingsEditor> gridButtons_;
  std::unique_ptr<TGuiParamViews> paramViews_;
  std::unique_ptr<TPollTimer> indTimer_;
  TMetersPanel* meters_;
  TGraphsPanel* graphs_;
  TStatisticsPanel* statistics_;
  std::unique_ptr<TCommandBinding> binding_;
  std::unique_ptr<THelpMenu> help_;
  std::unique_ptr<TServDataDialog> servDialog_;
  std::unique_ptr<ICalibFileChoice> fileChoice_;
  std::unique_ptr<TCalibFileActions> calibFiles_;
  std::unique_ptr<TKeyPreview> keyPreview_;
  std::unique_ptr<TDiagWindows> diagWindows_;
  bool shown_ = false;
  // Panel sizes wait here until the splitters have their real size (first show).
  int settingWidth_ = 415;
  bool panelsPlaced_ = false;
};

}  // namespace qdm::ui
