/*
 * Checks the keyboard table. LookUpKey takes a press of key and modifiers, a KeyContext of window,
 * focus, front indicator tab and whether a file is open, and the command states that
 * ComputeCommandStates derives from program and graph box state; it returns the command the press
 * names, whether it runs and whether it is consumed. Some disabled commands still take the press,
 * as F2, F7 or Insert do, while others such as Enter, F8, F9 and R let it through to the control.
 * A sweep then proves every row reachable and no two rows overlapping, and the last tests pin help
 * lines, chord texts, letter mapping and key names.
 */
#include "app/key_table.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "program_states.h"

namespace qdm {
namespace {

using namespace test;

using enum Command;

// Modifiers are written as {ctrl, shift, alt}, as the names of these constants show.
constexpr Modifiers kNone{};
constexpr Modifiers kShift{false, true, false};
constexpr Modifiers kCtrl{true, false, false};
constexpr Modifiers kAlt{false, false, true};
constexpr Modifiers kCtrlShift{true, true, false};
constexpr Modifiers kAll{true, true, true};


// Graph box states as {chart count, a chart selected}: empty, two charts, and two charts with one
// selected.
constexpr GraphAreaState kNoCharts{0, false};
constexpr GraphAreaState kCharts{2, false};
constexpr GraphAreaState kSelected{2, true};

struct KeyCase {
  const char* name;
  WindowKind window;
  Key key;
  Modifiers mods;
  Focus focus;
  IndicatorTab tab;
  ProgramState program;
  GraphAreaState area;
  // command is what the press names even when it does not run, and none means no row matched; run
  // means the command fires, consumed means the press does not reach the focused control.
  std::optional<Command> command;
  bool run;
  bool consumed;
};

// States come from the case's own program and box, so run follows the same enabling rules the
// CommandStates tests check.
void Check(const KeyCase& c) {
  SCOPED_TRACE(c.name);
  const CommandStates states = ComputeCommandStates(c.program, c.area);
  // The file-open fact goes into the key context from the same ProgramState because some rows drop
  // out while a file is open, as Enter and F8 in file mode show.
  const KeyContext context{c.window, c.focus, c.tab, c.program.fileOpen};
  const KeyOutcome out = LookUpKey({c.key, c.mods}, context, states);
  EXPECT_EQ(out.command, c.command);
  EXPECT_EQ(out.run, c.run);
  EXPECT_EQ(out.consumed, c.consumed);
}

// One-letter aliases keep the case rows short.
constexpr WindowKind M = WindowKind::Main;
constexpr WindowKind D = WindowKind::LiveData;
constexpr IndicatorTab Meters = IndicatorTab::Meters;
constexpr IndicatorTab GraphsTab = IndicatorTab::Graphs;
constexpr IndicatorTab StatsTab = IndicatorTab::Statistics;
constexpr std::nullopt_t none = std::nullopt;

TEST(MainWindowKeys, SaveAndLoadKeysFollowTheFocus) {
  // F2 and F3 depend on focus: in the statistics grid Shift picks the table file over the set-up,
  // even with Ctrl added; in the graph box Shift picks curves over the set-up; anywhere else both
  // mean the settings commands whatever the modifiers. In every place the press is consumed even
  // when the command is disabled, e.g. F2 with an empty grid, with no unit or with a lost link,
  // and F3 while connecting.
  const KeyCase cases[] = {
      {"Shift+F2 in the statistics grid saves the table to a file", M, Key::F2, kShift,
       Focus::Statistics, StatsTab, WithStatSet(Connected()), kNoCharts, SaveStatFile, true, true},
      {"F2 in the statistics grid saves the set-up", M, Key::F2, kNone, Focus::Statistics, StatsTab,
       WithStatSet(Connected()), kNoCharts, SaveStat, true, true},
      {"Ctrl+Shift+F2 in the statistics grid is still the file", M, Key::F2, kCtrlShift,
       Focus::Statistics, StatsTab, WithStatSet(Connected()), kNoCharts, SaveStatFile, true, true},
      {"F2 in an empty statistics grid is taken and does nothing", M, Key::F2, kNone,
       Focus::Statistics, StatsTab, Connected(), kNoCharts, SaveStat, false, true},
      {"Shift+F2 in the graph box saves the curves", M, Key::F2, kShift, Focus::Graphs, GraphsTab,
       Connected(), kCharts, SaveCurves, true, true},
      {"F2 in the graph box saves the graph set-up", M, Key::F2, kNone, Focus::Graphs, GraphsTab,
       Connected(), kCharts, SaveGraphs, true, true},
      {"F2 elsewhere saves the calibrations", M, Key::F2, kNone, Focus::SettingsGrid, Meters,
       Connected(), kNoCharts, SaveSettings, true, true},
      {"Ctrl+F2 elsewhere saves the calibrations (the .3dl filter)", M, Key::F2, kCtrl,
       Focus::MetersGrid, StatsTab, Connected(), kNoCharts, SaveSettings, true, true},
      {"F2 elsewhere with SaveBtn disabled is taken and does nothing", M, Key::F2, kNone,
       Focus::SettingsGrid, Meters, AfterDisconnect(), kNoCharts, SaveSettings, false, true},
      {"F2 elsewhere with the link lost does nothing", M, Key::F2, kShift, Focus::Other, Meters,
       LinkLost(), kNoCharts, SaveSettings, false, true},
      {"F2 in file mode saves the file", M, Key::F2, kNone, Focus::TextEntry, Meters, FileMode(),
       kNoCharts, SaveSettings, true, true},
      {"Shift+F3 in the statistics grid reads a table", M, Key::F3, kShift, Focus::Statistics,
       StatsTab, AfterDisconnect(), kNoCharts, LoadStatFile, true, true},
      {"F3 in the statistics grid without data is taken", M, Key::F3, kNone, Focus::Statistics,
       StatsTab, AfterDisconnect(), kNoCharts, LoadStat, false, true},
      {"Shift+F3 in the graph box reads curves", M, Key::F3, kShift, Focus::Graphs, GraphsTab,
       AfterDisconnect(), kNoCharts, LoadCurves, true, true},
      {"F3 in the graph box loads a set-up", M, Key::F3, kNone, Focus::Graphs, GraphsTab,
       Connected(), kNoCharts, LoadGraphs, true, true},
      {"Ctrl+Shift+Alt+F3 elsewhere loads calibrations (expert)", M, Key::F3, kAll, Focus::Other,
       Meters, Connected(), kNoCharts, LoadSettings, true, true},
      {"F3 while connecting is taken and does nothing", M, Key::F3, kNone, Focus::Other, Meters,
       Connecting(), kNoCharts, LoadSettings, false, true},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(MainWindowKeys, LinkKeysAreTakenOnlyWhenTheirButtonIsEnabled) {
  // Enter, F8, F9 and R are consumed only when their command can run; otherwise the press reaches
  // the focused control, so a grid still receives Enter while connected. Enter and F8 match no row
  // with a file open, so no command is named. R also matches with Shift or Alt, but in a text
  // entry it matches nothing and is typed.
  const KeyCase cases[] = {
      {"Enter while connectable connects", M, Key::Enter, kNone, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, Connect, true, true},
      {"Enter while connected reaches the control", M, Key::Enter, kNone, Focus::SettingsGrid,
       Meters, Connected(), kNoCharts, Connect, false, false},
      {"Enter with a file open reaches the control", M, Key::Enter, kNone, Focus::SettingsGrid,
       Meters, FileMode(), kNoCharts, none, false, false},
      {"Enter while connecting reaches the control", M, Key::Enter, kNone, Focus::Other, Meters,
       Connecting(), kNoCharts, Connect, false, false},
      {"F8 while connectable connects", M, Key::F8, kNone, Focus::Other, Meters, AfterDisconnect(),
       kNoCharts, Connect, true, true},
      {"Ctrl+Shift+Alt+F8 connects (expert search)", M, Key::F8, kAll, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, Connect, true, true},
      {"F8 with a file open does nothing", M, Key::F8, kNone, Focus::Other, Meters, FileMode(),
       kNoCharts, none, false, false},
      {"F8 while connected reaches the control", M, Key::F8, kNone, Focus::Other, Meters,
       Connected(), kNoCharts, Connect, false, false},
      {"F9 while connected disconnects", M, Key::F9, kNone, Focus::Other, Meters, Connected(),
       kNoCharts, Disconnect, true, true},
      {"F9 with the link lost still disconnects", M, Key::F9, kNone, Focus::Other, Meters,
       LinkLost(), kNoCharts, Disconnect, true, true},
      {"F9 while disconnected reaches the control", M, Key::F9, kNone, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, Disconnect, false, false},
      {"R while connected reads again", M, Key::R, kNone, Focus::SettingsGrid, Meters, Connected(),
       kNoCharts, ReRead, true, true},
      {"Shift+R reads again", M, Key::R, kShift, Focus::Other, Meters, Connected(), kNoCharts,
       ReRead, true, true},
      {"Alt+R reads again", M, Key::R, kAlt, Focus::Other, Meters, Connected(), kNoCharts, ReRead,
       true, true},
      {"R in file mode reads the file again", M, Key::R, kNone, Focus::SettingsGrid, Meters,
       FileMode(), kNoCharts, ReRead, true, true},
      {"R with the link lost reaches the control", M, Key::R, kNone, Focus::SettingsGrid, Meters,
       LinkLost(), kNoCharts, ReRead, false, false},
      {"R while disconnected reaches the control", M, Key::R, kNone, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, ReRead, false, false},
      {"R typed into an editor is text", M, Key::R, kShift, Focus::TextEntry, Meters, Connected(),
       kNoCharts, none, false, false},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(MainWindowKeys, SearchHelpAndWindowKeysAreAlwaysTaken) {
  // F1, F7, Ctrl+F and F10 are consumed in every state shown; F7 and Ctrl+F run only when
  // ParamSearch is enabled, here while connected. F and Alt+F match no row, and F5 has none at
  // all.
  const KeyCase cases[] = {
      {"F1 opens the program's help", M, Key::F1, kNone, Focus::Other, Meters, AfterDisconnect(),
       kNoCharts, ProgramHelp, true, true},
      {"F7 while connected searches", M, Key::F7, kNone, Focus::Other, Meters, Connected(),
       kNoCharts, ParamSearch, true, true},
      {"F7 while disconnected is taken and does nothing", M, Key::F7, kNone, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, ParamSearch, false, true},
      {"Ctrl+F searches", M, Key::F, kCtrl, Focus::TextEntry, Meters, Connected(), kNoCharts,
       ParamSearch, true, true},
      {"Ctrl+F without a unit is taken", M, Key::F, kCtrl, Focus::Other, Meters, AfterDisconnect(),
       kNoCharts, ParamSearch, false, true},
      {"F alone reaches the control", M, Key::F, kNone, Focus::Other, Meters, Connected(),
       kNoCharts, none, false, false},
      {"Alt+F reaches the control", M, Key::F, kAlt, Focus::Other, Meters, Connected(), kNoCharts,
       none, false, false},
      {"F10 goes to the next window", M, Key::F10, kNone, Focus::Other, GraphsTab, AfterDisconnect(),
       kNoCharts, NextWindow, true, true},
      {"F5 is no command", M, Key::F5, kNone, Focus::Other, Meters, Connected(), kNoCharts, none,
       false, false},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(MainWindowKeys, PauseActsOnTheTabInFront) {
  // Pause chooses by the tab in front, not by focus: the graphs tab gives GraphsStop and the
  // statistics tab PauseStat, both enabled without a unit; on the meters tab no row matches and
  // the press reaches the control.
  const KeyCase cases[] = {
      {"Pause on the meters tab reaches the control", M, Key::Pause, kNone, Focus::MetersGrid,
       Meters, Connected(), kNoCharts, none, false, false},
      {"Pause on the graphs tab stops the graphs", M, Key::Pause, kNone, Focus::Graphs, GraphsTab,
       Connected(), kNoCharts, GraphsStop, true, true},
      {"Pause on the graphs tab whatever the focus", M, Key::Pause, kShift, Focus::SettingsGrid,
       GraphsTab, AfterDisconnect(), kNoCharts, GraphsStop, true, true},
      {"Pause on the statistics tab pauses the statistics", M, Key::Pause, kNone, Focus::Statistics,
       StatsTab, Connected(), kNoCharts, PauseStat, true, true},
      {"Pause on the statistics tab without a unit", M, Key::Pause, kNone, Focus::Other, StatsTab,
       AfterDisconnect(), kNoCharts, PauseStat, true, true},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(MainWindowKeys, EditingKeysActOnTheFocusedGraphsOrStatistics) {
  // Insert, Delete and Backspace act on the focused graph box or statistics grid and are taken
  // there even when disabled; in a text entry or the settings grid they pass through. Zoom takes
  // Num+ and Num- with or without Ctrl, or Shift with = and -, only in the graph box, so = alone
  // and Num+ in the statistics grid pass through.
  const KeyCase cases[] = {
      {"Insert in the graph box makes a graph", M, Key::Insert, kNone, Focus::Graphs, GraphsTab,
       Connected(), kNoCharts, MakeGraph, true, true},
      {"Insert in the graph box without data is taken", M, Key::Insert, kNone, Focus::Graphs,
       GraphsTab, AfterDisconnect(), kNoCharts, MakeGraph, false, true},
      {"Insert in the statistics grid makes a set", M, Key::Insert, kNone, Focus::Statistics,
       StatsTab, FileMode(), kNoCharts, MakeStat, true, true},
      {"Insert elsewhere reaches the control", M, Key::Insert, kNone, Focus::SettingsGrid, Meters,
       Connected(), kNoCharts, none, false, false},
      {"Delete with a chart selected deletes it", M, Key::Delete, kNone, Focus::Graphs, GraphsTab,
       Connected(), kSelected, DeleteGraph, true, true},
      {"Delete with no chart selected is taken", M, Key::Delete, kNone, Focus::Graphs, GraphsTab,
       Connected(), kCharts, DeleteGraph, false, true},
      {"Delete in the statistics grid forgets the set", M, Key::Delete, kNone, Focus::Statistics,
       StatsTab, WithStatSet(Connected()), kNoCharts, DeleteStat, true, true},
      {"Delete in an editor reaches it", M, Key::Delete, kNone, Focus::TextEntry, Meters,
       Connected(), kNoCharts, none, false, false},
      {"Backspace in the graph box clears the graphs", M, Key::Backspace, kNone, Focus::Graphs,
       GraphsTab, AfterDisconnect(), kNoCharts, ClearGraphs, true, true},
      {"Backspace in an empty statistics grid is taken", M, Key::Backspace, kNone,
       Focus::Statistics, StatsTab, Connected(), kNoCharts, ClearStat, false, true},
      {"Backspace in an editor reaches it", M, Key::Backspace, kNone, Focus::TextEntry, Meters,
       Connected(), kNoCharts, none, false, false},
      {"Num+ zooms in", M, Key::NumPadPlus, kNone, Focus::Graphs, GraphsTab, Connected(), kCharts,
       GraphZoomIn, true, true},
      {"Ctrl+Num+ zooms in (the Y axis)", M, Key::NumPadPlus, kCtrl, Focus::Graphs, GraphsTab,
       Connected(), kCharts, GraphZoomIn, true, true},
      {"Shift+= zooms in", M, Key::Equal, kShift, Focus::Graphs, GraphsTab, Connected(), kCharts,
       GraphZoomIn, true, true},
      {"= alone reaches the control", M, Key::Equal, kNone, Focus::Graphs, GraphsTab, Connected(),
       kCharts, none, false, false},
      {"Num- with no chart is taken", M, Key::NumPadMinus, kNone, Focus::Graphs, GraphsTab,
       Connected(), kNoCharts, GraphZoomOut, false, true},
      {"Shift+- zooms out", M, Key::Minus, kShift, Focus::Graphs, GraphsTab, Connected(), kCharts,
       GraphZoomOut, true, true},
      {"Num+ outside the graph box reaches the control", M, Key::NumPadPlus, kNone,
       Focus::Statistics, StatsTab, Connected(), kCharts, none, false, false},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(MainWindowKeys, AltKeysBringTabsForward) {
  // Alt with a letter brings a tab forward whatever the focus, and Ctrl+Alt+C still selects
  // statistics. Alt+L passes through when diagnostics are not allowed, because the tab's command
  // is then disabled; Y alone or with Ctrl is left to the control.
  const KeyCase cases[] = {
      {"Alt+Y: settings", M, Key::Y, kAlt, Focus::Statistics, StatsTab, AfterDisconnect(), kNoCharts,
       ShowSettingsTab, true, true},
      {"Alt+L with diagnostics: diagnostics", M, Key::L, kAlt, Focus::Other, Meters,
       WithDiagnostics(Connected()), kNoCharts, ShowDiagnosticsTab, true, true},
      {"Alt+L without diagnostics reaches the control", M, Key::L, kAlt, Focus::Other, Meters,
       Connected(), kNoCharts, ShowDiagnosticsTab, false, false},
      {"Alt+B: meters", M, Key::B, kAlt, Focus::Other, GraphsTab, AfterDisconnect(), kNoCharts,
       ShowMetersTab, true, true},
      {"Alt+U: graphs", M, Key::U, kAlt, Focus::Other, Meters, AfterDisconnect(), kNoCharts,
       ShowGraphsTab, true, true},
      {"Ctrl+Alt+C: statistics",
       M,
       Key::C,
       {true, false, true},
       Focus::Other,
       Meters,
       AfterDisconnect(),
       kNoCharts,
       ShowStatisticsTab,
       true,
       true},
      {"Y alone reaches the control", M, Key::Y, kNone, Focus::SettingsGrid, Meters, Connected(),
       kNoCharts, none, false, false},
      {"Ctrl+Y reaches the control", M, Key::Y, kCtrl, Focus::SettingsGrid, Meters, Connected(),
       kNoCharts, none, false, false},
  };
  for (const KeyCase& c : cases) Check(c);
}

TEST(LiveDataWindowKeys, GraphKeysActOnTheWindowAndTheRestOnTheMainWindow) {
  // The live data window has rows of its own: F2 and F3 act on its graph box whatever the focus,
  // Shift choosing curves; Insert, Delete, Backspace, Pause and zoom work from any focus; Alt+U
  // and Alt+L name main-window tab commands. Ctrl+F is consumed but not run while disconnected,
  // and Enter, F8, F9 and R have no rows here.
  const KeyCase cases[] = {
      {"F1: help", D, Key::F1, kNone, Focus::Other, Meters, AfterDisconnect(), kNoCharts, ProgramHelp,
       true, true},
      {"F2 saves the graph set-up", D, Key::F2, kNone, Focus::Graphs, Meters, Connected(), kCharts,
       SaveGraphs, true, true},
      {"F2 with no chart is taken", D, Key::F2, kNone, Focus::Other, Meters, Connected(), kNoCharts,
       SaveGraphs, false, true},
      {"Shift+F2 saves the curves", D, Key::F2, kShift, Focus::Other, Meters, Connected(), kCharts,
       SaveCurves, true, true},
      {"F3 loads a set-up", D, Key::F3, kNone, Focus::Other, Meters, FileMode(), kNoCharts,
       LoadGraphs, true, true},
      {"Shift+F3 loads curves", D, Key::F3, kShift, Focus::Other, Meters, AfterDisconnect(), kNoCharts,
       LoadCurves, true, true},
      {"F7 searches", D, Key::F7, kNone, Focus::Other, Meters, Connected(), kNoCharts, ParamSearch,
       true, true},
      {"Ctrl+F searches", D, Key::F, kCtrl, Focus::Other, Meters, AfterDisconnect(), kNoCharts,
       ParamSearch, false, true},
      {"F10: next window", D, Key::F10, kNone, Focus::Other, Meters, AfterDisconnect(), kNoCharts,
       NextWindow, true, true},
      {"Insert anywhere makes a graph", D, Key::Insert, kNone, Focus::Other, Meters, Connected(),
       kNoCharts, MakeGraph, true, true},
      {"Delete without a selection is taken", D, Key::Delete, kNone, Focus::Other, Meters,
       Connected(), kCharts, DeleteGraph, false, true},
      {"Backspace clears the graphs", D, Key::Backspace, kNone, Focus::Other, Meters,
       AfterDisconnect(), kNoCharts, ClearGraphs, true, true},
      {"Pause stops the graphs", D, Key::Pause, kNone, Focus::Other, Meters, Connected(), kNoCharts,
       GraphsStop, true, true},
      {"Shift+= zooms in", D, Key::Equal, kShift, Focus::Other, Meters, Connected(), kCharts,
       GraphZoomIn, true, true},
      {"Num- zooms out", D, Key::NumPadMinus, kNone, Focus::Other, Meters, Connected(), kCharts,
       GraphZoomOut, true, true},
      {"Alt+U: the main window's graphs", D, Key::U, kAlt, Focus::Other, Meters, Connected(),
       kNoCharts, ShowGraphsTab, true, true},
      {"Alt+L without diagnostics reaches the control", D, Key::L, kAlt, Focus::Other, Meters,
       Connected(), kNoCharts, ShowDiagnosticsTab, false, false},
      {"Alt+L with diagnostics", D, Key::L, kAlt, Focus::Other, Meters,
       WithDiagnostics(Connected()), kNoCharts, ShowDiagnosticsTab, true, true},
      {"F8 is no key of this window", D, Key::F8, kNone, Focus::Other, Meters, AfterDisconnect(),
       kNoCharts, none, false, false},
      {"Enter is no key of this window", D, Key::Enter, kNone, Focus::Other, Meters, AfterDisconnect(),
       kNoCharts, none, false, false},
      {"F9 is no key of this window", D, Key::F9, kNone, Focus::Other, Meters, Connected(),
       kNoCharts, none, false, false},
      {"R is no key of this window", D, Key::R, kNone, Focus::Other, Meters, Connected(), kNoCharts,
       none, false, false},
  };
  for (const KeyCase& c : cases) Check(c);
}

// Every row can be reached, and no two rows of a window ever match the same
// press in the same place: the order of the rows decides nothing.
TEST(KeyTableShape, EveryRowIsReachableAndNoneOverlaps) {
  // The sweep covers both windows, each key whose value is at most Key::Z, all eight modifier
  // sets, every focus and tab listed, and file open or not.
  const Focus foci[] = {Focus::Other,      Focus::SettingsGrid, Focus::TextEntry,
                        Focus::MetersGrid, Focus::Graphs,       Focus::Statistics};
  const IndicatorTab tabs[] = {Meters, GraphsTab, StatsTab};
  std::vector<int> hits(KeyTable().size(), 0);
  for (WindowKind window : {M, D}) {
    for (int key = 0; key <= static_cast<int>(Key::Z); ++key) {
      for (int m = 0; m < 8; ++m) {
        // Bit 0 is Ctrl, bit 1 Shift and bit 2 Alt, in the {ctrl, shift, alt} order of Modifiers;
        // m = 5 gives Ctrl+Alt and m = 7 all three.
        const Modifiers mods{(m & 1) != 0, (m & 2) != 0, (m & 4) != 0};
        for (Focus focus : foci) {
          for (IndicatorTab tab : tabs) {
            for (bool fileOpen : {false, true}) {
              int matching = 0;
              for (size_t i = 0; i < KeyTable().size(); ++i) {
                const KeyBinding& b = KeyTable()[i];
                // Repeats the match the table relies on: same window and key, modifiers accepted
                // by Matches, focus and tab present in the row's bit masks, and the row not
                // excluded by an open file.
                if (b.window == window && b.key == static_cast<Key>(key) && b.mods.Matches(mods) &&
                    (b.focus & FocusBit(focus)) && (b.tabs & TabBit(tab)) &&
                    !(b.noFileOpen && fileOpen)) {
                  ++matching;
                  ++hits[i];
                }
              }
              // More than one matching row for a press in one place would make the outcome depend
              // on row order.
              EXPECT_LE(matching, 1) << KeyName(static_cast<Key>(key)) << " mods " << m;
            }
          }
        }
      }
    }
  }
  // A row never hit by the sweep could never fire; its index and chord text are reported.
  for (size_t i = 0; i < hits.size(); ++i)
    EXPECT_GT(hits[i], 0) << "row " << i << " " << ChordText(KeyTable()[i]);
}

TEST(KeyTableShape, HelpLinesListTheMainKeys) {
  // The main window's line lists F1, F2, F3, F7, F8 and F9 with their captions; the live data
  // window's line stops after F7, as it has no F8 or F9 rows.
  EXPECT_EQ(HelpLineText(M),
            "F1-Помощь  F2-Сохранить  F3-Загрузить  F7-Поиск  F8-Подключить  F9-Отключить");
  EXPECT_EQ(HelpLineText(D), "F1-Помощь  F2-Сохранить  F3-Загрузить  F7-Поиск");
}

TEST(KeyTableShape, ChordsAreWrittenWithTheirModifiers) {
  struct Case {
    WindowKind window;
    Key key;
    Command command;
    const char* text;
  } cases[] = {
      {M, Key::F, ParamSearch, "Ctrl+F"},
      {M, Key::F2, SaveCurves, "Shift+F2"},
      {M, Key::F2, SaveGraphs, "F2"},
      {M, Key::Y, ShowSettingsTab, "Alt+Y"},
      {M, Key::Equal, GraphZoomIn, "Shift+="},
      {M, Key::NumPadMinus, GraphZoomOut, "Num-"},
      {D, Key::Backspace, ClearGraphs, "Backspace"},
  };
  // ChordText writes the modifiers before the key name joined with +, and uses names such as Num-
  // and Backspace for special keys.
  for (const Case& c : cases) {
    bool found = false;
    for (const KeyBinding& b : KeyTable()) {
      if (b.window != c.window || b.key != c.key || b.command != c.command) continue;
      EXPECT_EQ(ChordText(b), c.text);
      found = true;
    }
    // found catches a case that names no row of the table, which would otherwise pass without
    // checking anything.
    EXPECT_TRUE(found) << c.text;
  }
}

TEST(KeyLetters, LettersOfBothLayoutsNameTheirKey) {
  struct Case {
    char32_t letter;
    // Letters of the Latin and the Russian layout map to the Key at the same place on the
    // keyboard, in upper or lower case; letters whose place has no such Key, digits, symbols and
    // the null character give Key::Other.
    Key key;
  } cases[] = {
      {U'y', Key::Y},      {U'Y', Key::Y},     {U'н', Key::Y},     {U'Н', Key::Y},
      {U'Д', Key::L},      {U'д', Key::L},     {U'И', Key::B},     {U'Г', Key::U},
      {U'С', Key::C},      {U'с', Key::C},     {U'А', Key::F},     {U'а', Key::F},
      {U'К', Key::R},      {U'к', Key::R},     {U'Й', Key::Q},     {U'Я', Key::Z},
      {U'Ь', Key::M},      {U'Ы', Key::S},     {U'Х', Key::Other}, {U'ж', Key::Other},
      {U'ю', Key::Other},  {U'ё', Key::Other}, {U'1', Key::Other}, {U'=', Key::Other},
      {U'\0', Key::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(KeyOfLetter(c.letter), c.key) << static_cast<uint32_t>(c.letter);
}

TEST(KeyLetters, KeysHaveNames) {
  EXPECT_EQ(KeyName(Key::F1), "F1");
  EXPECT_EQ(KeyName(Key::F10), "F10");
  EXPECT_EQ(KeyName(Key::F12), "F12");
  EXPECT_EQ(KeyName(Key::A), "A");
  EXPECT_EQ(KeyName(Key::Z), "Z");
  EXPECT_EQ(KeyName(Key::Pause), "Pause");
  // Key::Other has an empty name, so it adds nothing to chord or help text.
  EXPECT_EQ(KeyName(Key::Other), "");
}

}  // namespace
}  // namespace qdm
