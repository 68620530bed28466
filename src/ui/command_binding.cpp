/*
 * Turns Qt key events into the key table's key and modifier terms, builds tool buttons and menu
 * items from a command's info, and binds a window's controls to commands. Bind looks up each
 * command's control by object name under the root. It connects clicks and triggers to the run
 * handler only for controls it has not bound before. Apply binds first when the binding is marked
 * stale, then copies each command's state onto its control and records the states as the applied
 * ones.
 */
#include "ui/command_binding.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <algorithm>

#include "util/ini_document.h"

namespace qdm::ui {
namespace {

Key KeyOf(const QKeyEvent& e) {
  const int k = e.key();
  // Function keys and letters map by their offset from the first key of their range: Qt::Key_F3
  // gives Key::F1 plus 2. This depends on both ranges being contiguous in Qt and in Key.
  if (k >= Qt::Key_F1 && k <= Qt::Key_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (k - Qt::Key_F1));
  if (k >= Qt::Key_A && k <= Qt::Key_Z)
    return static_cast<Key>(static_cast<int>(Key::A) + (k - Qt::Key_A));
  // The keypad flag tells the numeric pad's plus and minus apart from the main keyboard's. A plus
  // on the main keyboard maps to Key::Equal, the same key as '='.
  const bool pad = e.modifiers().testFlag(Qt::KeypadModifier);
  switch (k) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return Key::Enter;
    case Qt::Key_Pause:
      return Key::Pause;
    case Qt::Key_Insert:
      return Key::Insert;
    case Qt::Key_Delete:
      return Key::Delete;
    case Qt::Key_Backspace:
      return Key::Backspace;
    case Qt::Key_Plus:
      return pad ? Key::NumPadPlus : Key::Equal;
    case Qt::Key_Equal:
      return Key::Equal;
    case Qt::Key_Minus:
      return pad ? Key::NumPadMinus : Key::Minus;
    default:
      break;
  }
  // A key with no case above falls back to the first character the event typed, as KeyOfLetter
  // judges it; an event with no text gives Key::Other.
  const QString text = e.text();
  return text.isEmpty() ? Key::Other : KeyOfLetter(text.at(0).unicode());
}

}  // namespace

QToolButton* CommandButton(QWidget* parent, Command id, int icon) {
  const CommandInfo& info = InfoOf(id);
  auto* button = new QToolButton(parent);
  button->setObjectName(info.objectName);
  button->setAutoRaise(true);
  button->setCheckable(info.checkable);
  // The icon comes from the parent's style, so `parent` is dereferenced here and has to be a real
  // widget.
  button->setIcon(parent->style()->standardIcon(static_cast<QStyle::StandardPixmap>(icon)));
  button->setIconSize(QSize(24, 24));
  button->setFixedSize(34, 34);
  button->setToolTip(QString::fromUtf8(info.hint));
  return button;
}

QAction* CommandMenuItem(QMenu* menu, Command id) {
  const CommandInfo& info = InfoOf(id);
  QAction* action = menu->addAction(QString::fromUtf8(info.caption));
  action->setObjectName(info.objectName);
  return action;
}

KeyPress KeyPressOf(const QKeyEvent& event) {
  const Qt::KeyboardModifiers m = event.modifiers();
  return KeyPress{KeyOf(event),
                  Modifiers{m.testFlag(Qt::ControlModifier), m.testFlag(Qt::ShiftModifier),
                            m.testFlag(Qt::AltModifier)}};
}

TCommandBinding::TCommandBinding(QWidget& root, WindowKind window,
                                 std::function<void(Command, bool)> run)
    : root_(root), window_(window), run_(std::move(run)) {}

void TCommandBinding::Bind() {
  std::vector<Bound> bound;
  for (const CommandInfo& info : AllCommands()) {
    // Commands that have no control in this kind of window, or that have an empty object name, are
    // skipped.
    if (!HasControlIn(info, window_) || *info.objectName == '\0') continue;
    QObject* control = nullptr;
    if (info.place == CommandPlace::ToolButton) {
      control = root_.findChild<QToolButton*>(info.objectName);
    } else if (info.place == CommandPlace::MenuItem) {
      control = root_.findChild<QAction*>(info.objectName);
    } else if (info.place == CommandPlace::Tab) {
      control = root_.findChild<QWidget*>(info.objectName);
    }
    // A command whose control is not under the root at this point is left out. After Invalidate, a
    // later Bind finds it.
    if (control == nullptr) continue;
    bound.push_back({info.id, control});
    // The new list replaces the old one as a whole. A control that was already in the old list was
    // connected by an earlier Bind, so connecting it again would run its command twice per click.
    // Tab pages are never connected; they are only found so that Apply can reach them.
    const bool known = std::any_of(bound_.begin(), bound_.end(),
                                   [&](const Bound& b) { return b.control == control; });
    if (known) continue;
    const Command id = info.id;
    if (auto* button = qobject_cast<QToolButton*>(control)) {
      // The root is the connection's context, so the connection ends when the root is destroyed.
      // Because the lambda calls run_ through `this`, the binding has to be alive whenever a click
      // can arrive.
      QObject::connect(button, &QToolButton::clicked, &root_, [this, id] { run_(id, false); });
    } else if (auto* action = qobject_cast<QAction*>(control)) {
      QObject::connect(action, &QAction::triggered, &root_, [this, id] { run_(id, false); });
    }
  }
  bound_ = std::move(bound);
  stale_ = false;
}

void TCommandBinding::Apply(const CommandStates& states) {
  if (stale_) Bind();
  applied_ = states;
  for (const Bound& b : bound_) {
    // QPointer becomes null once the control is destroyed. Such entries stay in the list until the
    // next Bind and are skipped here.
    if (b.control.isNull()) continue;
    const CommandState& s = states[b.id];
    if (auto* button = qobject_cast<QToolButton*>(b.control.data())) {
      button->setEnabled(s.enabled);
      button->setVisible(s.visible);
      if (InfoOf(b.id).checkable) {  // a toggle's state and hint follow its counter
        // Signals are blocked while the checked state is copied from the counter, so the change is
        // not reported as if the user had toggled the button.
        const QSignalBlocker quiet(button);
        button->setChecked(s.checked);
        button->setToolTip(QString::fromStdString(s.hint));
      }
    } else if (auto* action = qobject_cast<QAction*>(b.control.data())) {
      action->setEnabled(s.enabled);
      action->setVisible(s.visible);
    } else if (auto* page = qobject_cast<QWidget*>(b.control.data())) {
      // A tab page lies in the tab widget's stack.
      QWidget* stack = page->parentWidget();
      // The page's parent is the tab widget's internal stack, and the stack's parent is the tab
      // widget. A page that does not sit in a tab widget is left unchanged.
      auto* tabs = qobject_cast<QTabWidget*>(stack ? stack->parentWidget() : nullptr);
      if (tabs != nullptr) tabs->setTabVisible(tabs->indexOf(page), s.visible);
    }
  }
}

}  // namespace qdm::ui
