/*
 * Builds and drives one extra live-data window: a vertical splitter with a graph panel over a
 * gauge strip, and a narrow button at the end of the graph bar that opens the shared window menu.
 * Key presses reach the window through an application-wide event filter. KeyDown looks them up,
 * and Run keeps the next-window and menu commands here, sends program commands to the owning
 * TDiagWindows and sends graph-area commands to this window's own panel. Closing releases the
 * display entries pointing at its controls and reports the number. Deletion on close then runs the
 * destructor, which reports through Destroyed.
 */
#include "ui/monitor/diag_form.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "app/key_table.h"
#include "app/program_facts.h"
#include "app/window_list.h"
#include "monitor/display_entries.h"
#include "app/context.h"
#include "ui/command_binding.h"
#include "ui/monitor/diag_windows.h"
#include "ui/monitor/display_sets.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/widgets/gauge_strip.h"

namespace qdm::ui {
namespace {

// The handle width also counts in the height sums: the graph minimum is 50 minus it, 45, and
// ApplyStripHeight subtracts it from the splitter height.
constexpr int kSplitterWidth = 5;
// The graph box keeps this much of the window when the strip is dragged up.
constexpr int kGraphsMinHeight = 50 - kSplitterWidth;

}  // namespace

TDiagForm::TDiagForm(TDiagWindows& windows, int number)
    : QWidget(nullptr, Qt::Window), windows_(windows), number_(number) {
  // Each accepted close therefore frees the window, so the destructor, and with it
  // TDiagWindows::Destroyed, always follows.
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QString::fromStdString(LiveWindowName(number)));
  setWindowTitle(QString::fromStdString(LiveWindowCaption(number)));
  BuildLayout();
  resize(kWidth, kHeight);
  binding_ = std::make_unique<TCommandBinding>(
      *this, WindowKind::LiveData, [this](Command id, bool byKey) { Run(id, byKey); });
  // Key preview: the key presses of this window reach it before its controls.
  qApp->installEventFilter(this);
}

TDiagForm::~TDiagForm() { windows_.Destroyed(*this); }

void TDiagForm::BuildLayout() {
  Splitter = new QSplitter(Qt::Vertical, this);
  Splitter->setObjectName("Splitter");
  Splitter->setHandleWidth(kSplitterWidth);
  Splitter->setChildrenCollapsible(false);
  graphs_ = new TGraphsPanel(Splitter);
  graphs_->SetContext(windows_.Ctx());
  connect(graphs_, &TGraphsPanel::AreaChanged, this, &TDiagForm::ApplyCommandStates);
  graphs_->setMinimumHeight(kGraphsMinHeight);
  IndBox = graphs_->Box();
  GaugeBox = new TGaugeStrip(Splitter);
  GaugeBox->setMinimumHeight(kEmptyStripHeight);
  Splitter->addWidget(graphs_);
  Splitter->addWidget(GaugeBox);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 0);
  connect(GaugeBox, &TGaugeStrip::SetRequested, this, &TDiagForm::GaugeBoxDblClick);
  connect(GaugeBox, &TGaugeStrip::StripHeightChanged, this, &TDiagForm::ApplyStripHeight);

  // The window button at the end of the graph bar, as narrow as the main
  // window's and opening the same menu.
  QWidget* bar = graphs_->ButtonBar();
  WindowBtn = CommandButton(bar, Command::WindowMenu, QStyle::SP_CustomBase);
  WindowBtn->setIcon(QIcon());
  WindowBtn->setToolTip(QString());
  WindowBtn->setAccessibleName(QString::fromStdString(AccessibleName(InfoOf(Command::WindowMenu))));
  WindowBtn->setArrowType(Qt::DownArrow);
  WindowBtn->setFixedSize(13, 34);
  WindowBtn->setPopupMode(QToolButton::InstantPopup);
  WindowBtn->setStyleSheet("QToolButton::menu-indicator { image: none; }");
  WindowBtn->setMenu(windows_.WindowMenu());
  // The stretch pushes the button to the far end of the row; a bar whose layout is not a box
  // layout gets no window button.
  if (auto* row = qobject_cast<QBoxLayout*>(bar->layout())) {
    row->addStretch(1);
    row->addWidget(WindowBtn);
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(Splitter);
}

void TDiagForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Centring happens on the first show only, and later shows keep where the user put the window.
  // With a 1920 x 1040 available area at the origin, the centre goes to (959, 519) and the top
  // left to (643, 290).
  if (placed_) return;
  placed_ = true;
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect r(QPoint(0, 0), size());
    r.moveCenter(screen->availableGeometry().center());
    move(r.topLeft());
  }
  ApplyStripHeight();
}

void TDiagForm::ApplyStripHeight() {
  // Example: a splitter 460 high gives down 455. A strip asking 300 gets 300 and the graphs 155;
  // asking 500, it is cut to 410, leaving the graphs their 45. The max keeps the upper bound at
  // least the strip minimum, so in a very low window the strip stays at that minimum.
  const int down = Splitter->height() - kSplitterWidth;
  const int strip = std::clamp(GaugeBox->StripHeight(), kEmptyStripHeight,
                               std::max(kEmptyStripHeight, down - kGraphsMinHeight));
  Splitter->setSizes({down - strip, strip});
}

void TDiagForm::RebuildGauges() { ArrangeGauges(*GaugeBox, windows_.Ctx()); }

void TDiagForm::ApplyCommandStates() {
  binding_->Apply(ComputeCommandStates(ProgramStateOf(windows_.Ctx()), graphs_->AreaState()));
}

void TDiagForm::ReleaseDisplays() {
  // Every descendant implementing IDisplayControl counts, the gauge strip and each live chart
  // alike, so entries pointing at any of them leave the parameters.
  std::vector<const IDisplayControl*> controls;
  for (QObject* child : findChildren<QObject*>())
    if (const auto* control = dynamic_cast<const IDisplayControl*>(child)) controls.push_back(control);
  RemoveDisplaysOn(windows_.Ctx().desc.params, controls);
}

void TDiagForm::GaugeBoxDblClick() {
  ChooseGauges(this, windows_.Ctx(), *GaugeBox, SetOwner::ExtraWindow);
}

void TDiagForm::Run(Command id, bool byKey) {
  switch (id) {
    case Command::NextWindow:
      windows_.ShowNextWindow(number_);
      break;
    case Command::WindowMenu:
      // An empty menu is not popped up; otherwise it opens under the button's bottom-left corner.
      if (!windows_.WindowMenu()->actions().isEmpty())
        windows_.WindowMenu()->popup(WindowBtn->mapToGlobal(WindowBtn->rect().bottomLeft()));
      break;
    default:
      if (InfoOf(id).scope == CommandScope::Program) {
        windows_.RunInMain(id, byKey);
      } else if (InfoOf(id).scope == CommandScope::GraphArea) {
        graphs_->Run(id);  // this window's own graph box
      }
      break;
  }
}

bool TDiagForm::KeyDown(const QKeyEvent& event) {
  KeyContext context;
  context.window = WindowKind::LiveData;
  // States are recomputed at each press so the lookup sees what is enabled right now; a matched
  // key can be consumed without running.
  const CommandStates states =
      ComputeCommandStates(ProgramStateOf(windows_.Ctx()), graphs_->AreaState());
  const KeyOutcome out = LookUpKey(KeyPressOf(event), context, states);
  if (out.run && out.command) Run(*out.command, true);
  return out.consumed;
}

bool TDiagForm::eventFilter(QObject* watched, QEvent* event) {
  // A closed window waiting to be freed lets keys through. The filter sees events of every window,
  // so only widgets inside this one are handled.
  if (event->type() == QEvent::KeyPress && !closed_) {
    // Where a key is delivered first: the focused control, or the window
    // itself. A key passed on from a control to its parents meets the window
    // again, with the same outcome: a key that runs a command is consumed.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget && widget->window() == this &&
        (widget == this || widget == QApplication::focusWidget()))
      return KeyDown(*static_cast<QKeyEvent*>(event));
  }
  return QWidget::eventFilter(watched, event);
}

void TDiagForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // A close refused by the base handler, or a second close, changes nothing. closed_ is set first
  // so Form() stops finding this window; it is still true in the destructor, so Destroyed does not
  // give the number back again.
  if (!event->isAccepted() || closed_) return;
  closed_ = true;
  ReleaseDisplays();
  windows_.Closed(number_);
}

}  // namespace qdm::ui
