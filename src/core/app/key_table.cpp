/*
 * Holds the keyboard command table as a constant array, with the functions that read it. LookUpKey
 * scans the rows in order and returns the first row whose window, key, modifiers, focus bit, tab
 * bit and file-open condition all fit, so a narrow row must come before a wider one for the same
 * key. KeyOfLetter maps typed letters to key positions. KeyName and ChordText render keys for
 * display, and HelpLineText joins every labelled row of one window.
 */
#include "app/key_table.h"

#include <array>

namespace qdm {
namespace {

using enum Command;
using enum Consume;
constexpr WindowKind kMain = WindowKind::Main;
constexpr WindowKind kLive = WindowKind::LiveData;

// Held::Any for all three modifiers: the row fires whatever is held.
constexpr ModifierRule kAnyMods{};
// kShift and kNoShift split one key into two rows; Ctrl and Alt stay Any, so Ctrl+Shift+F2 still
// matches kShift.
constexpr ModifierRule kShift{Held::Any, Held::Yes, Held::Any};
constexpr ModifierRule kNoShift{Held::Any, Held::No, Held::Any};
constexpr ModifierRule kCtrl{Held::Yes, Held::Any, Held::Any};
constexpr ModifierRule kAlt{Held::Any, Held::Any, Held::Yes};

constexpr FocusSet kGraphs = FocusBit(Focus::Graphs);
constexpr FocusSet kStats = FocusBit(Focus::Statistics);
// Neither the graph box nor the statistics grid: the window's own F2 and F3.
constexpr FocusSet kElsewhere = static_cast<FocusSet>(kAnyFocus & ~(kGraphs | kStats));
// A letter typed into a text field is text, not a command.
constexpr FocusSet kNotTyping = static_cast<FocusSet>(kAnyFocus & ~FocusBit(Focus::TextEntry));

// Tab masks for Pause, which stops the graphs on the graphs tab and pauses statistics on the
// statistics tab.
constexpr TabSet kGraphsTab = TabBit(IndicatorTab::Graphs);
constexpr TabSet kStatsTab = TabBit(IndicatorTab::Statistics);

// clang-format off
// window, key, modifiers, focus, tabs, no file open, command, consume, help label
constexpr KeyBinding kTable[] = {
    // The main window.
    {kMain, Key::F1, kAnyMods, kAnyFocus, kAnyTab, false, ProgramHelp, Always, "Помощь"},
    {kMain, Key::F2, kShift, kGraphs, kAnyTab, false, SaveCurves, Always, ""},
    {kMain, Key::F2, kNoShift, kGraphs, kAnyTab, false, SaveGraphs, Always, ""},
    {kMain, Key::F2, kShift, kStats, kAnyTab, false, SaveStatFile, Always, ""},
    {kMain, Key::F2, kNoShift, kStats, kAnyTab, false, SaveStat, Always, ""},
    {kMain, Key::F2, kAnyMods, kElsewhere, kAnyTab, false, SaveSettings, Always, "Сохранить"},
    {kMain, Key::F3, kShift, kGraphs, kAnyTab, false, LoadCurves, Always, ""},
    {kMain, Key::F3, kNoShift, kGraphs, kAnyTab, false, LoadGraphs, Always, ""},
    {kMain, Key::F3, kShift, kStats, kAnyTab, false, LoadStatFile, Always, ""},
    {kMain, Key::F3, kNoShift, kStats, kAnyTab, false, LoadStat, Always, ""},
    {kMain, Key::F3, kAnyMods, kElsewhere, kAnyTab, false, LoadSettings, Always, "Загрузить"},
    {kMain, Key::F7, kAnyMods, kAnyFocus, kAnyTab, false, ParamSearch, Always, "Поиск"},
    {kMain, Key::F, kCtrl, kAnyFocus, kAnyTab, false, ParamSearch, Always, ""},
    {kMain, Key::F8, kAnyMods, kAnyFocus, kAnyTab, true, Connect, WhenEnabled, "Подключить"},
    {kMain, Key::Enter, kAnyMods, kAnyFocus, kAnyTab, true, Connect, WhenEnabled, ""},
    {kMain, Key::F9, kAnyMods, kAnyFocus, kAnyTab, false, Disconnect, WhenEnabled, "Отключить"},
    {kMain, Key::R, kAnyMods, kNotTyping, kAnyTab, false, ReRead, WhenEnabled, ""},
    {kMain, Key::F10, kAnyMods, kAnyFocus, kAnyTab, false, NextWindow, Always, ""},
    {kMain, Key::Pause, kAnyMods, kAnyFocus, kGraphsTab, false, GraphsStop, Always, ""},
    {kMain, Key::Pause, kAnyMods, kAnyFocus, kStatsTab, false, PauseStat, Always, ""},
    {kMain, Key::Insert, kAnyMods, kGraphs, kAnyTab, false, MakeGraph, Always, ""},
    {kMain, Key::Insert, kAnyMods, kStats, kAnyTab, false, MakeStat, Always, ""},
    {kMain, Key::Delete, kAnyMods, kGraphs, kAnyTab, false, DeleteGraph, Always, ""},
    {kMain, Key::Delete, kAnyMods, kStats, kAnyTab, false, DeleteStat, Always, ""},
    {kMain, Key::Backspace, kAnyMods, kGraphs, kAnyTab, false, ClearGraphs, Always, ""},
    {kMain, Key::Backspace, kAnyMods, kStats, kAnyTab, false, ClearStat, Always, ""},
    {kMain, Key::NumPadPlus, kAnyMods, kGraphs, kAnyTab, false, GraphZoomIn, Always, ""},
    {kMain, Key::Equal, kShift, kGraphs, kAnyTab, false, GraphZoomIn, Always, ""},
    {kMain, Key::NumPadMinus, kAnyMods, kGraphs, kAnyTab, false, GraphZoomOut, Always, ""},
    {kMain, Key::Minus, kShift, kGraphs, kAnyTab, false, GraphZoomOut, Always, ""},
    {kMain, Key::Y, kAlt, kAnyFocus, kAnyTab, false, ShowSettingsTab, Always, ""},
    {kMain, Key::L, kAlt, kAnyFocus, kAnyTab, false, ShowDiagnosticsTab, WhenEnabled, ""},
    {kMain, Key::B, kAlt, kAnyFocus, kAnyTab, false, ShowMetersTab, Always, ""},
    {kMain, Key::U, kAlt, kAnyFocus, kAnyTab, false, ShowGraphsTab, Always, ""},
    {kMain, Key::C, kAlt, kAnyFocus, kAnyTab, false, ShowStatisticsTab, Always, ""},

    // A live-data window: its own graph box, the rest through the main window.
    // Every key it handles is consumed; Alt+L only while the diagnostics tab is.
    {kLive, Key::F1, kAnyMods, kAnyFocus, kAnyTab, false, ProgramHelp, Always, "Помощь"},
    {kLive, Key::F2, kShift, kAnyFocus, kAnyTab, false, SaveCurves, Always, ""},
    {kLive, Key::F2, kNoShift, kAnyFocus, kAnyTab, false, SaveGraphs, Always, "Сохранить"},
    {kLive, Key::F3, kShift, kAnyFocus, kAnyTab, false, LoadCurves, Always, ""},
    {kLive, Key::F3, kNoShift, kAnyFocus, kAnyTab, false, LoadGraphs, Always, "Загрузить"},
    {kLive, Key::F7, kAnyMods, kAnyFocus, kAnyTab, false, ParamSearch, Always, "Поиск"},
    {kLive, Key::F, kCtrl, kAnyFocus, kAnyTab, false, ParamSearch, Always, ""},
    {kLive, Key::F10, kAnyMods, kAnyFocus, kAnyTab, false, NextWindow, Always, ""},
    {kLive, Key::NumPadPlus, kAnyMods, kAnyFocus, kAnyTab, false, GraphZoomIn, Always, ""},
    {kLive, Key::Equal, kShift, kAnyFocus, kAnyTab, false, GraphZoomIn, Always, ""},
    {kLive, Key::NumPadMinus, kAnyMods, kAnyFocus, kAnyTab, false, GraphZoomOut, Always, ""},
    {kLive, Key::Minus, kShift, kAnyFocus, kAnyTab, false, GraphZoomOut, Always, ""},
    {kLive, Key::Insert, kAnyMods, kAnyFocus, kAnyTab, false, MakeGraph, Always, ""},
    {kLive, Key::Delete, kAnyMods, kAnyFocus, kAnyTab, false, DeleteGraph, Always, ""},
    {kLive, Key::Backspace, kAnyMods, kAnyFocus, kAnyTab, false, ClearGraphs, Always, ""},
    {kLive, Key::Pause, kAnyMods, kAnyFocus, kAnyTab, false, GraphsStop, Always, ""},
    {kLive, Key::Y, kAlt, kAnyFocus, kAnyTab, false, ShowSettingsTab, Always, ""},
    {kLive, Key::L, kAlt, kAnyFocus, kAnyTab, false, ShowDiagnosticsTab, WhenEnabled, ""},
    {kLive, Key::B, kAlt, kAnyFocus, kAnyTab, false, ShowMetersTab, Always, ""},
    {kLive, Key::U, kAlt, kAnyFocus, kAnyTab, false, ShowGraphsTab, Always, ""},
    {kLive, Key::C, kAlt, kAnyFocus, kAnyTab, false, ShowStatisticsTab, Always, ""},
};
// clang-format on

bool HeldMatches(Held rule, bool held) {
  // Any accepts both states, Yes needs the modifier down and No needs it up. For example, rule No
  // with held false gives (false == false), which is true.
  return rule == Held::Any || (rule == Held::Yes) == held;
}

// The Latin letter key of each capital of the Russian alphabet А..Я, in
// alphabet order; '-' where the letter lies on a punctuation key.
constexpr const char kRussianKeys[] = "F-DULT-PBQRKVYJGHCNEA-WXIO-SM--Z";
// 32 capitals plus the terminating zero, so c - 'А' is a valid index for every letter А..Я.
static_assert(sizeof(kRussianKeys) == 33);

Key LatinKey(char letter) {
  // Relies on Key::A..Key::Z being consecutive in alphabet order, so 'C' becomes Key::A plus 2.
  return static_cast<Key>(static_cast<unsigned>(Key::A) + static_cast<unsigned>(letter - 'A'));
}

}  // namespace

bool ModifierRule::Matches(const Modifiers& m) const {
  return HeldMatches(ctrl, m.ctrl) && HeldMatches(shift, m.shift) && HeldMatches(alt, m.alt);
}

Key KeyOfLetter(char32_t c) {
  // Lowercase is folded first so that 'y' and 'Y' give the same key.
  if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  if (c >= U'A' && c <= U'Z') return LatinKey(static_cast<char>(c));
  // Cyrillic а..я and А..Я are each one block of 32 consecutive code points, so the same offset
  // folds the case; Ё and ё lie outside both blocks.
  if (c >= U'а' && c <= U'я') c = c - U'а' + U'А';
  if (c >= U'А' && c <= U'Я') {
    // The offset from А indexes the table. A '-' entry gives Key::Other, which no row of kTable
    // names, so LookUpKey matches nothing for it.
    const char latin = kRussianKeys[c - U'А'];
    return latin == '-' ? Key::Other : LatinKey(latin);
  }
  return Key::Other;  // Ё lies left of 1, not on a letter key
}

std::string KeyName(Key key) {
  // The function keys are consecutive as well: F10 is F1 plus 9, which gives "F10".
  if (key >= Key::F1 && key <= Key::F12)
    return "F" + std::to_string(static_cast<int>(key) - static_cast<int>(Key::F1) + 1);
  if (key >= Key::A && key <= Key::Z)
    return std::string(1,
                       static_cast<char>('A' + (static_cast<int>(key) - static_cast<int>(Key::A))));
  switch (key) {
    case Key::Enter:
      return "Enter";
    case Key::Pause:
      return "Pause";
    case Key::Insert:
      return "Insert";
    case Key::Delete:
      return "Delete";
    case Key::Backspace:
      return "Backspace";
    case Key::NumPadPlus:
      return "Num+";
    case Key::NumPadMinus:
      return "Num-";
    case Key::Equal:
      return "=";
    case Key::Minus:
      return "-";
    default:
      // Key::Other and any unnamed key give an empty string.
      return "";
  }
}

std::span<const KeyBinding> KeyTable() {
  // The span views the static array, so it stays valid for the whole program.
  return kTable;
}

KeyOutcome LookUpKey(const KeyPress& press, const KeyContext& context,
                     const CommandStates& states) {
  for (const KeyBinding& b : kTable) {
    if (b.window != context.window || b.key != press.key) continue;
    if (!b.mods.Matches(press.mods)) continue;
    // The row's focus mask must contain the bit of the current focus; kAnyFocus sets all eight
    // bits and so covers every Focus value.
    if ((b.focus & FocusBit(context.focus)) == 0) continue;
    if ((b.tabs & TabBit(context.tab)) == 0) continue;
    // F8 and Enter for Connect are skipped while a calibration file is open; Enter then matches no
    // row and reaches the focused control.
    if (b.noFileOpen && context.fileOpen) continue;
    KeyOutcome out;
    out.command = b.command;
    out.run = states.Enabled(b.command);
    // An Always row swallows the key even when its command is disabled. A WhenEnabled row lets the
    // key through in that case: R while ReRead is disabled reaches the focused control unchanged.
    out.consumed = b.consume == Always || out.run;
    return out;
  }
  // No row matched: no command, nothing to run, and the key is not consumed.
  return {};
}

std::string HelpLineText(WindowKind window) {
  std::string line;
  for (const KeyBinding& b : kTable) {
    // Rows with an empty label are left out. For the main window this gives "F1-Помощь
    // F2-Сохранить  F3-Загрузить  F7-Поиск  F8-Подключить  F9-Отключить", in table order.
    if (b.window != window || *b.helpLabel == '\0') continue;
    if (!line.empty()) line += "  ";
    line += KeyName(b.key) + "-" + b.helpLabel;
  }
  return line;
}

std::string ChordText(const KeyBinding& b) {
  std::string text;
  // Only Held::Yes is written, so the kNoShift row for F2 reads just "F2".
  if (b.mods.ctrl == Held::Yes) text += "Ctrl+";
  if (b.mods.shift == Held::Yes) text += "Shift+";
  if (b.mods.alt == Held::Yes) text += "Alt+";
  return text + KeyName(b.key);
}

}  // namespace qdm
