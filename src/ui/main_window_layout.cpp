// The widgets of the main window, outermost first. Sizes are the design's
// pixel values, taken 1:1 as logical pixels.
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/main_window.h"
#include "ui/monitor/meter_grid.h"

namespace qdm::ui {
namespace {

QString U(const char* utf8) {
  return QString::fromUtf8(utf8);
}

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(name);
  return w;
}

QFont Bold(QFont f) {
  f.setBold(true);
  return f;
}

QLabel* PanelLabel(QWidget* parent, const char* name, Qt::Alignment align) {
  auto* l = Named(new QLabel(parent), name);
  l->setFont(Bold(l->font()));
  l->setAlignment(align | Qt::AlignVCenter);
  l->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  l->setMargin(2);
  return l;
}

QToolButton* ToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon,
                        const char* hint) {
  auto* b = Named(new QToolButton(parent), name);
  b->setAutoRaise(true);
  b->setIcon(parent->style()->standardIcon(icon));
  b->setIconSize(QSize(24, 24));
  b->setFixedSize(34, 34);
  b->setToolTip(U(hint));
  return b;
}

QTableWidget* Grid(QWidget* parent, const char* name, int columns) {
  auto* g = Named(new QTableWidget(1, columns, parent), name);
  g->verticalHeader()->hide();
  g->setFrameStyle(QFrame::NoFrame);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  g->horizontalHeader()->setFont(Bold(g->font()));
  g->horizontalHeader()->setStyleSheet("QHeaderView::section { background-color: #c0c0c0; }");
  return g;
}

QScrollArea* ScrollBox(QWidget* parent, const char* name) {
  auto* box = Named(new QScrollArea(parent), name);
  box->setWidgetResizable(true);
  box->setWidget(new QWidget);
  box->widget()->setObjectName(QString(name) + "Contents");
  return box;
}

}  // namespace

void TVrlSysForm::BuildLayout() {
  auto* central = Named(new QWidget(this), "ClientArea");
  setCentralWidget(central);
  BuildControlPanel();
  ControlPanel->setParent(central);

  Splitter1 = Named(new QSplitter(Qt::Horizontal, central), "Splitter1");
  Splitter1->setHandleWidth(kSplitterWidth);
  Splitter1->setChildrenCollapsible(false);
  Splitter1->addWidget(BuildSettingPanel());
  Splitter1->addWidget(BuildIndicatorPanel());
  // Resizing the window resizes the indicator side only.
  Splitter1->setStretchFactor(0, 0);
  Splitter1->setStretchFactor(1, 1);

  HelpLine = Named(new QLabel(U("F1-Помощь  F2-Сохранить  F3-Загрузить  F7-Поиск  F8-Подключить  "
                                "F9-Отключить"),
                              central),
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
  ControlPanel->setFixedHeight(62);

  Panel1 = Named(new QWidget(ControlPanel), "Panel1");
  Panel1->setFixedHeight(24);
  VersionText = PanelLabel(Panel1, "VersionText", Qt::AlignLeft);
  VersionText->setFixedWidth(474);
  StateText = PanelLabel(Panel1, "StateText", Qt::AlignHCenter);
  ConnectIndicator = Named(new QFrame(Panel1), "ConnectIndicator");
  static_cast<QFrame*>(ConnectIndicator)->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  ConnectIndicator->setFixedWidth(29);
  ConnectIndicator->setAutoFillBackground(true);
  auto* row1 = new QHBoxLayout(Panel1);
  row1->setContentsMargins(0, 0, 0, 0);
  row1->setSpacing(1);
  row1->addWidget(VersionText);
  row1->addWidget(StateText, 1);
  row1->addWidget(ConnectIndicator);

  MainButtonPanel = Named(new QWidget(ControlPanel), "MainButtonPanel");
  QWidget* p = MainButtonPanel;
  ConnBtn = ToolButton(p, "ConnBtn", QStyle::SP_MediaPlay, "Подключиться к БУ");
  DiscBtn = ToolButton(p, "DiscBtn", QStyle::SP_MediaStop, "Отключиться от БУ");
  LoadBtn = ToolButton(p, "LoadBtn", QStyle::SP_DialogOpenButton, "Загрузить настройки из файла");
  SaveBtn = ToolButton(p, "SaveBtn", QStyle::SP_DialogSaveButton, "Сохранить настройки в файле");
  CloseBtn = ToolButton(p, "CloseBtn", QStyle::SP_DialogCloseButton, "Закрыть файл настроек");
  ReReadBtn = ToolButton(p, "ReReadBtn", QStyle::SP_BrowserReload, "Считать параметры из БУ");
  PSearchBtn = ToolButton(p, "PSearchBtn", QStyle::SP_FileDialogContentsView, "Поиск параметра");
  SettingsBtn = ToolButton(p, "SettingsBtn", QStyle::SP_FileDialogDetailedView, "Настройки");
  NewDiagWindow = ToolButton(p, "NewDiagWindow", QStyle::SP_TitleBarMaxButton,
                             "Открыть новое окно динамических данных");
  WindowBtn = Named(new QToolButton(p), "WindowBtn");
  WindowBtn->setAutoRaise(true);
  WindowBtn->setArrowType(Qt::DownArrow);
  WindowBtn->setFixedSize(13, 34);
  WindowBtn->setPopupMode(QToolButton::InstantPopup);
  WindowBtn->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  ClearGraphsBtn = ToolButton(p, "ClearGraphsBtn", QStyle::SP_TrashIcon, "Очистить графики");
  GraphsStopBtn = ToolButton(p, "GraphsStopBtn", QStyle::SP_MediaPause, "Остановить графики");
  GraphsStopBtn->setCheckable(true);
  HelpBtn = ToolButton(p, "HelpBtn", QStyle::SP_MessageBoxQuestion, "Помошь");
  HelpBtn->setPopupMode(QToolButton::InstantPopup);
  HelpBtn->setStyleSheet("QToolButton::menu-indicator { image: none; }");

  auto* row2 = new QHBoxLayout(MainButtonPanel);
  row2->setContentsMargins(2, 2, 2, 2);
  row2->setSpacing(1);
  for (QToolButton* b : {ConnBtn, DiscBtn, LoadBtn, SaveBtn, CloseBtn, ReReadBtn, PSearchBtn,
                         SettingsBtn, NewDiagWindow, WindowBtn, ClearGraphsBtn, GraphsStopBtn})
    row2->addWidget(b);
  row2->addStretch(1);
  row2->addWidget(HelpBtn);

  auto* rows = new QVBoxLayout(ControlPanel);
  rows->setContentsMargins(0, 0, 0, 0);
  rows->setSpacing(0);
  rows->addWidget(Panel1);
  rows->addWidget(MainButtonPanel, 1);

  WindowMenu = Named(new QMenu(this), "WindowMenu");
  QAction* main = WindowMenu->addAction(U("Основное окно"));
  main->setObjectName("MainWindow");
  connect(main, &QAction::triggered, this, [this] {
    if (isMinimized()) showNormal();
    raise();
    activateWindow();
  });
  WindowBtn->setMenu(WindowMenu);

  HelpMenu = Named(new QMenu(this), "HelpMenu");
  HelpBtn->setMenu(HelpMenu);
  GraphActionsMenu = Named(new QMenu(this), "GraphActionsMenu");
  GraphActionsMenu->addAction(U("Средняя линия"))->setObjectName("gaMidLine");
  GraphActionsMenu->addAction(U("Совмещение"))->setObjectName("gaMixture");
}

QWidget* TVrlSysForm::BuildSettingPanel() {
  SettingPanel = Named(new QWidget, "SettingPanel");
  SettingPanel->setMinimumWidth(kSettingMinWidth);

  PageControl2 = Named(new QTabWidget(SettingPanel), "PageControl2");
  PageControl2->setDocumentMode(true);  // flat tabs

  tsSettings = Named(new QWidget, "tsSettings");
  SettingPageControl = Named(new QTabWidget(tsSettings), "SettingPageControl");
  auto* settingsLayout = new QVBoxLayout(tsSettings);
  settingsLayout->setContentsMargins(0, 0, 0, 0);
  settingsLayout->addWidget(SettingPageControl);

  LogoPanel = Named(new QFrame(tsSettings), "LogoPanel");
  static_cast<QFrame*>(LogoPanel)->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  LogoPanel->setAutoFillBackground(true);
  auto* title = Named(new QLabel(U("QDM-System Конфигуратор"), LogoPanel), "LogoTitle");
  QFont big = Bold(title->font());
  big.setPointSize(big.pointSize() + 6);
  title->setFont(big);
  title->setAlignment(Qt::AlignCenter);
  auto* memo = Named(new QPlainTextEdit(LogoPanel), "LogoMemo");
  memo->setReadOnly(true);
  memo->setPlainText(
      U("Программа настройки блока управления QDM-System.\n\n"
        "Подключите блок к COM-порту через адаптер интерфейса и нажмите "
        "«Подключиться к БУ» (F8): программа найдёт блок, определит версию его "
        "прошивки и загрузит описание параметров.\n\n"
        "Без блока можно открыть файл калибровок (F3) и редактировать его.\n\n"
        "Номер порта, время ожидания ответа и вид таблиц задаются кнопкой «Настройки»."));
  auto* logoLayout = new QVBoxLayout(LogoPanel);
  logoLayout->addWidget(title);
  logoLayout->addWidget(memo, 1);
  SettingPageControl->installEventFilter(this);

  tsDiagnostics = Named(new QWidget, "tsDiagnostics");
  DiagPageControl = Named(new QTabWidget(tsDiagnostics), "DiagPageControl");
  auto* diagLayout = new QVBoxLayout(tsDiagnostics);
  diagLayout->setContentsMargins(0, 0, 0, 0);
  diagLayout->addWidget(DiagPageControl);

  PageControl2->addTab(tsSettings, U("&Настройка"));
  PageControl2->addTab(tsDiagnostics, U("&Диагностика"));

  auto* layout = new QVBoxLayout(SettingPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl2);
  return SettingPanel;
}

QWidget* TVrlSysForm::BuildIndicatorPanel() {
  IndicatorPanel = Named(new QWidget, "IndicatorPanel");
  IndicatorPanel->setMinimumWidth(kIndicatorMinWidth);
  PageControl1 = Named(new QTabWidget(IndicatorPanel), "PageControl1");

  MetersTab = Named(new QWidget, "MetersTab");
  Splitter2 = Named(new QSplitter(Qt::Vertical, MetersTab), "Splitter2");
  Splitter2->setHandleWidth(kSplitterWidth);
  Splitter2->setChildrenCollapsible(false);
  MetGrid = new TMeterGrid(Splitter2);  // headings "Индикатор", "Значение"
  // The gauge strip may not grow past the tab's height less 50.
  MetGrid->setMinimumHeight(50 - kSplitterWidth);
  QPalette info = MetGrid->palette();
  info.setColor(QPalette::Base, info.color(QPalette::ToolTipBase));
  MetGrid->setPalette(info);
  GaugeBox = ScrollBox(Splitter2, "GaugeBox");
  GaugeBox->setToolTip(U("Двойной щелчок - изменить набор"));
  GaugeBox->setMinimumHeight(20);  // an empty strip is 20 high
  Splitter2->addWidget(MetGrid);
  Splitter2->addWidget(GaugeBox);
  Splitter2->setStretchFactor(0, 1);
  Splitter2->setStretchFactor(1, 0);
  MetGrid->viewport()->installEventFilter(this);
  auto* metersLayout = new QVBoxLayout(MetersTab);
  metersLayout->setContentsMargins(0, 0, 0, 0);
  metersLayout->addWidget(Splitter2);

  IndGraphsTab = Named(new QWidget, "IndGraphsTab");
  IndBox = ScrollBox(IndGraphsTab, "IndBox");
  GraphButtonPanel = Named(new QWidget(IndGraphsTab), "GraphButtonPanel");
  new QHBoxLayout(GraphButtonPanel);
  auto* graphsLayout = new QVBoxLayout(IndGraphsTab);
  graphsLayout->setContentsMargins(0, 0, 0, 0);
  graphsLayout->addWidget(IndBox, 1);
  graphsLayout->addWidget(GraphButtonPanel);

  StatPage = Named(new QWidget, "StatPage");
  StatGrid = Grid(StatPage, "StatGrid", 1);
  StatButtonPanel = Named(new QWidget(StatPage), "StatButtonPanel");
  new QHBoxLayout(StatButtonPanel);
  auto* statLayout = new QVBoxLayout(StatPage);
  statLayout->setContentsMargins(0, 0, 0, 0);
  statLayout->addWidget(StatGrid, 1);
  statLayout->addWidget(StatButtonPanel);

  PageControl1->addTab(MetersTab, U("&Индикаторы"));
  PageControl1->addTab(IndGraphsTab, U("&Графики"));
  PageControl1->addTab(StatPage, U("&Статистика"));

  auto* layout = new QVBoxLayout(IndicatorPanel);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(PageControl1);
  return IndicatorPanel;
}

void TVrlSysForm::BuildHelpMenu() {
  HelpMenu->clear();
  QAction* add = HelpMenu->addAction(U("Добавить справку"));
  add->setObjectName("AddHelp");
  HelpMenu->addSeparator()->setObjectName("HelpSep");
  QAction* own = HelpMenu->addAction(U("Справка по программе"));
  own->setObjectName("hlp_item0");
  own->setData(QString("VIRIve.hlp"));
  int n = 0;
  if (const std::vector<IniLine>* lines = ctx_.program.ini.Lines("help")) {
    for (const IniLine& line : *lines) {
      if (!line.hasEquals) continue;
      QAction* item = HelpMenu->addAction(QString::fromStdString(line.key));
      item->setObjectName(QString("hlp_item%1").arg(++n));
      item->setData(QString::fromStdString(line.value));
    }
  }
}

}  // namespace qdm::ui
