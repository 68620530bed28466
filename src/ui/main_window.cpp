#include "ui/main_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QFontDatabase>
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

#include "unit/file_mode.h"
#include "shell/options.h"
#include "unit/param_loader.h"
#include "description/param_views.h"
#include "unit/connection.h"
#include "ui/editing/panel_widths.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/value_entry.h"
#include "ui/widgets/grid_options.h"
#include "ui/gui_prompt.h"
#include "ui/monitor/graphs_stop.h"
#include "ui/gui_param_views.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/poll_timer.h"
#include "ui/settings_form.h"
#include "util/atomic_file.h"
#include "util/errors.h"

namespace qdm::ui {
namespace {

// The design fonts of the grids: the system's sans font, larger in the meters
// grid than in the statistics grid.
QFont DesignFont(int pointSize) {
  QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  f.setPointSize(pointSize);
  return f;
}

void SetEnabledByName(QWidget& root, const char* name, bool enabled) {
  if (auto* w = root.findChild<QWidget*>(name)) w->setEnabled(enabled);
}

}  // namespace

TVrlSysForm::TVrlSysForm(const StartUp& start, QWidget* parent)
    : QMainWindow(parent),
      start_(start),
      metGridDesignFont_(DesignFont(10)),
      statGridDesignFont_(DesignFont(8)) {
  setObjectName("VrlSysForm");
  BuildLayout();
  MetGrid->setFont(metGridDesignFont_);
  StatGrid->setFont(statGridDesignFont_);
  for (QTableWidget* g : {MetGrid, StatGrid}) SetGridRowHeight(*g, ctx_.options.GRIDROWHEIGHT);
  resize(ctx_.options.WIDTH, ctx_.options.HEIGHT);

  prompt_ = std::make_unique<GuiPrompt>(this);
  keyboard_ = std::make_unique<GuiKeyboard>();
  view_ = std::make_unique<GuiShellView>([this](const ShellState& s) { ApplyShellState(s); },
                                         StateText);
  ctx_.shell.prompt = prompt_.get();
  ctx_.shell.keyboard = keyboard_.get();
  ctx_.shell.view = view_.get();
  ctx_.program.dir = start_.programDir;
  ctx_.file.workDir = start_.workDir;
  ctx_.unit.port.Config().overridePath = start_.portOverride;

  ctx_.program.ini.LoadFromFile(ctx_.program.dir + "qdm_gph.ini", nullptr, kProgramIniLimit);
  ctx_.program.ini.SetFileName(ctx_.program.dir + "qdm_gph.ini");  // kept even when missing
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
  targets.metGrid = &MeterGrid();
  targets.showDiagnostics = [this](bool visible) {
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

  connect(CloseBtn, &QToolButton::clicked, this, &TVrlSysForm::CloseBtnClick);
  connect(SettingsBtn, &QToolButton::clicked, this, &TVrlSysForm::SettingsBtnClick);
  connect(ConnBtn, &QToolButton::clicked, this, &TVrlSysForm::ConnBtnClick);
  connect(DiscBtn, &QToolButton::clicked, this, &TVrlSysForm::DiscBtnClick);
  connect(ReReadBtn, &QToolButton::clicked, this, &TVrlSysForm::ReReadBtnClick);
  connect(GraphsStopBtn, &QToolButton::clicked, this, [this] { GraphsStopBtnClick(false); });
  connect(qApp, &QApplication::focusChanged, this, &TVrlSysForm::PanelEntered);

  ctx_.shell.state.diagnosticsVisible = false;
  SetFileOpen(ctx_, false);
  Connect(ctx_, false);  // the disconnected state
  UpdateButtons(ctx_);
}

TVrlSysForm::~TVrlSysForm() {
  ctx_.display.closing = true;
  // Tearing the widgets down moves the focus; this is no main window by then.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  SetFileOpen(ctx_, false);
  try {
    Connect(ctx_, false);  // closes the port
  } catch (...) {
    // Nothing can be shown any more; the port is closed below in any case.
  }
  ctx_.unit.port.CloseComPort();
  indTimer_->SetEnabled(false);
  // The pages go while the grid button state they use still exists.
  try {
    ClearParams(ctx_, false);
  } catch (...) {
  }
}

TMeterGrid& TVrlSysForm::MeterGrid() { return *static_cast<TMeterGrid*>(MetGrid); }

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
  RunCommand([this] { Connect(ctx_, true); });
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
}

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

void TVrlSysForm::keyPressEvent(QKeyEvent* event) {
  // The connection keys; the full key table comes with the keyboard commands.
  const int key = event->key();
  if ((key == Qt::Key_F8 || key == Qt::Key_Return || key == Qt::Key_Enter) &&
      event->modifiers() == Qt::NoModifier && !ctx_.file.open && ConnBtn->isEnabled()) {
    ConnBtn->click();
    return;
  }
  if (key == Qt::Key_F9 && DiscBtn->isEnabled()) {
    DiscBtn->click();
    return;
  }
  QMainWindow::keyPressEvent(event);
}

void TVrlSysForm::ApplyShellState(const ShellState& s) {
  QPalette lamp = ConnectIndicator->palette();
  const QColor color = ColorFromBgr(s.lamp);
  if (lamp.color(QPalette::Window) != color) {
    lamp.setColor(QPalette::Window, color);
    ConnectIndicator->setPalette(lamp);
  }
  StateText->setText(QString::fromStdString(s.stateText));
  VersionText->setText(QString::fromStdString(s.versionText));
  VersionText->setToolTip(QString::fromStdString(s.versionHint));
  setWindowTitle(QString::fromStdString(s.caption));

  ConnBtn->setEnabled(s.connEnabled);
  DiscBtn->setEnabled(s.discEnabled);
  LoadBtn->setEnabled(s.loadEnabled);
  SaveBtn->setEnabled(s.saveEnabled);
  CloseBtn->setEnabled(s.closeEnabled);
  ReReadBtn->setEnabled(s.reReadEnabled);
  PSearchBtn->setEnabled(s.pSearchEnabled);
  // Buttons of the graph and statistics bars, once they exist.
  SetEnabledByName(*this, "MakeGraphBtn", s.makeGraphEnabled);
  SetEnabledByName(*this, "LoadGraphsBtn", s.loadGraphsEnabled);
  SetEnabledByName(*this, "MakeStatBtn", s.makeStatEnabled);
  SetEnabledByName(*this, "LoadStatBtn", s.loadStatEnabled);
  PageControl2->setTabVisible(PageControl2->indexOf(tsDiagnostics), s.diagnosticsVisible);
}

void TVrlSysForm::setVisible(bool visible) {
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
  ctx_.options = qdm::LoadOptions(start_.optionsPath);
  const Options& o = ctx_.options;
  const QColor color = GridTextColor(o);
  const std::pair<QTableWidget*, QFont> grids[] = {{MetGrid, metGridDesignFont_},
                                                   {StatGrid, statGridDesignFont_}};
  for (const auto& [grid, design] : grids) {
    grid->setFont(GridFont(o, design));
    QPalette p = grid->palette();
    p.setColor(QPalette::Text, color);
    grid->setPalette(p);
    SetGridRowHeight(*grid, o.GRIDROWHEIGHT);
  }
  resize(o.WIDTH, o.HEIGHT);
  SetSettingPanelWidth(o.PARAM_WIDTH);
  gaugesHeight_ = std::max(0, o.GAUGES_HEIGHT);
  ApplyPanelSizes();
}

void TVrlSysForm::SetSettingPanelWidth(int width) {
  settingWidth_ = width;
  ApplyPanelSizes();
}

void TVrlSysForm::ApplyPanelSizes() {
  if (!Splitter1->isVisible()) return;  // before the first show the splitters have no size yet
  // The splitters keep their children's minimum sizes, whatever is asked.
  const int across = Splitter1->width() - kSplitterWidth;
  const int left = std::clamp(settingWidth_, kSettingMinWidth,
                              std::max(kSettingMinWidth, across - kIndicatorMinWidth));
  Splitter1->setSizes({left, across - left});
  const int down = Splitter2->height() - kSplitterWidth;
  const int gauges = std::clamp(gaugesHeight_, 0, std::max(0, down - MetGrid->minimumHeight()));
  Splitter2->setSizes({down - gauges, gauges});
}

void TVrlSysForm::FitToScreen(const QSize& screen) {
  if (screen.width() < width()) {
    SetSettingPanelWidth(kSettingMinWidth);
    resize(screen.width(), height());
    SetSettingPanelWidth(width() - kIndicatorMinWidth - kSplitterWidth);
  }
  if (screen.height() < height()) resize(width(), screen.height());
}

void TVrlSysForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous() || panelsPlaced_) return;
  panelsPlaced_ = true;
  ApplyPanelSizes();
  FitGridColumns(*MetGrid, ctx_.options.VALCOLWIDTH);
}

void TVrlSysForm::closeEvent(QCloseEvent* event) {
  SaveOptions();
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

void TVrlSysForm::RebuildGauges() {
  setUpdatesEnabled(false);
  ctx_.views->BuildGauges(ctx_.desc.params);
  setUpdatesEnabled(true);
}

void TVrlSysForm::CloseBtnClick() {
  if (!ctx_.file.open) return;
  SetFileOpen(ctx_, false);
  RunCommand([this] { ClearParams(ctx_, true); });
}

void TVrlSysForm::SettingsBtnClick() {
  TSettingsForm dialog(this);
  dialog.Fill(ctx_.options, ctx_.unit.connected, MetGrid->font(),
              MetGrid->palette().color(QPalette::Text));
  if (dialog.exec() != QDialog::Accepted) return;
  dialog.TakeBack(ctx_.options, ctx_.unit.connected);
  indTimer_->SetInterval(static_cast<unsigned>(ctx_.options.TIMER));
  ui::ApplyGridOptions(*this, ctx_.options, dialog.DialogFont(), dialog.FontColor());
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* owner = dynamic_cast<IGaugeOwner*>(w);
    if (owner && w->isVisible()) owner->RebuildGauges();
  }
}

bool TVrlSysForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == SettingPageControl) PlaceLogoPanel();
    if (watched == MetGrid->viewport()) FitGridColumns(*MetGrid, ctx_.options.VALCOLWIDTH);
  }
  return QMainWindow::eventFilter(watched, event);
}

void TVrlSysForm::PlaceLogoPanel() {
  QRect r = SettingPageControl->geometry();
  r.setHeight(std::max(0, r.height() - 50));
  LogoPanel->setGeometry(r);
  LogoPanel->raise();
}

}  // namespace qdm::ui
