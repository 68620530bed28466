// The extra live-data windows (TDiagForm) of the main window and the window
// menu `WindowMenu` that lists them.
//
// TDiagWindows keeps the windows in the order they were opened, numbered by
// the core's window list (app/window_list.h): NewDiagWindowClick opens one,
// adds its item "mi_DiagForm_<n>" captioned with the window's caption to the
// window menu (after the fixed "Основное окно"), brings its buttons up to
// date and shows it. A window that closes gives its number and its menu item
// back at once (and in any case when it is freed). ShowWindowClick shows
// the window of a menu item, ShowNextWindow the one F10 goes to.
//
// The windows are top-level windows of their own, yet they live on the main
// window's program state: the commands they run for the whole program (help,
// search, clearing and stopping the charts, the main window's tabs) are the
// main window's, and they go (with every display entry pointing at them)
// before the main window does.
#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <vector>

#include "app/commands.h"
#include "app/window_list.h"

class QMenu;
class QString;
class QToolButton;
class QWidget;

namespace qdm {
class Context;
}  // namespace qdm

namespace qdm::ui {

class TDiagForm;

// What the extra windows use of the main window.
struct TLiveWindowsHost {
  QWidget* mainWindow = nullptr;
  Context* ctx = nullptr;
  QMenu* windowMenu = nullptr;
  // The button that opens new windows; its context menu is the window menu.
  QToolButton* newWindowButton = nullptr;
  // Runs a command of the main window (`byKey`: a key, not a click).
  std::function<void(Command, bool byKey)> runInMain;
};

class TDiagWindows : public QObject {
  Q_OBJECT
 public:
  explicit TDiagWindows(TLiveWindowsHost host);
  // Every window still there (open, or closed and not yet freed) goes,
  // taking its display entries with it.
  ~TDiagWindows() override;

  // NewDiagWindowClick: a new window, shown.
  TDiagForm* NewDiagWindowClick();
  // ShowWindowClick for the menu item named `itemName`; an item whose window
  // is gone does nothing.
  void ShowWindowClick(const QString& itemName);
  // F10 in window `current` (kMainWindowNumber for the main window).
  void ShowNextWindow(int current);
  // Shows the window of `number` in front, restored if minimised.
  void ShowWindow(int number);
  // A command of the main window run from an extra window: the tab commands
  // bring the main window up first.
  void RunInMain(Command id, bool byKey);

  // The open windows, in the order they were opened.
  std::vector<TDiagForm*> Forms() const;
  TDiagForm* Form(int number) const;
  const TWindowList& List() const { return list_; }
  Context& Ctx() { return *host_.ctx; }
  QMenu* WindowMenu() const { return host_.windowMenu; }

  // Every window's buttons from the program's state (UpdateButtons).
  void ApplyCommandStates();
  // Closes every window (the main window closes).
  void CloseAll();
  // A window is closing: its number and menu item go.
  void Closed(int number);
  // A window is being freed (from its destructor).
  void Destroyed(TDiagForm& form);

 private:
  TLiveWindowsHost host_;
  TWindowList list_;
  std::vector<QPointer<TDiagForm>> forms_;
};

}  // namespace qdm::ui
