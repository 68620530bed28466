/*
 * Checks the list of commands and the rule that turns program facts into command states. The first
 * group pins each command's object name, hint or caption, accessible name, place, scope, checkable
 * flag and the windows that carry its control. The second group feeds ComputeCommandStates the
 * named states from program_states.h, with and without a graph box state, and compares enabled,
 * visible, checked and hint against tables. InfoOf and CommandByObjectName must map both ways
 * between a command and its name, and AllCommands is walked for rules that must hold across the
 * whole list.
 */
#include "app/commands.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "program_states.h"

namespace qdm {
namespace {

using namespace test;

using enum Command;

// --- the list of commands ------------------------------------------------------

TEST(CommandList, ControlsKeepTheNamesAndHintsTheWindowsUse) {
  // Each row gives the object name the windows find a control by and its tooltip hint; every
  // command in this table must sit on a tool button.
  struct Case {
    Command id;
    const char* objectName;
    const char* hint;
  } cases[] = {
      {Connect, "ConnBtn", "Подключиться к БУ"},
      {Disconnect, "DiscBtn", "Отключиться от БУ"},
      {LoadSettings, "LoadBtn", "Загрузить настройки из файла"},
      {SaveSettings, "SaveBtn", "Сохранить настройки в файле"},
      {CloseFile, "CloseBtn", "Закрыть файл настроек"},
      {ReRead, "ReReadBtn", "Считать параметры из БУ"},
      {ParamSearch, "PSearchBtn", "Поиск параметра"},
      {Options, "SettingsBtn", "Настройки"},
      {NewDataWindow, "NewDiagWindow", "Открыть новое окно динамических данных"},
      {ClearGraphs, "ClearGraphsBtn", "Очистить графики"},
      {GraphsStop, "GraphsStopBtn", "Остановить графики"},
      {HelpMenu, "HelpBtn", "Помошь"},
      {MakeGraph, "MakeGraphBtn", "Создать график"},
      {LoadGraphs, "LoadGraphsBtn", "Загрузить настройки графиков"},
      {SaveGraphs, "SaveGraphsBtn", "Сохранить настройки графиков"},
      {DeleteGraph, "DeleteGraphBtn", "Удалить график"},
      {EditGraph, "EditGraphBtn", "Редактировать график"},
      {GraphZoomIn, "GraphZInBtn", "Увеличить"},
      {GraphZoomOut, "GraphZOutBtn", "Уменьшить"},
      {SaveCurves, "SaveCurvesBtn", "Сохранить в файле"},
      {LoadCurves, "LoadCurvesBtn", "Загрузить из файла"},
      {MakeStat, "MakeStatBtn", "Настроить статистику"},
      {LoadStat, "LoadStatBtn", "Загрузить настройку статистики"},
      {SaveStat, "SaveStatBtn", "Сохранить настройку статистики"},
      {DeleteStat, "DeleteStatBtn", "Удалить статистику"},
      {ClearStat, "ClearStatBtn", "Очистить статистику"},
      {PauseStat, "PauseStatBtn", "Приостановить накопление данных"},
      {SaveStatFile, "SaveStatFileBtn", "Сохранить в файле"},
      {LoadStatFile, "LoadStatFileBtn", "Загрузить из файла"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectName);
    const CommandInfo& info = InfoOf(c.id);
    EXPECT_EQ(info.id, c.id);
    EXPECT_STREQ(info.objectName, c.objectName);
    EXPECT_STREQ(info.hint, c.hint);
    EXPECT_EQ(info.place, CommandPlace::ToolButton);
    // Looking the name back up must give the same command, so each name is a round trip between
    // control and command.
    EXPECT_EQ(CommandByObjectName(c.objectName), c.id);
    // Icon-only: the hint is the name a screen reader reads.
    EXPECT_EQ(AccessibleName(info), c.hint);
  }
}

TEST(CommandList, MenuItemsAndTabsCarryTheirCaptions) {
  // Menu items and tabs carry a caption; for the tab rows the caption holds an ampersand before
  // the mnemonic letter and AccessibleName comes back without it, while plain menu items keep
  // their caption unchanged.
  struct Case {
    Command id;
    const char* objectName;
    const char* caption;
    const char* accessibleName;
  } cases[] = {
      {ShowMainWindow, "MainWindow", "Основное окно", "Основное окно"},
      {ShowBackups, "BackupsItem", "Резервные копии…", "Резервные копии…"},
      {CompareFile, "CompareItem", "Сравнить с файлом…", "Сравнить с файлом…"},
      {AddHelp, "AddHelp", "Добавить справку", "Добавить справку"},
      {ProgramHelp, "hlp_item0", "Справка по программе", "Справка по программе"},
      {GraphMidLine, "gaMidLine", "Средняя линия", "Средняя линия"},
      {GraphMixture, "gaMixture", "Совмещение", "Совмещение"},
      {ShowSettingsTab, "tsSettings", "&Настройка", "Настройка"},
      {ShowDiagnosticsTab, "tsDiagnostics", "&Диагностика", "Диагностика"},
      {ShowMetersTab, "MetersTab", "&Индикаторы", "Индикаторы"},
      {ShowGraphsTab, "IndGraphsTab", "&Графики", "Графики"},
      {ShowStatisticsTab, "StatPage", "&Статистика", "Статистика"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.objectName);
    const CommandInfo& info = InfoOf(c.id);
    EXPECT_STREQ(info.objectName, c.objectName);
    EXPECT_STREQ(info.caption, c.caption);
    EXPECT_EQ(AccessibleName(info), c.accessibleName);
    EXPECT_EQ(CommandByObjectName(c.objectName), c.id);
  }
}

// Key-only commands have no control, so their object name must be empty and they are skipped;
// every other name must be new to the set and must give a non-empty accessible name.
TEST(CommandList, EveryControlHasAUniqueNameAndAnAccessibleName) {
  std::set<std::string> names;
  for (const CommandInfo& info : AllCommands()) {
    SCOPED_TRACE(static_cast<int>(info.id));
    if (info.place == CommandPlace::KeyOnly) {
      EXPECT_STREQ(info.objectName, "");
      continue;
    }
    // insert(...).second is false when the name is already in the set, which is how a duplicate is
    // caught.
    EXPECT_TRUE(names.insert(info.objectName).second) << info.objectName << " twice";
    EXPECT_FALSE(AccessibleName(info).empty()) << info.objectName;
  }
  // The empty name of key-only commands does not resolve to any of them: the lookup gives no
  // command for it, exactly as for an unknown name.
  EXPECT_EQ(CommandByObjectName(""), std::nullopt);
  EXPECT_EQ(CommandByObjectName("NoSuchBtn"), std::nullopt);
}

// A checkable control stays pressed between clicks; exactly the graph stop and the statistics
// pause buttons may be checkable, every other command must not be.
TEST(CommandList, OnlyTheTwoPauseButtonsToggle) {
  for (const CommandInfo& info : AllCommands())
    EXPECT_EQ(info.checkable, info.id == GraphsStop || info.id == PauseStat) << info.objectName;
}

// Scope tells what a command acts on: the nine graph bar commands act on the graph box of the
// window that fired them, NextWindow and WindowMenu on the window itself, and every other command
// on the program as a whole.
TEST(CommandList, GraphCommandsActOnTheGraphBoxOfTheirWindow) {
  const std::set<Command> area = {MakeGraph,   LoadGraphs,   SaveGraphs, DeleteGraph, EditGraph,
                                  GraphZoomIn, GraphZoomOut, SaveCurves, LoadCurves};
  for (const CommandInfo& info : AllCommands()) {
    SCOPED_TRACE(static_cast<int>(info.id));
    if (area.count(info.id)) {
      EXPECT_EQ(info.scope, CommandScope::GraphArea);
    } else if (info.id == NextWindow || info.id == WindowMenu) {
      EXPECT_EQ(info.scope, CommandScope::Window);
    } else {
      EXPECT_EQ(info.scope, CommandScope::Program);
    }
  }
}

// Gathers the object names of the controls a live data window carries and counts the commands that
// have a control in the main window.
TEST(CommandList, ALiveDataWindowShowsItsGraphBarAndWindowButton) {
  std::set<std::string> live;
  int main = 0;
  for (const CommandInfo& info : AllCommands()) {
    if (HasControlIn(info, WindowKind::LiveData)) live.insert(info.objectName);
    if (HasControlIn(info, WindowKind::Main)) ++main;
  }
  EXPECT_EQ(live,
            (std::set<std::string>{"MakeGraphBtn", "DeleteGraphBtn", "EditGraphBtn",
                                   "LoadGraphsBtn", "SaveGraphsBtn", "LoadCurvesBtn",
                                   "SaveCurvesBtn", "GraphZInBtn", "GraphZOutBtn", "WindowBtn"}));
  // Exactly one command lacks a main-window control, and the next line shows it is NextWindow, the
  // command bound to F10.
  EXPECT_EQ(main, static_cast<int>(kCommandCount) - 1);  // all but F10's
  EXPECT_FALSE(HasControlIn(InfoOf(NextWindow), WindowKind::Main));
}

// --- enabling over the states of the program -------------------------------------


struct StateCase {
  const char* name;
  // name labels the row in the trace; program is one of the states built by program_states.h, and
  // the bools below are the expected enabled flags in the column order of the table.
  ProgramState program;
  // ConnBtn DiscBtn LoadBtn SaveBtn CloseBtn ReReadBtn PSearchBtn SettingsBtn
  // MakeGraph/LoadGraphs MakeStat/LoadStat service data
  bool conn, disc, load, save, close, reRead, search, options, graphs, stats, service;
};

// clang-format off
const StateCase kStates[] = {
    // name                      state                  con dis lod sav cls rer sch opt gra sta srv
    {"disconnected at start", StartState(),           1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
    {"disconnected", AfterDisconnect(),                 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
    {"connecting", Connecting(),                        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {"connected", Connected(),                          0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 0},
    {"link lost", LinkLost(),                           0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0},
    {"file mode", FileMode(),                           1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0},
    {"file mode with a unit", FileModeWithUnit(),       0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {"file mode, unit lost", FileModeWithLostUnit(),    0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 0},
    {"expert keys, disconnected", Expert(AfterDisconnect()), 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0},
    {"expert keys, connected", Expert(Connected()),     0, 1, 1, 1, 0, 1, 1, 1, 1, 1, 1},
    {"expert keys, link lost", Expert(LinkLost()),      0, 1, 1, 0, 0, 0, 1, 1, 1, 1, 0},
    {"expert keys, file mode", Expert(FileMode()),      1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0},
    {"expert keys, connecting", Expert(Connecting()),   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};
// clang-format on

TEST(CommandStates, LinkAndFileCommandsFollowTheProgramState) {
  // In the table, connecting disables every listed command, Options included; file mode enables
  // CloseFile and keeps SaveSettings and ReRead usable without a unit; a lost link keeps
  // Disconnect and search but drops SaveSettings and ReRead; ServiceData is enabled only in the
  // row with expert keys and a sound connection.
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(c.name);
    const CommandStates s = ComputeCommandStates(c.program);
    EXPECT_EQ(s.Enabled(Connect), c.conn);
    EXPECT_EQ(s.Enabled(Disconnect), c.disc);
    EXPECT_EQ(s.Enabled(LoadSettings), c.load);
    EXPECT_EQ(s.Enabled(SaveSettings), c.save);
    EXPECT_EQ(s.Enabled(CloseFile), c.close);
    EXPECT_EQ(s.Enabled(ReRead), c.reRead);
    // Comparing needs the image, as saving does.
    EXPECT_EQ(s.Enabled(CompareFile), c.save);
    EXPECT_EQ(s.Enabled(ParamSearch), c.search);
    EXPECT_EQ(s.Enabled(Options), c.options);
    EXPECT_EQ(s.Enabled(MakeGraph), c.graphs);
    // MakeGraph and LoadGraphs share the graphs column, as MakeStat and LoadStat share the stats
    // column, so each pair must always agree.
    EXPECT_EQ(s.Enabled(LoadGraphs), c.graphs);
    EXPECT_EQ(s.Enabled(MakeStat), c.stats);
    EXPECT_EQ(s.Enabled(LoadStat), c.stats);
    EXPECT_EQ(s.Enabled(ServiceData), c.service);
  }
}

TEST(CommandStates, WindowAndViewCommandsAreEnabledInEveryState) {
  // Each command here must be enabled in every row of kStates, connecting included, so none of
  // them may depend on the link, the file or the expert keys; NextWindow is listed although it has
  // no main-window control.
  const Command always[] = {NewDataWindow,     WindowMenu,      ClearGraphs,   GraphsStop,
                            HelpMenu,          ShowMainWindow,  ShowBackups,   AddHelp,       ProgramHelp,
                            GraphMidLine,      GraphMixture,    LoadCurves,    PauseStat,
                            LoadStatFile,      ShowSettingsTab, ShowMetersTab, ShowGraphsTab,
                            ShowStatisticsTab, NextWindow};
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(c.name);
    const CommandStates s = ComputeCommandStates(c.program);
    for (Command id : always) EXPECT_TRUE(s.Enabled(id)) << InfoOf(id).objectName;
  }
}

TEST(CommandStates, GraphBarFollowsTheChartsOfItsOwnBox) {
  struct Case {
    const char* name;
    GraphAreaState area;
    // The area is given as {chart count, a chart selected}; haveCharts and selected are the
    // enabled states expected for the commands that need charts and those that need a selection.
    bool haveCharts, selected;
  } cases[] = {
      {"empty box", {0, false}, false, false},
      {"one chart", {1, false}, true, false},
      {"three charts, one selected", {3, true}, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The box decides even without a unit: loaded curve files can be zoomed.
    for (const ProgramState& p : {StartState(), Connected()}) {
      const CommandStates s = ComputeCommandStates(p, c.area);
      // These four need at least one chart in the box, so they follow haveCharts; deleting and
      // editing need a selected chart and follow selected, e.g. {1, false} enables zoom but not
      // delete.
      for (Command id : {SaveGraphs, GraphZoomIn, GraphZoomOut, SaveCurves})
        EXPECT_EQ(s.Enabled(id), c.haveCharts) << InfoOf(id).objectName;
      EXPECT_EQ(s.Enabled(DeleteGraph), c.selected);
      EXPECT_EQ(s.Enabled(EditGraph), c.selected);
    }
  }
}

TEST(CommandStates, TheGraphBoxChangesOnlyItsOwnCommands) {
  for (const StateCase& c : kStates) {
    SCOPED_TRACE(c.name);
    // The same program state is computed with an empty box and with four charts and a selection;
    // every command outside GraphArea scope must come out with the same enabled flag and hint, so
    // the box cannot leak into program-wide commands.
    const CommandStates empty = ComputeCommandStates(c.program, {0, false});
    const CommandStates full = ComputeCommandStates(c.program, {4, true});
    for (const CommandInfo& info : AllCommands()) {
      if (info.scope == CommandScope::GraphArea) continue;
      EXPECT_EQ(empty[info.id].enabled, full[info.id].enabled) << info.objectName;
      EXPECT_EQ(empty[info.id].hint, full[info.id].hint) << info.objectName;
    }
  }
}

TEST(CommandStates, StatisticsButtonsNeedASet) {
  for (bool set : {false, true}) {
    SCOPED_TRACE(set ? "with a set" : "no set");
    ProgramState p = Connected();
    // Only statisticsSet changes from Connected; the four commands that act on an existing set
    // follow it, while pause and loading a table from file stay enabled either way.
    p.statisticsSet = set;
    const CommandStates s = ComputeCommandStates(p);
    for (Command id : {SaveStat, DeleteStat, ClearStat, SaveStatFile})
      EXPECT_EQ(s.Enabled(id), set) << InfoOf(id).objectName;
    EXPECT_TRUE(s.Enabled(PauseStat));
    EXPECT_TRUE(s.Enabled(LoadStatFile));
  }
}

TEST(CommandStates, PauseTogglesShowTheirCounters) {
  struct Case {
    int32_t count;
    // count feeds both counters at once; down is whether both toggles should show pressed, and the
    // hints are those expected for each toggle.
    bool used;  // statistics only: the button was pressed before
    bool down;
    const char* graphsHint;
    const char* statHint;
  } cases[] = {
      {0, false, false, "Остановить графики", "Приостановить накопление данных"},
      {1, false, true, "Остановить графики", "Приостановить накопление данных"},
      {0, true, false, "Остановить графики", "Остановить статистику"},
      {1, true, true, "Остановить графики", "Остановить статистику"},
      {2, true, true, "Запустить графики", "Запустить статистику"},
      {3, true, true, "Запустить графики", "Запустить статистику"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << (c.used ? ", used" : ""));
    // A default state is enough here: only the two counters and statPauseUsed affect the toggles.
    ProgramState p;
    p.graphsStopCount = c.count;
    p.statPauseCount = c.count;
    p.statPauseUsed = c.used;
    // Traced through the rows: count 0 shows the toggle up, count 1 pressed but with the stop
    // wording still, and from 2 on the hint switches to the start wording. The statistics hint
    // also needs statPauseUsed, so with it false counts 0 and 1 keep the first wording.
    const CommandStates s = ComputeCommandStates(p);
    EXPECT_EQ(s[GraphsStop].checked, c.down);
    EXPECT_EQ(s[GraphsStop].hint, c.graphsHint);
    EXPECT_EQ(s[PauseStat].checked, c.down);
    EXPECT_EQ(s[PauseStat].hint, c.statHint);
  }
}

TEST(CommandStates, TheDiagnosticsTabShowsOnlyWhenTheDescriptionAllowsIt) {
  for (bool allowed : {false, true}) {
    ProgramState p = Connected();
    p.diagnosticsAllowed = allowed;
    const CommandStates s = ComputeCommandStates(p);
    // The diagnostics tab's visible and enabled both follow diagnosticsAllowed, while the settings
    // tab stays visible either way.
    EXPECT_EQ(s[ShowDiagnosticsTab].visible, allowed);
    EXPECT_EQ(s[ShowDiagnosticsTab].enabled, allowed);
    EXPECT_TRUE(s[ShowSettingsTab].visible);
  }
}

TEST(CommandStates, CaptionsAndHintsComeFromTheList) {
  const CommandStates s = ComputeCommandStates(Connected());
  for (const CommandInfo& info : AllCommands()) {
    // The two pause toggles are skipped because their hints follow their counters; every other
    // command in the Connected state must take its caption and hint unchanged from the list and
    // must not be checked.
    if (info.id == PauseStat || info.id == GraphsStop) continue;  // follow their counters
    EXPECT_EQ(s[info.id].caption, info.caption) << info.objectName;
    EXPECT_EQ(s[info.id].hint, info.hint) << info.objectName;
    EXPECT_FALSE(s[info.id].checked) << info.objectName;
  }
}

}  // namespace
}  // namespace qdm
