// The statistics set: which parameters the statistics grid logs and under which
// state expression, the pause counter, and the named set-ups in "qdm_gph.ini".
//
// A parameter is in the set while it has a display entry of kind StatGrid; the
// entry's StateExpr is the set's expression, its StateCount the state counter
// (monitor/state_rule.h) and its Position the grid column (-1 until the columns
// are built). The rows themselves are the statistics log of the session
// (monitor/statistics_log.h), filled by the polling tick.
//
// Every rebuild runs under a raised StatPauseCount, so a tick never logs into a
// half-built grid. The grid is told of every change as a whole (ShowTable).
//
// Named set-ups: section "STATISTICS" lists the names as keys with empty
// values; section "statistics$$" + name holds key = parameter name, value = the
// state expression in storage form ("." decimal point, "," between arguments).
//
// The user is reached only through IPrompt (names, questions) and
// IStatisticsDialogs (the set dialog, the file dialogs), so tests script them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

class IPrompt;
class IStatisticsColumns;
class MonitorSession;

inline constexpr const char* kStatSetupsSection = "STATISTICS";
inline constexpr const char* kStatSetupPrefix = "statistics$$";
inline constexpr const char* kSaveStatSetupCaption = "Сохранение настройки статистики";
inline constexpr const char* kLoadStatSetupCaption = "Загрузка настройки статистики";
inline constexpr const char* kStatNameExists = "Такое имя уже существует! Заменить?";

// One entry of the set dialog's list: the parameter's index in the parameter
// list and the caption shown.
struct StatSetEntry {
  size_t param = 0;
  std::string caption;
  bool operator==(const StatSetEntry&) const = default;
};

// What the set dialog edits: the chosen parameters in list order and the
// state expression (in the evaluator's notation).
struct StatSetDraft {
  std::vector<StatSetEntry> entries;
  std::string expr;
};

// A file dialog's request: title, start folder, filter ("Текстовые файлы
// (*.txt)|*.txt") and the extension added to a name without one.
struct FileDialogRequest {
  std::string title;
  std::string startDir;
  std::string filter;
  std::string defaultExt;
};

// The dialogs of the statistics commands.
class IStatisticsDialogs {
 public:
  virtual ~IStatisticsDialogs() = default;
  // The state expression dialog "Настройка статистики" over `draft`; true
  // with the edited draft when confirmed, false (draft untouched) otherwise.
  virtual bool EditStatSet(StatSetDraft& draft) = 0;
  // A save or open file dialog; true with the chosen full path.
  virtual bool ChooseSaveFile(const FileDialogRequest& request, std::string& path) = 0;
  virtual bool ChooseOpenFile(const FileDialogRequest& request, std::string& path) = 0;
};

// The set has at least one placed column.
bool HasStatisticsSet(const MonitorSession& ctx);
// The set as the dialog shows it: every parameter with a placed statistics
// entry, in list order, and the expression of the first such entry.
StatSetDraft CurrentStatSet(const MonitorSession& ctx);

// ClearStatSet: forgets the set and the rows; the next row starts a run.
void ClearStatSet(MonitorSession& ctx, IStatisticsColumns& grid);
// ClearStatData: keeps the set, drops the rows; the next row starts a run.
void ClearStatData(MonitorSession& ctx, IStatisticsColumns& grid);
// BuildStatColumns: one column per statistics entry, in parameter list order
// (a parameter's entries from last to first), captions in row 0, Position set.
// Returns the number of columns.
size_t BuildStatColumns(MonitorSession& ctx, IStatisticsColumns& grid);
// A new set from `draft`: the old set goes, each entry becomes a statistics
// entry with the draft's expression, then the columns are built. Entries
// whose index is outside the parameter list are skipped.
void ApplyStatSet(MonitorSession& ctx, IStatisticsColumns& grid, const StatSetDraft& draft);
// MakeStatBtnClick: the set dialog over the current set; nothing changes
// unless it is confirmed. True when a new set was made.
bool MakeStat(MonitorSession& ctx, IStatisticsColumns& grid, IStatisticsDialogs& dialogs);

// PauseStatBtnClick: `down` is the button's state after the toggle. Raises the
// counter when down, lowers it otherwise; returns the state the button shows
// (down while the counter is at least 1).
bool PauseStat(MonitorSession& ctx, bool down);

// Storage form of a state expression and back.
std::string StatExprToStorage(const std::string& expr, char decimalSeparator);
std::string StatExprFromStorage(const std::string& stored, char decimalSeparator);

// SaveStatBtnClick: asks a name (an empty one again; an existing one: replace?
// Yes / No: ask again / Cancel: stop) and stores the set under it. False when
// the user stopped. Throws EError when "qdm_gph.ini" cannot be written.
bool SaveStatSetup(MonitorSession& ctx, IPrompt& prompt);
// LoadStatBtnClick: the set stored under a name the user picks replaces the
// current one (names without a parameter are skipped). False when cancelled.
bool LoadStatSetup(MonitorSession& ctx, IStatisticsColumns& grid, IPrompt& prompt);

}  // namespace qdm
