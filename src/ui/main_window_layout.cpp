// The widgets of the main window, outermost first. Sizes are the design's
// pixel values, taken 1:1 as logical pixels.
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/key_table.h"
#include "ui/command_binding.h"
#include "ui/logo_panel.h"
#include "ui/main_window.h"
#include "ui/help_menu.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/meters_panel.h"
#include "ui/monitor/statistics_panel.h"
#include "ui/widgets/widget_helpers.h"

namespace qdm::ui {
namespace {

// A status-line label: bold and in a sunken frame, always vertically centred whatever horizontal
// alignment the caller passes.
QLabel* PanelLabel(QWidget* parent, const char* name, Qt::Alignment align) {
  auto* l = Named(new QLabel(parent), name);
  l->setFont(Bold(l->font()));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  l->setMargin(2);
  return l;
}

// The main tool bar, left to right; the help button stands apart at the right.
struct ToolBarButton {
  Command id;
  QStyle::StandardPixmap icon;
};
// The order of this table is the button order. The HelpMenu entry must stay last, because
// BuildControlPanel inserts a stretch before it. WindowMenu's icon is never shown: the button gets
// an arrow instead.
constexpr ToolBarButton kToolBar[] = {
    {Command::Connect, QStyle::SP_MediaPlay},
    {Command::Disconnect, QStyle::SP_MediaStop},
    {Command::LoadSettings, QStyle::SP_DialogOpenButton},
    {Command::SaveSettings, QStyle::SP_DialogSaveButton},
    {Command::CloseFile, QStyle::SP_DialogCloseButton},
    {Command::ReRead, QStyle::SP_BrowserReload},
    {Command::ParamSearch, QStyle::SP_FileDialogContentsView},
    {Command::Options, QStyle::SP_FileDialogDetailedView},
    {Command::NewDataWindow, QStyle::SP_TitleBarMaxButton},
    {Command::WindowMenu, QStyle::SP_CustomBase},  // an arrow instead
    {Command::ClearGraphs, QStyle::SP_TrashIcon},
    {Command::GraphsStop, QStyle::SP_MediaPause},
    {Command::HelpMenu, QStyle::SP_MessageBoxQuestion},
};

}  // namespace

// ControlPanel is built without a parent and then reparented. In the vertical stack only Splitter1
// stretches, so the control panel and HelpLine keep their own heights.
void TVrlSysForm::BuildLayout() {
  auto* central = Named(new QWidget(this), "ClientArea");
  setCentralWidget(central);
  BuildControlPanel();
  ControlPanel->setParent(central);

  Splitter1 = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
  Splitter1->setHandleWidth(kSplitterWidth);
  // Neither half can be dragged to zero; each stops at its minimum width (50 and 365).
  Splitter1->setChildrenCollapsible(false);
  Splitter1->addWidget(BuildSettingPanel());
  Splitter1->addWidget(BuildIndicatorPanel());
  // Resizing the window resizes the indicator side only.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);

  HelpLine = Named(new QLabel(QString::fromStdString(HelpLineText(WindowKind::Main)), central),
                   "HelpLine");
  HelpLine->setFont(Bold(HelpLine->font()));
  HelpLine->setMargin(2);

  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ControlPanel);
  layout->addWidget(Splitter1, 1);
  layout->addWidget(HelpLine);
}

void TVrlSysForm::BuildControlPanel() {
  ControlPanel = Named(new QWidget, "ControlPanel");
  // The fixed height holds the 24-pixel Panel1 row and the button row below it, which takes the
  // rest.
  ControlPanel->setFixedHeight(62);

  auto* Panel1 = Named(new QWidget(ControlPanel), "Panel1");
  Panel1->setFixedHeight(24);
  VersionText = PanelLabel(Panel1, "VersionText", Qt::AlignLeft);
  // eventFilter watches this label for the right double click with Ctrl, Shift and Alt held.
  VersionText->installEventFilter(this);  // the service data gesture
  VersionText->setFixedWidth(474);
  StateText = PanelLabel(Panel1, "StateText", Qt::AlignHCenter);
  auto* lamp = Named(new QFrame(Panel1), "ConnectIndicator");
  lamp->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  lamp->setFixedWidth(29);
  lamp->setAutoFillBackground(true);
  ConnectIndicator = lamp;
  auto* row1 = new QHBoxLayout(Panel1);
  row1->setContentsMargins(0, 0, 0, 0);
  row1->setSpacing(1);
  row1->addWidget(VersionText);
  row1->addWidget(StateText, 1);
  row1->addWidget(ConnectIndicator);

  MainButtonPanel = Named(new QWidget(ControlPanel), "MainButtonPanel");
  auto* row2 = new QHBoxLayout(MainButtonPanel);
  row2->setContentsMargins(2, 2, 2, 2);
  row2->setSpacing(1);
  for (const ToolBarButton& b : kToolBar) {
    // The stretch pushes the help button to the right edge.
    if (b.id == Command::HelpMenu) row2->addStretch(1);
    row2->addWidget(CommandButton(MainButtonPanel, b.id, b.icon));
  }
  auto button = [this](Command id) {
    // Buttons are found by their command's object name. findChild gives null when none matches,
    // and WindowBtn and loadBtn are used without a check.
    return MainButtonPanel->findChild<QToolButton*>(InfoOf(id).objectName);
  };
  ConnBtn = button(Command::Connect);
  DiscBtn = button(Command::Disconnect);
  SaveBtn = button(Command::SaveSettings);
  CloseBtn = button(Command::CloseFile);
  ReReadBtn = button(Command::ReRead);
  PSearchBtn = button(Command::ParamSearch);
  SettingsBtn = button(Command::Options);
  WindowBtn = button(Command::WindowMenu);
  GraphsStopBtn = button(Command::GraphsStop);
  HelpBtn = button(Command::HelpMenu);
  WindowBtn->setIcon(QIcon());  // a narrow arrow; the design gives it no hint
  WindowBtn->setToolTip(QString());
  // No hint to show, but a screen reader still needs to say what it opens.
  WindowBtn->setAccessibleName(
      QString::fromStdString(AccessibleName(InfoOf(Command::WindowMenu))));
  WindowBtn->setArrowType(Qt::DownArrow);
  WindowBtn->setFixedSize(13, 34);
  // Both buttons open their menu on a press, and the style sheet hides the menu arrow Qt would
  // draw.
  for (QToolButton* popup : {WindowBtn, HelpBtn}) {
    popup->setPopupMode(QToolButton::InstantPopup);
    popup->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  }

  auto* rows = new QVBoxLayout(ControlPanel);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(Panel1);
  rows->addWidget(MainButtonPanel, 1);

  WindowMenu = Named(new QMenu(this), "WindowMenu");
  // The window menu starts with the main window's own item. TDiagWindows receives this menu for
  // the extra windows.
  CommandMenuItem(WindowMenu, Command::ShowMainWindow);
  WindowBtn->setMenu(WindowMenu);
  // Beside loading a file: the backups taken before loads, and comparing with a
  // file. The button's own click still loads.
  LoadMenu = Named(new QMenu(this), "LoadMenu");
  CommandMenuItem(LoadMenu, Command::ShowBackups);
  CommandMenuItem(LoadMenu, Command::CompareFile);
  QToolButton* loadBtn = button(Command::LoadSettings);
  loadBtn->setMenu(LoadMenu);
  // MenuButtonPopup: a click on the button still loads a file, and only its arrow opens the menu.
  loadBtn->setPopupMode(QToolButton::MenuButtonPopup);
  // Left empty here. The constructor creates THelpMenu afterwards, which fills it.
  HelpMenu = Named(new QMenu(this), "HelpMenu");
  HelpBtn->setMenu(HelpMenu);
  GraphActionsMenu = Named(new QMenu(this), "GraphActionsMenu");
  CommandMenuItem(GraphActionsMenu, Command::GraphMidLine);
  CommandMenuItem(GraphActionsMenu, Command::GraphMixture);
}

QWidget* TVrlSysForm::BuildSettingPanel() {
  SettingPanel = Named(new QWidget, "SettingPanel");
  SettingPanel->setMinimumWidth(kSettingMinWidth);

  PageControl2 = Named(new QTabWidget(SettingPanel), "PageControl2");
  PageControl2->setDocumentMode(true);  // flat tabs

  auto* tsSettings = Named(new QWidget, "tsSettings");
  SettingPageControl = Named(new QTabWidget(tsSettings), "SettingPageControl");
  auto* settingsLayout = new QVBoxLayout(tsSettings);
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  settingsLayout->addWidget(SettingPageControl);

  // The logo panel is a child of tsSettings but in no layout, so it floats. The event filter on
  // SettingPageControl repositions it on each resize.
  LogoPanel = BuildLogoPanel(tsSettings);
  SettingPageControl->installEventFilter(this);

  tsDiagnostics = Named(new QWidget, "tsDiagnostics");
  DiagPageControl = Named(new QTabWidget(tsDiagnostics), "DiagPageControl");
  auto* diagLayout = new QVBoxLayout(tsDiagnostics);
  diagLayout->setContentsMargins(0, 0, 0, 0);
  diagLayout->addWidget(DiagPageControl);

  // Settings is tab 0 and diagnostics tab 1. ConnBtnClick and FormShow select index 0.
  PageControl2->addTab(tsSettings, U(InfoOf(Command::ShowSettingsTab).caption));
  PageControl2->addTab(tsDiagnostics, U(InfoOf(Command::ShowDiagnosticsTab).caption));

  auto* layout = new QVBoxLayout(SettingPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl2);
  return SettingPanel;
}

QWidget* TVrlSysForm::BuildIndicatorPanel() {
  IndicatorPanel = Named(new QWidget, "IndicatorPanel");
  IndicatorPanel->setMinimumWidth(kIndicatorMinWidth);
  PageControl1 = Named(new QTabWidget(IndicatorPanel), "PageControl1");

  // The panels are created without a parent. addTab below reparents them into PageControl1.
  meters_ = new TMetersPanel;
  // The width is read through a callback, so later option changes apply without calling this
  // again.
  meters_->SetValueColumnWidth([this] { return ctx_.options.VALCOLWIDTH; });
  MetersTab = meters_;
  Splitter2 = meters_->Splitter();
  MetGrid = &meters_->Grid();
  GaugeBox = meters_->Gauges();
  graphs_ = new TGraphsPanel;
  GraphButtonPanel = graphs_->ButtonBar();
  statistics_ = new TStatisticsPanel;
  StatGrid = statistics_->Grid();
  // Buttons added to a bar later are bound at the next state change.
  for (QWidget* bar : {MainButtonPanel, GraphButtonPanel, statistics_->ButtonBar()})
    bar->installEventFilter(this);

  PageControl1->addTab(meters_, U(InfoOf(Command::ShowMetersTab).caption));
  PageControl1->addTab(graphs_, U(InfoOf(Command::ShowGraphsTab).caption));
  PageControl1->addTab(statistics_, U(InfoOf(Command::ShowStatisticsTab).caption));

  auto* layout = new QVBoxLayout(IndicatorPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
  return IndicatorPanel;
}

void TVrlSysForm::BuildHelpMenu() {
  help_->Build();
  // The help items added by Build are bound at the next ApplyCommandStates.
  binding_->Invalidate();
}

}  // namespace qdm::ui
