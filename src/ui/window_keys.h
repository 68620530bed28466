// The main window's keys, seen before its controls: an application event
// filter that looks every key of the window up in the key table
// (app/key_table.h) and, for a key the table takes, runs its command (only
// when enabled) and keeps the key from the focused control. Keys the table
// does not take reach the control unchanged. Keys of other windows (dialogs,
// the live-data windows) are left alone.
//
// A shortcut (a tab's "&" accelerator) would fire before the focused control
// sees the key: the filter claims the shortcut override of every key it takes,
// so the key arrives as a key press and runs the table's command instead.
#pragma once

#include <QObject>
#include <functional>

#include "app/key_table.h"

class QWidget;

namespace qdm::ui {

class TVrlSysForm;

// Where the keyboard focus is, in the key table's terms: inside the graph box
// `graphBox` (IndBox), in `statGrid`, in a text field, in `metGrid`.
Focus FocusOf(const QWidget* focus, const QWidget* graphBox, const QWidget* statGrid,
              const QWidget* metGrid);

class TKeyPreview : public QObject {
 public:
  struct Hooks {
    std::function<KeyContext()> context;          // where the focus is, the tab, the file
    std::function<const CommandStates&()> states;  // the states last applied
    std::function<void(Command)> run;             // runs a command by key
  };
  // Filters the keys of `window` (installed on the application).
  TKeyPreview(QWidget& window, Hooks hooks);
  ~TKeyPreview() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget& window_;
  Hooks hooks_;
};

// The tab commands of the main window: the tab to the front and the focus into
// it (the settings or diagnostics tab, MetGrid, IndBox, StatGrid).
void ShowTabByKey(TVrlSysForm& window, Command id);

}  // namespace qdm::ui
