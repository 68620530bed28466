// The user's side of the program as the core sees it: what the main window
// shows (ShellState), the interfaces through which the core asks and tells
// (prompt, keyboard, view), and the decimal separator typed numbers use.
//
// The core changes `state` and calls Notify (or SetStateText, which paints the
// state line at once); the GUI paints it, the command-line tool prints parts of
// it, tests read it. Until an executable plugs in its own, every interface is a
// silent stand-in: questions are answered "Cancel", choices are cancelled,
// messages go nowhere.
#pragma once

#include <string>

#include "shell/shell_state.h"
#include "shell/user_prompt.h"

namespace qdm {

class Shell {
 public:
  Shell();

  ShellState state;
  IPrompt* prompt;
  IKeyboard* keyboard;
  IShellView* view;
  char decimalSeparator = '.';

  // Changes the state line and paints it at once (no-op when unchanged).
  void SetStateText(const std::string& text);
  // Tells the view that `state` changed.
  void Notify();
};

}  // namespace qdm
