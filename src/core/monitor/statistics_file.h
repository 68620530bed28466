// Statistics text files: the statistics grid as lines of TAB-separated fields.
//
// Format: one line per grid row, from the heading row (row 0) to the last row;
// each line holds the row's cells from the first to the last column of the
// grid joined by one TAB (an empty cell is an empty field); lines end in CR LF.
// A row that starts a new run is preceded by an empty line. The file is
// Windows-1251 text like the program's other files; a file in UTF-8 reads too.
//
// Reading: every non-empty line becomes the next row (the first the heading
// row), split at TAB characters; an empty line marks the next row as the start
// of a run. A file written and read back thus gives the same headings, cells
// and run marks.
#pragma once

#include <string>
#include <string_view>

#include "monitor/statistics_set.h"

namespace qdm {

class IPrompt;
class IStatisticsColumns;
class MonitorSession;
class StatisticsLog;

inline constexpr const char* kStatFileFilter = "Текстовые файлы (*.txt)|*.txt";
inline constexpr const char* kStatFileExt = "txt";
inline constexpr const char* kSaveStatFileTitle = "Сохранение статистики";
inline constexpr const char* kLoadStatFileTitle = "Загрузка статистики";
inline constexpr const char* kStatFileExists = "Файл уже существует! Перезаписать?";

// The file text (UTF-8) of the grid that shows `log`.
std::string StatisticsFileText(const StatisticsLog& log);
// The text (UTF-8) of a file's bytes: UTF-8 as it is, anything else taken as
// Windows-1251.
std::string StatisticsTextOfFile(std::string_view bytes);
// Replaces the headings and rows of `log` with the table of `text` (UTF-8).
void ReadStatisticsText(std::string_view text, StatisticsLog& log);

// The folder the file dialogs start in: "STATDIR" when it names a folder,
// else the program's folder.
std::string StatFileStartDir(const MonitorSession& ctx);

// SaveStatFileBtnClick: the save dialog, "STATDIR" = the chosen folder, the
// question before an existing file is replaced, then the file written whole
// (a failure leaves any old file as it was). False when the user stopped;
// throws EError with the file layer's message when it cannot be written.
bool SaveStatFile(MonitorSession& ctx, IStatisticsDialogs& dialogs, IPrompt& prompt);
// LoadStatFileBtnClick: the set is cleared first (also when the dialog is
// cancelled: a loaded table is for viewing), then the chosen file is shown.
// False when cancelled; throws EError when the file cannot be read.
bool LoadStatFile(MonitorSession& ctx, IStatisticsColumns& grid, IStatisticsDialogs& dialogs);

}  // namespace qdm
