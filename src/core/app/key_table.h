// The keyboard commands as data: which key, with which modifiers, where the
// focus is, on which tab and in which window, runs which command (commands.h),
// and whether the key is taken away from the focused control.
//
// The pieces:
//   Key, Modifiers   a key by its position on the keyboard (letters are the
//                    Latin letters of the key, so Alt+Н is Alt+Y) and the
//                    Ctrl/Shift/Alt held with it. KeyOfLetter gives the key of
//                    a typed Latin or Cyrillic letter.
//   KeyContext       the window the key went to, where its focus is, which
//                    indicator tab is in front and whether a file is open.
//   KeyBinding       one row of the table; KeyTable() holds the main window's
//                    rows and the live-data windows' rows, first match wins.
//   LookUpKey        the pure dispatcher: press + context + the window's
//                    command states -> the command (if any), whether to run it
//                    (only when enabled) and whether the key is consumed.
//   HelpLineText     the line of main keys a window shows at its bottom.
//
// How they are used: a window sees every key before its controls (an event
// filter or key preview), turns the event into a KeyPress and a KeyContext,
// calls LookUpKey with the command states it last applied, runs the command
// when told to (a toggle is toggled as a click would) and swallows the event
// when `consumed`, otherwise lets it through. The help line and a later list
// of keyboard commands read KeyTable() itself.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "app/commands.h"
#include "shell/user_prompt.h"

namespace qdm {

// clang-format off
enum class Key : uint8_t {
  Other,  // any key the table does not name
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Enter,  // the main Enter key and the numeric pad's
  Pause,
  Insert,
  Delete,
  Backspace,
  NumPadPlus,
  NumPadMinus,
  Equal,  // the "=" key of the main block (with Shift it types "+")
  Minus,  // the "-" key of the main block
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
};
// clang-format on

// The letter key on which a Latin letter or a letter of the Russian layout
// lies (either case); Key::Other for anything else.
Key KeyOfLetter(char32_t letter);
// "F1", "Enter", "Num+", "Y", ...
std::string KeyName(Key key);

// Where the keyboard focus of the window is.
enum class Focus : uint8_t {
  Other,         // anything not named below
  SettingsGrid,  // a settings or diagnostics grid
  TextEntry,     // a control the user types text into (a grid's in-place editor)
  MetersGrid,
  Graphs,      // the graph box IndBox or a chart in it
  Statistics,  // StatGrid
};

// The page in front on the main window's indicator side.
enum class IndicatorTab : uint8_t { Meters, Graphs, Statistics };

struct KeyPress {
  Key key = Key::Other;
  Modifiers mods;
};

struct KeyContext {
  WindowKind window = WindowKind::Main;
  Focus focus = Focus::Other;
  IndicatorTab tab = IndicatorTab::Meters;
  bool fileOpen = false;  // a calibration file is open
};

// How a row treats one modifier.
enum class Held : uint8_t { Any, Yes, No };

struct ModifierRule {
  Held ctrl = Held::Any;
  Held shift = Held::Any;
  Held alt = Held::Any;
  bool Matches(const Modifiers& m) const;
};

// Sets of focus areas and of tabs, as bit masks.
using FocusSet = uint8_t;
using TabSet = uint8_t;
constexpr FocusSet FocusBit(Focus f) {
  return static_cast<FocusSet>(1u << static_cast<unsigned>(f));
}
constexpr TabSet TabBit(IndicatorTab t) {
  return static_cast<TabSet>(1u << static_cast<unsigned>(t));
}
inline constexpr FocusSet kAnyFocus = 0xFF;
inline constexpr TabSet kAnyTab = 0xFF;

// Whether a matching key is taken from the focused control even when its
// command is disabled (Always), or only when the command runs (WhenEnabled).
enum class Consume : uint8_t { Always, WhenEnabled };

struct KeyBinding {
  WindowKind window;
  Key key;
  ModifierRule mods;
  FocusSet focus;   // the row applies only while the focus is in one of these
  TabSet tabs;      // ... and one of these indicator tabs is in front
  bool noFileOpen;  // ... and, when set, no calibration file is open
  Command command;
  Consume consume;
  const char* helpLabel;  // "Сохранить" for "F2-Сохранить" in the help line; "" when not listed
};

// Every row, main window first; within a window the first matching row wins.
std::span<const KeyBinding> KeyTable();

struct KeyOutcome {
  std::optional<Command> command;  // the row's command, when a row matched
  bool run = false;                // the command is enabled: run it
  bool consumed = false;           // the focused control must not see the key
};

// `states` are the command states of the window the key went to.
KeyOutcome LookUpKey(const KeyPress& press, const KeyContext& context, const CommandStates& states);

// The keys the window lists at its bottom, each as "F2-Сохранить", two spaces
// apart. The main window's line is the same in every state.
std::string HelpLineText(WindowKind window);

// "Ctrl+F", "Shift+F2", "Alt+Y", "F8": how a row is written in a list of keys.
std::string ChordText(const KeyBinding& binding);

}  // namespace qdm
