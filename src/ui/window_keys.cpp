/*
 * Sorts the keyboard focus into the key table's areas and previews the main window's keys before
 * its controls get them. FocusOf checks the focused widget in a fixed order, text entry first, so
 * an edit field inside a grid counts as text entry. TKeyPreview is an application-wide event
 * filter for as long as it lives; for each key press or shortcut override aimed at its window, it
 * asks the key table through the hooks and swallows the keys the table takes. ShowTabByKey brings
 * a tab forward and puts the focus into it.
 */
#include "ui/window_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>

#include "ui/command_binding.h"
#include "ui/main_window.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/meters_panel.h"
#include "ui/monitor/statistics_panel.h"

namespace qdm::ui {
namespace {

bool Within(const QWidget* w, const QWidget* area) {
  // A widget is within an area when it is the area itself or one of its descendants; a null widget
  // or area never matches.
  return w != nullptr && area != nullptr && (w == area || area->isAncestorOf(w));
}

bool TakesText(const QWidget* w) {
  if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
      qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
    return true;
  const auto* combo = qobject_cast<const QComboBox*>(w);
  // Only an editable combo box takes text; a fixed-choice combo does not.
  return combo != nullptr && combo->isEditable();
}

}  // namespace

Focus FocusOf(const QWidget* focus, const QWidget* graphBox, const QWidget* statGrid,
              const QWidget* metGrid) {
  if (focus == nullptr) return Focus::Other;
  if (TakesText(focus)) return Focus::TextEntry;
  if (Within(focus, graphBox)) return Focus::Graphs;
  if (Within(focus, statGrid)) return Focus::Statistics;
  if (Within(focus, metGrid)) return Focus::MetersGrid;
  return Focus::Other;
}

TKeyPreview::TKeyPreview(QWidget& window, Hooks hooks) : window_(window), hooks_(std::move(hooks)) {
  qApp->installEventFilter(this);
}

TKeyPreview::~TKeyPreview() { qApp->removeEventFilter(this); }

bool TKeyPreview::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Returning false lets every other event pass through unchanged.
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  // Keys of other top-level windows, such as dialogs, are left alone.
  if (widget == nullptr || widget->window() != &window_) return false;
  // A key travels up from the focused control to its parents: look it up where
  // it starts (and on the window itself, which a key may be sent to directly;
  // a key the focused control was let to have is no table key there either).
  if (widget != window_.focusWidget() && widget != &window_) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  // The context and command states are fetched afresh from the hooks for each key.
  const KeyOutcome out = LookUpKey(KeyPressOf(*key), hooks_.context(), hooks_.states());
  if (!out.consumed) return false;
  // A taken key arrives twice, first as a shortcut override and then as a key press; the command
  // runs only on the press, so it runs once.
  if (type == QEvent::ShortcutOverride) {
    key->accept();  // no shortcut: the key comes as a key press
    return true;
  }
  // A taken key is swallowed even when its command is not run, so the focused control never sees
  // it.
  if (out.run && out.command) hooks_.run(*out.command);
  return true;
}

void ShowTabByKey(TVrlSysForm& w, Command id) {
  switch (id) {
    case Command::ShowSettingsTab:
      // The settings tab is found by its index, 0, in PageControl2.
      w.PageControl2->setCurrentIndex(0);
      w.PageControl2->setFocus();
      break;
    case Command::ShowDiagnosticsTab:
      w.PageControl2->setCurrentWidget(w.tsDiagnostics);
      w.PageControl2->setFocus();
      break;
    case Command::ShowMetersTab:
      w.PageControl1->setCurrentWidget(&w.Meters());
      w.MetGrid->setFocus();
      break;
    case Command::ShowGraphsTab:
      w.PageControl1->setCurrentWidget(&w.Graphs());
      w.Graphs().Box()->setFocus();
      break;
    case Command::ShowStatisticsTab:
      w.PageControl1->setCurrentWidget(&w.Statistics());
      w.StatGrid->setFocus();
      break;
    default:
      break;
  }
}

}  // namespace qdm::ui
