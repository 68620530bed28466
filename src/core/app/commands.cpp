/*
 * Holds the fixed table of every command and the one function that turns program and graph-area
 * facts into per-command states. kCommands is indexed by the Command value, which a compile-time
 * check enforces, so InfoOf and CommandStates index it directly, while the lookup by object name
 * scans it. ComputeCommandStates first copies each command's design caption and hint and then
 * applies the enabling rules, so any command the rules do not name keeps the defaults: enabled,
 * unchecked and visible. Both pause toggles derive their checked state and hint from a counter
 * through SetPauseToggle.
 */
#include "app/commands.h"

namespace qdm {
namespace {

using enum Command;
using enum CommandPlace;
using enum CommandScope;

// The toggle hints are named constants because the table entries use them as design hints and
// SetPauseToggle chooses between them.
constexpr const char* kStopGraphsHint = "Остановить графики";
constexpr const char* kStartGraphsHint = "Запустить графики";
constexpr const char* kPauseStatDesignHint = "Приостановить накопление данных";
constexpr const char* kStopStatHint = "Остановить статистику";
constexpr const char* kStartStatHint = "Запустить статистику";

// In the order of the Command enumeration (checked below).
constexpr std::array<CommandInfo, kCommandCount> kCommands{{
    {Connect, "ConnBtn", "", "Подключиться к БУ", false, ToolButton, Program},
    {Disconnect, "DiscBtn", "", "Отключиться от БУ", false, ToolButton, Program},
    {LoadSettings, "LoadBtn", "", "Загрузить настройки из файла", false, ToolButton, Program},
    {SaveSettings, "SaveBtn", "", "Сохранить настройки в файле", false, ToolButton, Program},
    {CloseFile, "CloseBtn", "", "Закрыть файл настроек", false, ToolButton, Program},
    {ReRead, "ReReadBtn", "", "Считать параметры из БУ", false, ToolButton, Program},
    {ParamSearch, "PSearchBtn", "", "Поиск параметра", false, ToolButton, Program},
    {Options, "SettingsBtn", "", "Настройки", false, ToolButton, Program},
    {NewDataWindow, "NewDiagWindow", "", "Открыть новое окно динамических данных", false,
     ToolButton, Program},
    // The narrow arrow button has no hint of its own in the design; it needs a
    // name for screen readers all the same.
    {WindowMenu, "WindowBtn", "", "Список окон", false, ToolButton, Window},
    {ClearGraphs, "ClearGraphsBtn", "", "Очистить графики", false, ToolButton, Program},
    {GraphsStop, "GraphsStopBtn", "", kStopGraphsHint, true, ToolButton, Program},
    {HelpMenu, "HelpBtn", "", "Помошь", false, ToolButton, Program},
    {ShowMainWindow, "MainWindow", "Основное окно", "", false, MenuItem, Program},
    {ShowBackups, "BackupsItem", "Резервные копии…", "", false, MenuItem, Program},
    {CompareFile, "CompareItem", "Сравнить с файлом…", "", false, MenuItem, Program},
    {AddHelp, "AddHelp", "Добавить справку", "", false, MenuItem, Program},
    {ProgramHelp, "hlp_item0", "Справка по программе", "", false, MenuItem, Program},
    {GraphMidLine, "gaMidLine", "Средняя линия", "", false, MenuItem, Program},
    {GraphMixture, "gaMixture", "Совмещение", "", false, MenuItem, Program},
    {MakeGraph, "MakeGraphBtn", "", "Создать график", false, ToolButton, GraphArea},
    {LoadGraphs, "LoadGraphsBtn", "", "Загрузить настройки графиков", false, ToolButton, GraphArea},
    {SaveGraphs, "SaveGraphsBtn", "", "Сохранить настройки графиков", false, ToolButton, GraphArea},
    {DeleteGraph, "DeleteGraphBtn", "", "Удалить график", false, ToolButton, GraphArea},
    {EditGraph, "EditGraphBtn", "", "Редактировать график", false, ToolButton, GraphArea},
    {GraphZoomIn, "GraphZInBtn", "", "Увеличить", false, ToolButton, GraphArea},
    {GraphZoomOut, "GraphZOutBtn", "", "Уменьшить", false, ToolButton, GraphArea},
    {SaveCurves, "SaveCurvesBtn", "", "Сохранить в файле", false, ToolButton, GraphArea},
    {LoadCurves, "LoadCurvesBtn", "", "Загрузить из файла", false, ToolButton, GraphArea},
    {MakeStat, "MakeStatBtn", "", "Настроить статистику", false, ToolButton, Program},
    {LoadStat, "LoadStatBtn", "", "Загрузить настройку статистики", false, ToolButton, Program},
    {SaveStat, "SaveStatBtn", "", "Сохранить настройку статистики", false, ToolButton, Program},
    {DeleteStat, "DeleteStatBtn", "", "Удалить статистику", false, ToolButton, Program},
    {ClearStat, "ClearStatBtn", "", "Очистить статистику", false, ToolButton, Program},
    {PauseStat, "PauseStatBtn", "", kPauseStatDesignHint, true, ToolButton, Program},
    {SaveStatFile, "SaveStatFileBtn", "", "Сохранить в файле", false, ToolButton, Program},
    {LoadStatFile, "LoadStatFileBtn", "", "Загрузить из файла", false, ToolButton, Program},
    {ShowSettingsTab, "tsSettings", "&Настройка", "", false, Tab, Program},
    {ShowDiagnosticsTab, "tsDiagnostics", "&Диагностика", "", false, Tab, Program},
    {ShowMetersTab, "MetersTab", "&Индикаторы", "", false, Tab, Program},
    {ShowGraphsTab, "IndGraphsTab", "&Графики", "", false, Tab, Program},
    {ShowStatisticsTab, "StatPage", "&Статистика", "", false, Tab, Program},
    {NextWindow, "", "", "", false, KeyOnly, Window},
    {ServiceData, "VersionText", "Служебные данные", "", false, Gesture, Program},
}};

// An entry placed out of order fails this check. So does a missing entry, because std::array
// value-initialises trailing entries to id 0 (Connect), which cannot match an index above 0.
constexpr bool InEnumOrder() {
  for (size_t i = 0; i < kCommands.size(); ++i)
    if (static_cast<size_t>(kCommands[i].id) != i) return false;
  return true;
}
static_assert(InEnumOrder(), "kCommands must list the commands in the order of Command");

// A toggle driven by a counter of pause requests: down while any request is
// pending; the hint offers to start again only from the second request on.
void SetPauseToggle(CommandState& s, int32_t count, const char* stopHint, const char* startHint) {
  // With count 0 the toggle is unchecked with the stop hint, with 1 it is checked with the stop
  // hint, and with 2 or more it is checked with the start hint; negative counts behave like 0.
  s.checked = count >= 1;
  s.hint = count <= 1 ? stopHint : startHint;
}

}  // namespace

// Returns the static table, which stays valid for the whole run.
const std::array<CommandInfo, kCommandCount>& AllCommands() {
  return kCommands;
}

// Nothing checks the bounds here, so id must be a declared Command, below kCommandCount.
const CommandInfo& InfoOf(Command id) {
  return kCommands[static_cast<size_t>(id)];
}

std::optional<Command> CommandByObjectName(std::string_view objectName) {
  // The empty-name check comes first because NextWindow has "" as its object name and would
  // otherwise match a control with no name.
  if (objectName.empty()) return std::nullopt;
  for (const CommandInfo& info : kCommands)
    if (objectName == info.objectName) return info.id;
  return std::nullopt;
}

// In a live-data window, MakeGraph (a GraphArea tool button) and WindowMenu have controls, but
// Connect does not; NextWindow, being KeyOnly, has a control in no window.
bool HasControlIn(const CommandInfo& info, WindowKind window) {
  if (info.place == KeyOnly) return false;
  if (window == WindowKind::Main) return true;
  return info.place == ToolButton && (info.scope == GraphArea || info.id == WindowMenu);
}

// Only the ASCII '&' bytes are removed, so "&Настройка" becomes "Настройка" and UTF-8 letters are
// left intact; an icon-only button such as WindowMenu falls back to its hint, "Список окон".
std::string AccessibleName(const CommandInfo& info) {
  std::string name;
  for (const char* c = info.caption; *c != '\0'; ++c)
    if (*c != '&') name += *c;
  return name.empty() ? std::string(info.hint) : name;
}

CommandStates ComputeCommandStates(const ProgramState& p, const GraphAreaState& area) {
  // Copying the design caption and hint first means the rules below only override, and
  // SetPauseToggle replaces the hint where it applies.
  CommandStates out;
  for (const CommandInfo& info : kCommands) {
    out[info.id].caption = info.caption;
    out[info.id].hint = info.hint;
  }
  auto enable = [&out](Command id, bool on) { out[id].enabled = on; };

  // Nothing that talks to the unit, opens a dialog over the parameters or
  // replaces them may start while a connection is being made.
  const bool idle = !p.connecting;
  const bool linkSound = p.connected && !p.linkLost;
  // Parameters can be read and the image saved: from the open file, or from a
  // connected unit whose link is sound.
  const bool canRead = p.fileOpen || linkSound;
  // There are parameters to chart or log.
  const bool haveData = p.connected || p.fileOpen;

  // Connect and Disconnect depend on connected in opposite ways, so at most one is enabled; both
  // are off while connecting.
  enable(Connect, !p.connected && idle);
  enable(Disconnect, p.connected && idle);
  enable(LoadSettings, idle);
  enable(SaveSettings, canRead && idle);
  enable(CompareFile, canRead && idle);
  enable(CloseFile, p.fileOpen && idle);
  enable(ReRead, canRead && idle);
  enable(ParamSearch, p.connected && idle);
  enable(Options, idle);

  // The graphs toggle ignores idle and keeps its default enabled state; only its checked state and
  // hint follow the counter.
  SetPauseToggle(out[GraphsStop], p.graphsStopCount, kStopGraphsHint, kStartGraphsHint);

  enable(MakeGraph, haveData && idle);
  enable(LoadGraphs, haveData && idle);
  // These graph-bar rules read only the area passed in, so each live-data window gets states for
  // its own charts, and they ignore idle.
  const bool charts = area.charts >= 1;
  enable(SaveGraphs, charts);
  enable(GraphZoomIn, charts);
  enable(GraphZoomOut, charts);
  enable(SaveCurves, charts);
  enable(DeleteGraph, area.chartSelected);
  enable(EditGraph, area.chartSelected);

  enable(MakeStat, haveData && idle);
  enable(LoadStat, haveData && idle);
  // These four need a statistics set with columns and, unlike MakeStat and LoadStat, are not
  // disabled while connecting.
  enable(SaveStat, p.statisticsSet);
  enable(DeleteStat, p.statisticsSet);
  enable(ClearStat, p.statisticsSet);
  enable(SaveStatFile, p.statisticsSet);
  // Until the pause button has been used, only its checked state follows the counter, and it keeps
  // the design hint copied above.
  if (p.statPauseUsed) {
    SetPauseToggle(out[PauseStat], p.statPauseCount, kStopStatHint, kStartStatHint);
  } else {
    out[PauseStat].checked = p.statPauseCount >= 1;
  }

  // The diagnostics tab is disabled and hidden together, both by the same fact.
  enable(ShowDiagnosticsTab, p.diagnosticsAllowed);
  out[ShowDiagnosticsTab].visible = p.diagnosticsAllowed;

  // ServiceData needs a sound link, all three modifier keys held and no connection in progress.
  enable(ServiceData, linkSound && p.expertKeys && idle);
  return out;
}

}  // namespace qdm
