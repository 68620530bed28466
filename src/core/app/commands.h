// The program's commands as data: every tool button, menu item, tab switch and
// key command of the main window and of the live-data windows, and the one
// rule that says which of them are enabled, checked or shown, and with what
// caption and hint.
//
// The pieces:
//   Command          one id per command, in the order the windows lay them out.
//   CommandInfo      what never changes: the control's object name, caption,
//                    hint, whether it toggles, where it lives (CommandPlace)
//                    and what it acts on (CommandScope). AllCommands() lists them.
//   ProgramState     a few plain facts about the program (link, file mode,
//                    diagnostics, pause counters, statistics set), read off the
//                    program by ProgramStateOf (app/program_facts.h), and
//                    GraphAreaState, the charts of one window's graph box.
//   ComputeCommandStates  the pure function from those facts to a CommandState
//                    (enabled, checked, visible, caption, hint) per command.
//
// How they are used:
//   - A window binds its controls once: for each CommandInfo whose place is a
//     tool button or a menu item it finds the control by object name (or
//     creates one action per command) and connects it to its handler for the
//     id. Whenever the program state changes it computes the states and copies
//     them onto the controls in one loop; caption, hint and accessible name
//     (AccessibleName) all come from here. A live-data window computes with its
//     own GraphAreaState and applies only the commands it shows.
//   - The key table (key_table.h) maps key presses to these ids; a key runs its
//     command only when the computed state says it is enabled.
//   - The command-line tool can compute the same states to refuse what the
//     window would have greyed out, and to print them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qdm {

enum class Command : uint8_t {
  // Main tool bar, left to right.
  Connect,        // ConnBtn
  Disconnect,     // DiscBtn
  LoadSettings,   // LoadBtn: load a calibration file
  SaveSettings,   // SaveBtn: save a calibration file
  CloseFile,      // CloseBtn
  ReRead,         // ReReadBtn
  ParamSearch,    // PSearchBtn
  Options,        // SettingsBtn
  NewDataWindow,  // NewDiagWindow
  WindowMenu,     // WindowBtn (main window and live-data windows)
  ClearGraphs,    // ClearGraphsBtn
  GraphsStop,     // GraphsStopBtn (toggle)
  HelpMenu,       // HelpBtn
  // Fixed menu items.
  ShowMainWindow,  // WindowMenu: MainWindow
  ShowBackups,     // WindowMenu: BackupsItem, the backups window
  CompareFile,     // WindowMenu: CompareItem, comparing with a calibration file
  AddHelp,         // HelpMenu: AddHelp
  ProgramHelp,     // HelpMenu: hlp_item0 (F1)
  GraphMidLine,    // GraphActionsMenu: gaMidLine
  GraphMixture,    // GraphActionsMenu: gaMixture
  // Graph bar of a graph box (graphs tab and every live-data window).
  MakeGraph,
  LoadGraphs,
  SaveGraphs,
  DeleteGraph,
  EditGraph,
  GraphZoomIn,
  GraphZoomOut,
  SaveCurves,
  LoadCurves,
  // Statistics bar.
  MakeStat,
  LoadStat,
  SaveStat,
  DeleteStat,
  ClearStat,
  PauseStat,  // toggle
  SaveStatFile,
  LoadStatFile,
  // Tabs brought to the front by the Alt keys.
  ShowSettingsTab,
  ShowDiagnosticsTab,
  ShowMetersTab,
  ShowGraphsTab,
  ShowStatisticsTab,
  // Neither a button nor a menu item.
  NextWindow,   // F10
  ServiceData,  // right double click on VersionText with Ctrl+Shift+Alt held
};

inline constexpr size_t kCommandCount = static_cast<size_t>(Command::ServiceData) + 1;

// Where a command shows. A binding loop binds ToolButton and MenuItem commands
// to controls by object name; Tab commands name the tab page; KeyOnly commands
// have no control; Gesture names the control the gesture is made on.
enum class CommandPlace : uint8_t { ToolButton, MenuItem, Tab, KeyOnly, Gesture };

// What a command acts on. Program: the one program (it lives in the main
// window; a live-data window that runs it runs the main window's). GraphArea:
// the graph box of the window that runs it. Window: the window that runs it.
enum class CommandScope : uint8_t { Program, GraphArea, Window };

// The main window, or one of the live-data windows ("Динамические данные").
enum class WindowKind : uint8_t { Main, LiveData };

struct CommandInfo {
  Command id;
  const char* objectName;  // "" when there is no control
  const char* caption;     // text shown on the control; "" for an icon-only button
  const char* hint;        // tool tip; "" when none
  bool checkable;
  CommandPlace place;
  CommandScope scope;
};

const std::array<CommandInfo, kCommandCount>& AllCommands();
const CommandInfo& InfoOf(Command id);
// The command whose control has this object name, if any.
std::optional<Command> CommandByObjectName(std::string_view objectName);
// The command has a control (button, menu item, tab, gesture) in windows of
// this kind: every control command in the main window; the graph bar and the
// window button in a live-data window.
bool HasControlIn(const CommandInfo& info, WindowKind window);
// The caption without its "&" accelerator marks, or the hint where there is no
// caption: the name screen readers and GUI automation find the control by.
std::string AccessibleName(const CommandInfo& info);

// The facts the enabling rules read. The owner of each fact fills it: the link
// (connected, connecting, linkLost), file mode, the loaded description
// (diagnosticsAllowed), the keyboard at the moment (expertKeys), the graphs
// and statistics (counters and set).
struct ProgramState {
  bool connected = false;           // a unit is connected and identified
  bool connecting = false;          // a connection is being made (search, load, identify)
  bool linkLost = false;            // the failed-exchange count has reached the limit
  bool fileOpen = false;            // a calibration file is open (file mode)
  bool expertKeys = false;          // Ctrl, Shift and Alt are all held
  bool diagnosticsAllowed = false;  // the description allows the diagnostics tab
  int32_t graphsStopCount = 0;      // GraphsStopCount
  int32_t statPauseCount = 0;       // StatPauseCount
  // PauseStatBtn was pressed at least once: until then it shows its design hint.
  bool statPauseUsed = false;
  bool statisticsSet = false;  // the statistics set has at least one column
};

// The charts of one window's graph box.
struct GraphAreaState {
  int charts = 0;
  bool chartSelected = false;
};

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool visible = true;
  std::string caption;
  std::string hint;
};

class CommandStates {
 public:
  const CommandState& operator[](Command id) const { return states_[static_cast<size_t>(id)]; }
  CommandState& operator[](Command id) { return states_[static_cast<size_t>(id)]; }
  bool Enabled(Command id) const { return (*this)[id].enabled; }

 private:
  std::array<CommandState, kCommandCount> states_;
};

// The state of every command for one window: `area` is that window's graph
// box (the main window's IndBox, or a live-data window's). Commands of other
// scopes come out the same whatever the area.
CommandStates ComputeCommandStates(const ProgramState& program, const GraphAreaState& area = {});

}  // namespace qdm
