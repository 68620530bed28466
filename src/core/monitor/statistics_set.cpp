/*
 * Keeps the statistics set as display entries of kind StatGrid on the parameters and rebuilds the
 * grid from them. ClearStatSet, ApplyStatSet and LoadStatSetup hold a StatPause for their whole
 * run, clear the log and the entries, add new unplaced entries, then BuildStatColumns numbers
 * them, sets the headings and hands the whole log to the grid. CurrentStatSet reads the placed
 * entries back into a draft for the dialog, and MakeStat chains draft, dialog and ApplyStatSet.
 * Named set-ups live in the program INI, with expressions converted by the session's decimal
 * separator.
 */
#include "monitor/statistics_set.h"

#include <algorithm>

#include "description/param_item.h"
#include "monitor/monitor_session.h"
#include "shell/user_prompt.h"
#include "unit/param_loader.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

bool IsStatEntry(const TParamDispItem& d) { return d.Where == DisplayKind::StatGrid; }

// Raises StatPauseCount for the lifetime of the object.
class StatPause {
 public:
  // Pauses nest: ApplyStatSet holds one while ClearStatSet and BuildStatColumns each add their
  // own, so the counter goes 0, 1, 2, 1, 2, 1, 0 and is back where it started even when a step
  // throws.
  explicit StatPause(MonitorSession& ctx) : count_(ctx.display.statPauseCount) { ++count_; }
  ~StatPause() { --count_; }
  // A copy would lower the shared counter twice on destruction.
  StatPause(const StatPause&) = delete;
  StatPause& operator=(const StatPause&) = delete;

 private:
  int32_t& count_;
};

// No file name means nothing is saved and no error is raised.
void SaveProgramIni(MonitorSession& ctx) {
  IniDocument& ini = ctx.program.ini;
  if (ini.FileName().empty()) return;
  std::string error;
  if (!ini.Save(&error))
    throw EError(Format("Ошибка записи файла %s\r\n%s", ini.FileName().c_str(), error.c_str()));
}

// Position -1 leaves the entry unplaced, so HasStatisticsSet and CurrentStatSet skip it until
// BuildStatColumns numbers it.
void AddStatEntry(TParamItem& item, IStatisticsColumns& grid, const std::string& expr) {
  TParamDispItem& d = item.AddDisplay(&grid, DisplayKind::StatGrid, -1);
  d.StateExpr = expr;
}

}  // namespace

// Entries added but not yet built (Position -1) do not count.
bool HasStatisticsSet(const MonitorSession& ctx) {
  for (const auto& p : ctx.desc.params)
    for (const auto& d : p->Displays)
      if (IsStatEntry(*d) && d->Position >= 0) return true;
  return false;
}

// The break keeps one draft entry per parameter even when it holds several placed entries; the
// index i is what ApplyStatSet later checks against the list size.
StatSetDraft CurrentStatSet(const MonitorSession& ctx) {
  StatSetDraft draft;
  bool haveExpr = false;
  for (size_t i = 0; i < ctx.desc.params.Count(); ++i) {
    const TParamItem& item = ctx.desc.params[i];
    for (const auto& d : item.Displays) {
      if (!IsStatEntry(*d) || d->Position < 0) continue;
      draft.entries.push_back({i, item.Caption});
      if (!haveExpr) draft.expr = d->StateExpr;
      haveExpr = true;
      break;
    }
  }
  return draft;
}

void ClearStatSet(MonitorSession& ctx, IStatisticsColumns& grid) {
  StatPause pause(ctx);
  StatisticsLog& log = ctx.display.statistics;
  // ClearAll drops the headings too, and MarkGap makes the first row logged afterwards start a
  // run.
  log.ClearAll();
  log.MarkGap();
  for (auto& p : ctx.desc.params) {
    auto& displays = p->Displays;
    // Every StatGrid entry goes, placed or not.
    displays.erase(std::remove_if(displays.begin(), displays.end(),
                                  [](const auto& d) { return IsStatEntry(*d); }),
                   displays.end());
  }
  grid.ShowTable(log);
}

void ClearStatData(MonitorSession& ctx, IStatisticsColumns& grid) {
  StatPause pause(ctx);
  StatisticsLog& log = ctx.display.statistics;
  log.Clear();
  log.MarkGap();
  grid.ShowTable(log);
}

// Columns are numbered from 0 in walking order: parameter A with entries a1, a2 and B with b1 give
// a2 column 0, a1 column 1, b1 column 2, each captioned with its parameter's Caption.
size_t BuildStatColumns(MonitorSession& ctx, IStatisticsColumns& grid) {
  StatPause pause(ctx);
  StatisticsLog::Row headings;
  for (auto& p : ctx.desc.params) {
    for (auto d = p->Displays.rbegin(); d != p->Displays.rend(); ++d) {
      if (!IsStatEntry(**d)) continue;
      (*d)->Position = static_cast<int32_t>(headings.cells.size());
      headings.cells.push_back(p->Caption);
    }
  }
  const size_t columns = headings.cells.size();
  ctx.display.statistics.SetHeadings(std::move(headings));
  grid.ShowTable(ctx.display.statistics);
  return columns;
}

void ApplyStatSet(MonitorSession& ctx, IStatisticsColumns& grid, const StatSetDraft& draft) {
  StatPause pause(ctx);
  // Clearing first keeps entries of the old set from staying beside the new ones; every new entry
  // gets the draft's single expression.
  ClearStatSet(ctx, grid);
  for (const StatSetEntry& e : draft.entries)
    if (e.param < ctx.desc.params.Count()) AddStatEntry(ctx.desc.params[e.param], grid, draft.expr);
  BuildStatColumns(ctx, grid);
}

bool MakeStat(MonitorSession& ctx, IStatisticsColumns& grid, IStatisticsDialogs& dialogs) {
  StatSetDraft draft = CurrentStatSet(ctx);
  if (!dialogs.EditStatSet(draft)) return false;
  ApplyStatSet(ctx, grid, draft);
  return true;
}

// Shares the counter with StatPause: from 0, down gives 1 and true, then up gives 0 and false.
bool PauseStat(MonitorSession& ctx, bool down) {
  int32_t& count = ctx.display.statPauseCount;
  if (down) {
    ++count;
  } else {
    --count;
  }
  ctx.display.statPauseUsed = true;
  return count >= 1;
}

std::string StatExprToStorage(const std::string& expr, char decimalSeparator) {
  return ExprToFileNotation(expr, decimalSeparator);
}

std::string StatExprFromStorage(const std::string& stored, char decimalSeparator) {
  return FileToExprNotation(stored, decimalSeparator);
}

bool SaveStatSetup(MonitorSession& ctx, IPrompt& prompt) {
  IniDocument& ini = ctx.program.ini;
  const std::vector<std::string> names = ini.ReadSection(kStatSetupsSection);
  std::string name;
  // A name that trims to empty asks again; existing names are matched with SameText, where Yes
  // overwrites, No asks again and any other answer stops.
  for (;;) {
    std::string typed;
    if (!prompt.PickName(kSaveStatSetupCaption, names, true, typed)) return false;
    name = Trim(typed);
    if (name.empty()) continue;
    const bool exists = std::any_of(names.begin(), names.end(),
                                    [&](const std::string& n) { return SameText(n, name); });
    if (!exists) break;
    const Answer a = prompt.Ask(kStatNameExists, Buttons::YesNoCancel, MessageKind::Warning);
    if (a == Answer::Yes) break;
    if (a != Answer::No) return false;
  }
  const std::string section = kStatSetupPrefix + name;
  // Erasing the section first keeps keys of parameters left out of the new set from surviving
  // under a reused name.
  ini.EraseSection(section);
  ini.WriteString(kStatSetupsSection, name, "");
  // Only placed entries are stored, keyed by the parameter's Name rather than its Caption.
  for (const auto& p : ctx.desc.params)
    for (const auto& d : p->Displays)
      if (IsStatEntry(*d) && d->Position >= 0)
        ini.WriteString(section, p->Name,
                        StatExprToStorage(d->StateExpr, ctx.shell.decimalSeparator));
  SaveProgramIni(ctx);
  return true;
}

bool LoadStatSetup(MonitorSession& ctx, IStatisticsColumns& grid, IPrompt& prompt) {
  StatPause pause(ctx);
  const IniDocument& ini = ctx.program.ini;
  std::string name;
  // The picker is called with false, unlike saving; the set is cleared only after a name was
  // picked, so cancelling leaves it as it was.
  if (!prompt.PickName(kLoadStatSetupCaption, ini.ReadSection(kStatSetupsSection), false, name))
    return false;
  ClearStatSet(ctx, grid);
  const std::string section = kStatSetupPrefix + name;
  for (const std::string& key : ini.ReadSection(section)) {
    TParamItem* item = ctx.desc.params.FindParam(key);
    if (item == nullptr) continue;
    AddStatEntry(*item, grid,
                 StatExprFromStorage(ini.ReadString(section, key, ""), ctx.shell.decimalSeparator));
  }
  // Columns follow the parameter list order, not the order of keys in the section.
  BuildStatColumns(ctx, grid);
  return true;
}

}  // namespace qdm
