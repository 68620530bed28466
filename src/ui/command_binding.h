// A window's controls bound to the program's commands (app/commands.h), and
// its key presses turned into the key table's terms (app/key_table.h).
//
// TCommandBinding finds the control of every command a window of its kind
// shows by object name under its root (tool buttons, menu items, tab pages),
// connects buttons and menu items to the window's handler once, and copies
// computed command states onto them: enabled and visible; a toggle's checked
// state and hint; a tab page's visibility in its tab widget. A root that gets
// new buttons later asks for a new binding (Invalidate); Apply binds first.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "app/key_table.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;
class QWidget;

namespace qdm {
class IniDocument;
}

namespace qdm::ui {

class TCommandBinding {
 public:
  // `run` runs a command of the window (`byKey`: a key, not a click).
  TCommandBinding(QWidget& root, WindowKind window, std::function<void(Command, bool byKey)> run);

  void Invalidate() { stale_ = true; }
  // Binds what is new, then copies `states` onto every bound control.
  void Apply(const CommandStates& states);
  // The states last applied (what the key table reads).
  const CommandStates& Applied() const { return applied_; }

 private:
  struct Bound {
    Command id;
    QPointer<QObject> control;  // a button, a menu item or a tab page
  };
  void Bind();

  QWidget& root_;
  WindowKind window_;
  std::function<void(Command, bool)> run_;
  std::vector<Bound> bound_;
  bool stale_ = true;
  CommandStates applied_;
};

// A 34 x 34 tool button for `id` with the standard icon `icon` (a
// QStyle::StandardPixmap): its object name, hint and toggling from the command.
QToolButton* CommandButton(QWidget* parent, Command id, int icon);
// A menu item for `id`: its object name and caption from the command.
QAction* CommandMenuItem(QMenu* menu, Command id);


// The key and modifiers of a key event as the key table names them.
KeyPress KeyPressOf(const QKeyEvent& event);

}  // namespace qdm::ui
