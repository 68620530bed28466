/*
 * Implements the main window's behaviour. The constructor plugs the GUI prompt, keyboard, shell
 * view, dialogs, help menu, parameter views and poll timer into the Context, then applies the
 * disconnected state. Buttons, menu items and keys all reach Run, which dispatches each command,
 * mostly through RunCommand, so a thrown error becomes a message box and an EAbort stays silent.
 * Shell state changes come back through ApplyShellState, which repaints the status line and
 * recomputes every command state. The first setVisible loads the options and fits the window, the
 * first showEvent sizes the splitter, and closeEvent can refuse to close.
 */
#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QtGlobal>
#include <algorithm>
#include <iterator>

#include "app/key_table.h"
#include "app/program_facts.h"
#include "unit/file_mode.h"
#include "shell/options.h"
#include "shell/program_folders.h"
#include "unit/param_loader.h"
#include "description/param_views.h"
#include "unit/connection.h"
#include "link/serial_devices.h"
#include "ui/editing/panel_widths.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/value_entry.h"
#include "ui/widgets/grid_options.h"
#include "ui/command_binding.h"
#include "ui/editing/calib_file_actions.h"
#include "ui/dialogs/serv_data_form.h"
#include "ui/editing/param_search_form.h"
#include "calib/calib_transfer.h"
#include "ui/dialogs/backups_form.h"
#include "ui/dialogs/compare_form.h"
#include "ui/help_menu.h"
#include "ui/gui_prompt.h"
#include "ui/monitor/diag_windows.h"
#include "ui/monitor/display_sets.h"
#include "ui/monitor/graphs_stop.h"
#include "ui/gui_param_views.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/meters_panel.h"
#include "ui/monitor/poll_timer.h"
#include "ui/monitor/statistics_panel.h"
#include "ui/window_keys.h"
#include "ui/settings_form.h"
#include "ui/widgets/gauge_strip.h"
#include "util/atomic_file.h"
#include "util/errors.h"

namespace qdm::ui {

// binding_ must exist before BuildLayout, because BuildLayout installs this window as event filter
// and eventFilter calls binding_->Invalidate on any ChildAdded it sees. Everything after
// BuildLayout reads the widget members it sets.
TVrlSysForm::TVrlSysForm(const StartUp& start, QWidget* parent)
    : QMainWindow(parent), start_(start) {
  setObjectName("VrlSysForm");
  binding_ = std::make_unique<TCommandBinding>(
      *this, WindowKind::Main, [this](Command id, bool byKey) { Run(id, byKey); });
  BuildLayout();
  // The options are not loaded yet, so these are the Context's initial values. LoadOptions sets
  // row height and size again at the first show.
  for (QTableWidget* g : {MetGrid, StatGrid}) SetGridRowHeight(*g, ctx_.options.GRIDROWHEIGHT);
  resize(ctx_.options.WIDTH, ctx_.options.HEIGHT);

  prompt_ = std::make_unique<GuiPrompt>(this);
  keyboard_ = std::make_unique<GuiKeyboard>();
  view_ = std::make_unique<GuiShellView>([this](const ShellState& s) { ApplyShellState(s); },
                                         StateText);
  // The Context gets plain pointers only. The objects stay owned by this window's unique_ptr
  // members.
  ctx_.shell.prompt = prompt_.get();
  ctx_.shell.keyboard = keyboard_.get();
  ctx_.shell.view = view_.get();
  statistics_->Attach(ctx_);
  servDialog_ = std::make_unique<TServDataDialog>(this, *prompt_);
  ctx_.serviceDialog = servDialog_.get();
  fileChoice_ = std::make_unique<TQtFileChoice>(this);
  calibFiles_ = std::make_unique<TCalibFileActions>(ctx_, *fileChoice_);
  // The program folders and the work folder are set before the INI is opened and the help menu is
  // built from it.
  PlaceProgramFiles(ctx_.program, start_.programDir, start_.userDataDir);
  ctx_.file.workDir = start_.workDir;
  ctx_.unit.port.Config().overridePath = start_.portOverride;
  ctx_.unit.port.Config().deviceRoot = start_.deviceRoot;

  OpenProgramIni(ctx_.program);  // its file name kept even when missing
  // THelpMenu fills the HelpMenu that BuildControlPanel created empty. BuildHelpMenu then
  // invalidates the binding so the new items are bound.
  help_ = std::make_unique<THelpMenu>(*HelpMenu, *this, ctx_.program, *prompt_);
  BuildHelpMenu();

  // The grid button state, the views the description is shown in, and the
  // polling timer.
  valueEntry_ = std::make_unique<TValueEntry>(ctx_);
  gridButtons_ = std::make_unique<TSettingsEditor>(*valueEntry_);
  TViewTargets targets;
  targets.settingPanel = SettingPanel;
  targets.settingPages = SettingPageControl;
  targets.logoPanel = LogoPanel;
  targets.diagPages = DiagPageControl;
  targets.metGrid = &meters_->Grid();
  targets.gaugeBox = &meters_->Strip();
  // The targets are callbacks that capture this. They stay valid because paramViews_, which holds
  // them, is owned by this window.
  targets.buildGauges = [this] { BuildGauges(meters_->Strip(), ctx_); };
  targets.showDiagnostics = [this](bool visible) {
    // The diagnostics tab's index is looked up on each call instead of being assumed.
    PageControl2->setTabVisible(PageControl2->indexOf(tsDiagnostics), visible);
  };
  targets.gridLook = [this] {
    return TGridLook{MetGrid->font(), MetGrid->palette().color(QPalette::Text),
                     ctx_.options.VALCOLWIDTH, ctx_.options.GRIDROWHEIGHT};
  };
  paramViews_ = std::make_unique<TGuiParamViews>(*gridButtons_, std::move(targets));
  ctx_.views = paramViews_.get();
  indTimer_ = std::make_unique<TPollTimer>(ctx_);
  ctx_.pollTimer = indTimer_.get();
  graphs_->SetContext(ctx_);
  // A change of graph area changes which graph commands are enabled, so the states are recomputed.
  connect(graphs_, &TGraphsPanel::AreaChanged, this, &TVrlSysForm::ApplyCommandStates);

  // PanelEntered sees every focus change in the application. The destructor disconnects it before
  // the widgets are torn down.
  connect(qApp, &QApplication::focusChanged, this, &TVrlSysForm::PanelEntered);
  // Keys are checked against the key context and the states last applied to the controls, and run
  // through Run with byKey true.
  keyPreview_ = std::make_unique<TKeyPreview>(
      *this, TKeyPreview::Hooks{[this] { return KeyContextNow(); },
                                [this]() -> const CommandStates& { return binding_->Applied(); },
                                [this](Command id) { Run(id, true); }});
  // The set dialogs of the meters grid and the gauge strip.
  connect(meters_, &TMetersPanel::MeterSetRequested, this,
          [this] { RunCommand([this] { ChooseMeters(this, ctx_, MeterGrid(), *ctx_.shell.prompt); }); });
  connect(meters_, &TMetersPanel::GaugeSetRequested, this, [this] {
    RunCommand([this] { ChooseGauges(this, ctx_, meters_->Strip(), SetOwner::MainWindow); });
  });
  // The extra live-data windows get the window menu and the new-window button, which is found by
  // object name among the tool bar buttons.
  diagWindows_ = std::make_unique<TDiagWindows>(TLiveWindowsHost{
      this, &ctx_, WindowMenu, MainButtonPanel->findChild<QToolButton*>("NewDiagWindow"),
      [this](Command id, bool byKey) { Run(id, byKey); }});

  // The initial state is no diagnostics tab, no file and no link. It is applied last, once
  // binding_, graphs_ and diagWindows_ all exist for ApplyCommandStates.
  ctx_.shell.state.diagnosticsVisible = false;
  SetFileOpen(ctx_, false);
  Connect(ctx_, false);  // the disconnected state
  UpdateButtons(ctx_);
}

TVrlSysForm::~TVrlSysForm() {
  // The closing flag is set first so that code reacting to the teardown below can tell.
  ctx_.display.closing = true;
  diagWindows_.reset();  // they live on this window's program state
  // Tearing the widgets down moves the focus; this is no main window by then.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  SetFileOpen(ctx_, false);
  try {
    // A destructor must not throw, so errors here are swallowed. CloseComPort then runs whatever
    // Connect did.
    Connect(ctx_, false);  // closes the port
  } catch (...) {
    // Nothing can be shown any more; the port is closed below in any case.
  }
  ctx_.unit.port.CloseComPort();
  // Polling stops before the parameters are cleared.
  indTimer_->SetEnabled(false);
  // The pages go while the grid button state they use still exists.
  try {
    ClearParams(ctx_, false);
  } catch (...) {
  }
}

TMeterGrid& TVrlSysForm::MeterGrid() { return meters_->Grid(); }

// diagWindows_ is checked because shell state changes can arrive before the constructor creates it
// and after the destructor resets it.
void TVrlSysForm::ApplyCommandStates() {
  binding_->Apply(ComputeCommandStates(ProgramStateOf(ctx_), graphs_->AreaState()));
  if (diagWindows_) diagWindows_->ApplyCommandStates();
}

void TVrlSysForm::Run(Command id, bool byKey) {
  switch (id) {
    case Command::Connect:
      ConnBtnClick();
      break;
    case Command::Disconnect:
      DiscBtnClick();
      break;
    case Command::CloseFile:
      CloseBtnClick();
      break;
    case Command::LoadSettings:
      RunCommand([this] { calibFiles_->LoadBtnClick(); });
      break;
    case Command::SaveSettings:
      RunCommand([this] { calibFiles_->SaveBtnClick(); });
      break;
    case Command::ReRead:
      ReReadBtnClick();
      break;
    case Command::Options:
      SettingsBtnClick();
      break;
    case Command::GraphsStop:
      GraphsStopBtnClick(byKey);
      break;
    case Command::ParamSearch:
      RunCommand([this] { RunParamSearch(this, ctx_, *prompt_); });
      break;
    case Command::ProgramHelp:
      // Not run through RunCommand: a false result is reported here with the guide's file name.
      if (!help_->Open(kProgramHelpItemName))
        prompt_->ShowMessage(std::string(kHelpNotOpened) + kProgramHelpFile, MessageKind::Error);
      break;
    case Command::AddHelp:
      // The binding is invalidated even when Add threw or was cancelled, so any help items already
      // added get bound at the recompute.
      RunCommand([this] { help_->Add(); });
      binding_->Invalidate();
      ApplyCommandStates();
      break;
    case Command::MakeStat:
    case Command::LoadStat:
    case Command::SaveStat:
    case Command::DeleteStat:
    case Command::ClearStat:
    case Command::PauseStat:
    case Command::SaveStatFile:
    case Command::LoadStatFile:
      // Statistics commands change what can be done next, so the states are recomputed afterwards.
      statistics_->Run(id, byKey);
      ApplyCommandStates();
      break;
    case Command::ShowSettingsTab:
    case Command::ShowDiagnosticsTab:
    case Command::ShowMetersTab:
    case Command::ShowGraphsTab:
    case Command::ShowStatisticsTab:
      ShowTabByKey(*this, id);
      break;
    case Command::NewDataWindow:
      diagWindows_->NewDiagWindowClick();
      break;
    case Command::NextWindow:
      diagWindows_->ShowNextWindow(kMainWindowNumber);
      break;
    case Command::ShowBackups:
      ShowBackupsWindow(this, *prompt_, [this](const std::string& path) {
        // Runs inside the backups window's callback, so capturing path by reference is enough.
        RunCommand([&] { LoadCalibrationFile(ctx_, path); });
        ApplyCommandStates();
      });
      break;
    case Command::CompareFile:
      RunCommand([this] { CompareWithFile(this, ctx_, *prompt_); });
      ApplyCommandStates();
      break;
    case Command::ShowMainWindow:
      if (isMinimized()) showNormal();
      raise();
      activateWindow();
      break;
    case Command::ClearGraphs:
      graphs_->Run(id);
      break;
    default:  // commands whose handlers other windows or later code bring
      // Only graph-area commands reach the graphs panel. Any other unhandled command is ignored.
      if (InfoOf(id).scope == CommandScope::GraphArea) graphs_->Run(id);
      break;
  }
}

// Exceptions that are neither EAbort nor derived from std::exception are not caught here and
// propagate to the caller.
void TVrlSysForm::RunCommand(const std::function<void()>& command) {
  try {
    command();
  } catch (const EAbort&) {
    // The user cancelled: nothing to say.
  } catch (const std::exception& e) {
    ctx_.shell.prompt->ShowMessage(e.what(), MessageKind::Error);
  }
}

void TVrlSysForm::ConnBtnClick() {
  // If releasing the file throws or is cancelled, fileReleased stays false and no connection is
  // tried.
  bool fileReleased = false;  // connecting closes an open file
  RunCommand([this, &fileReleased] { fileReleased = calibFiles_->ReleaseEditedFile(); });
  if (!fileReleased) return;
  RunCommand([this] { Connect(ctx_, true); });
  // The settings tab is selected only when the link actually came up.
  if (ctx_.unit.connected) PageControl2->setCurrentIndex(0);
}

void TVrlSysForm::DiscBtnClick() {
  RunCommand([this] { Connect(ctx_, false); });
}

void TVrlSysForm::ReReadBtnClick() {
  RunCommand([this] { ReadCalibrations(ctx_); });
}

void TVrlSysForm::GraphsStopBtnClick(bool byProgram) {
  ui::GraphsStopBtnClick(ctx_.display.graphsStopCount, *GraphsStopBtn, byProgram);
  ApplyCommandStates();
}

// Only a crossing into a panel counts: focus moving inside the settings half gives settings =
// false. For example, a move from MetGrid to a settings grid gives settings = true and indicators
// = false. A negative width means no change.
void TVrlSysForm::PanelEntered(QWidget* old, QWidget* now) {
  auto inside = [](const QWidget* panel, const QWidget* w) {
    return w != nullptr && (w == panel || panel->isAncestorOf(w));
  };
  const bool settings = inside(SettingPanel, now) && !inside(SettingPanel, old);
  const bool indicators = inside(IndicatorPanel, now) && !inside(IndicatorPanel, old);
  if (!settings && !indicators) return;
  const int width = SettingPanelWidthOnEnter(settings, ctx_.shell.keyboard->Current().ctrl,
                                             SettingPanel->width(), kSettingMinWidth,
                                             centralWidget()->width());
  if (width >= 0) SetSettingPanelWidth(width);
}

KeyContext TVrlSysForm::KeyContextNow() const {
  KeyContext context;
  context.focus = FocusOf(focusWidget(), graphs_->Box(), StatGrid, MetGrid);
  // currentIndex is -1 when there is no current tab. It is clamped to 0 before the cast.
  context.tab = static_cast<IndicatorTab>(std::max(0, PageControl1->currentIndex()));
  context.fileOpen = ctx_.file.open;
  return context;
}

void TVrlSysForm::ApplyShellState(const ShellState& s) {
  QPalette lamp = ConnectIndicator->palette();
  const QColor color = ColorFromBgr(s.lamp);
  // The palette is set only when the lamp's colour actually changes, which avoids a palette change
  // and repaint on every state update.
  if (lamp.color(QPalette::Window) != color) {
    lamp.setColor(QPalette::Window, color);
    ConnectIndicator->setPalette(lamp);
  }
  StateText->setText(QString::fromStdString(s.stateText));
  VersionText->setText(QString::fromStdString(s.versionText));
  VersionText->setToolTip(QString::fromStdString(s.versionHint));
  setWindowTitle(QString::fromStdString(s.caption));

  ApplyCommandStates();
}

void TVrlSysForm::setVisible(bool visible) {
  // FormShow runs once, before Qt makes the window visible, so options and size are in place for
  // the first paint. shown_ keeps a later hide and show from reloading them.
  if (visible && !shown_) {
    shown_ = true;
    FormShow();
  }
  QMainWindow::setVisible(visible);
}

void TVrlSysForm::FormShow() {
  ctx_.options.STATEMODECOUNT = 1;
  LoadOptions();
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    FitToScreen(screen->availableVirtualSize());
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  indTimer_->SetInterval(static_cast<unsigned>(ctx_.options.TIMER));
  PageControl1->setCurrentIndex(0);
  PageControl2->setCurrentIndex(0);
  // The connection runs once the window is up, like a press of ConnBtn.
  if (start_.connectAtStart) QMetaObject::invokeMethod(ConnBtn, "click", Qt::QueuedConnection);
}

void TVrlSysForm::LoadOptions() {
  // This replaces the whole options struct with what the settings file gives.
  ctx_.options = qdm::LoadOptions(start_.optionsPath);
  const Options& o = ctx_.options;
  const QColor color = GridTextColor(o);
  const std::pair<QTableWidget*, QFont> grids[] = {{MetGrid, meters_->DesignFont()},
                                                   {StatGrid, statistics_->DesignFont()}};
  for (const auto& [grid, design] : grids) {
    grid->setFont(GridFont(o, design));
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, color);
    grid->setPalette(p);
    SetGridRowHeight(*grid, o.GRIDROWHEIGHT);
  }
  resize(o.WIDTH, o.HEIGHT);
  SetSettingPanelWidth(o.PARAM_WIDTH);
  meters_->SetGaugesHeight(o.GAUGES_HEIGHT);
  // On the first show this only stores the width: the splitter is not visible yet, and showEvent
  // applies it.
  ApplyPanelSizes();
}

void TVrlSysForm::SetSettingPanelWidth(int width) {
  settingWidth_ = width;
  ApplyPanelSizes();
}

void TVrlSysForm::ApplyPanelSizes() {
  // Example: a splitter 1000 wide gives across = 995 and an upper bound of 995 - 365 = 630, so 415
  // stays and the sizes are {415, 580}. At 400 wide, across = 395 and the bound max(50, 30) = 50,
  // so left = 50. The max keeps clamp's upper bound at or above its lower bound.
  if (!Splitter1->isVisible()) return;  // before the first show the splitters have no size yet
  // The splitters keep their children's minimum sizes, whatever is asked.
  const int across = Splitter1->width() - kSplitterWidth;
  const int left = std::clamp(settingWidth_, kSettingMinWidth,
                              std::max(kSettingMinWidth, across - kIndicatorMinWidth));
  Splitter1->setSizes({left, across - left});
  meters_->ApplySizes();
}

void TVrlSysForm::FitToScreen(const QSize& screen) {
  // Example: a window 1000 wide on an 800-wide screen. The settings side first drops to 50 so the
  // window can shrink, the window becomes 800, and the settings side gets 800 - 365 - 5 = 430,
  // leaving the indicator side its minimum.
  if (screen.width() < width()) {
    SetSettingPanelWidth(kSettingMinWidth);
    resize(screen.width(), height());
    SetSettingPanelWidth(width() - kIndicatorMinWidth - kSplitterWidth);
  }
  if (screen.height() < height()) resize(width(), screen.height());
}

void TVrlSysForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Spontaneous shows come from the window system, such as a restore from minimised. Only the
  // first show from the program places the panels, now that the splitter has its real width.
  if (event->spontaneous() || panelsPlaced_) return;
  panelsPlaced_ = true;
  ApplyPanelSizes();
  meters_->FitColumns();
}

void TVrlSysForm::closeEvent(QCloseEvent* event) {
  // An edited calibration file is not dropped unasked: Cancel, or a save
  // that fails, keeps the window open.
  bool fileReleased = false;
  RunCommand([this, &fileReleased] { fileReleased = calibFiles_->ReleaseEditedFile(); });
  if (!fileReleased) {
    event->ignore();
    return;
  }
  // Options are saved only once closing is certain. A refused close saves nothing.
  SaveOptions();
  diagWindows_->CloseAll();
  QMainWindow::closeEvent(event);
}

void TVrlSysForm::SaveOptions() {
  Options& o = ctx_.options;
  o.WIDTH = width();
  o.HEIGHT = height();
  o.PARAM_WIDTH = SettingPanel->width();
  o.GAUGES_HEIGHT = GaugeBox->height();
  o.TIMER = static_cast<int32_t>(indTimer_->Interval());
  StoreGridFont(*MetGrid, o);
  std::string error;
  // A failed save is only logged, and the window still closes.
  if (!qdm::SaveOptions(o, start_.optionsPath, &error))
    qWarning("options not saved: %s", error.c_str());
}

QFont TVrlSysForm::GridFontNow() const {
  return MetGrid->font();
}

void TVrlSysForm::ApplyGridOptions() {
  ui::ApplyGridOptions(*this, ctx_.options, MetGrid->font(),
                       MetGrid->palette().color(QPalette::Text));
}

void TVrlSysForm::RebuildGauges() { ArrangeGauges(meters_->Strip(), ctx_); }

void TVrlSysForm::CloseBtnClick() {
  RunCommand([this] { calibFiles_->CloseBtnClick(); });
}

void TVrlSysForm::SettingsBtnClick() {
  TSettingsForm dialog(this);
  dialog.Fill(ctx_.options, ctx_.unit.connected, MetGrid->font(),
              MetGrid->palette().color(QPalette::Text));
  // Serial devices are offered only when a device tree was given at start.
  if (const std::string& root = ctx_.unit.port.Config().deviceRoot; !root.empty())
    dialog.OfferDevices(ListSerialDevices(root));
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.TakeBack(ctx_.options, ctx_.unit.connected);
  indTimer_->SetInterval(static_cast<unsigned>(ctx_.options.TIMER));
  ui::ApplyGridOptions(*this, ctx_.options, dialog.DialogFont(), dialog.FontColor());
  // Each visible top-level window that owns gauges rebuilds them, this one included. Hidden ones
  // keep their old gauges.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* owner = dynamic_cast<IGaugeOwner*>(w);
    if (owner && w->isVisible()) owner->RebuildGauges();
  }
}

bool TVrlSysForm::eventFilter(QObject* watched, QEvent* event) {
  // The filter is installed on VersionText, SettingPageControl and the button bars. The gesture is
  // consumed, and every other event goes on to the base class.
  if (watched == VersionText && event->type() == QEvent::MouseButtonDblClick) {
    // The hidden gesture: a right double click with Ctrl, Shift and Alt held.
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const Qt::KeyboardModifiers all = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;
    if (mouse->button() == Qt::RightButton && (mouse->modifiers() & all) == all) {
      RunCommand([this] { ServiceDataGesture(ctx_); });
      return true;
    }
  }
  if (event->type() == QEvent::Resize && watched == SettingPageControl) PlaceLogoPanel();
  // The binding is only invalidated here. The new button is bound at the next ApplyCommandStates.
  if (event->type() == QEvent::ChildAdded) binding_->Invalidate();  // a bar got a button
  return QMainWindow::eventFilter(watched, event);
}

void TVrlSysForm::PlaceLogoPanel() {
  // LogoPanel and SettingPageControl share the parent tsSettings, so this geometry is in the same
  // coordinates. The height is never negative, and raise keeps the panel above the tabs.
  QRect r = SettingPageControl->geometry();
  r.setHeight(std::max(0, r.height() - 50));
  LogoPanel->setGeometry(r);
  LogoPanel->raise();
}

}  // namespace qdm::ui
