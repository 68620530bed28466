/*
 * Converts between the statistics log and its text file, and runs the save and load buttons.
 * Saving renders the log with StatisticsFileText, converts it to Windows-1251 and writes it
 * atomically. Loading reads at most kStatFileLimit bytes, decodes them as UTF-8 when valid and as
 * Windows-1251 otherwise, and rebuilds the log with ReadStatisticsText before the grid shows it.
 * Both store the chosen folder in STATDIR, which StatFileStartDir offers next time.
 */
#include "monitor/statistics_file.h"

#include <filesystem>
#include <system_error>

#include "description/display_control.h"
#include "monitor/monitor_session.h"
#include "monitor/statistics_log.h"
#include "shell/user_prompt.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"

namespace qdm {
namespace {

namespace fs = std::filesystem;

// Statistics of long runs grow large; anything beyond this is no such file.
constexpr uint64_t kStatFileLimit = 256 * kMiB;

// Every line has exactly `columns` fields, and short rows are padded with empty fields. For
// example, a row {"1"} in a 3-column log gives "1", TAB, TAB and then CR LF. A run start adds an
// empty line before the row.
void AppendLine(std::string& out, const StatisticsLog::Row& row, size_t columns) {
  if (row.startsRun) out += "\r\n";
  for (size_t c = 0; c < columns; ++c) {
    if (c > 0) out += '\t';
    if (c < row.cells.size()) out += row.cells[c];
  }
  out += "\r\n";
}

// Checks the UTF-8 structure: lead bytes C2–DF, E0–EF and F0–F4 take 1, 2 and 3 continuation bytes
// of the form 10xxxxxx; C0, C1, bytes from F5 up and stray continuation bytes fail. Pure ASCII
// passes and is kept as it is.
bool IsUtf8(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    const auto c = static_cast<unsigned char>(s[i]);
    size_t more = 0;
    if (c < 0x80) {
      more = 0;
    } else if ((c & 0xE0) == 0xC0 && c >= 0xC2) {
      more = 1;
    } else if ((c & 0xF0) == 0xE0) {
      more = 2;
    } else if ((c & 0xF8) == 0xF0 && c <= 0xF4) {
      more = 3;
    } else {
      return false;
    }
    for (size_t k = 1; k <= more; ++k) {
      // A sequence cut off by the end of the text fails.
      if (i + k >= s.size()) return false;
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    i += more + 1;
  }
  return true;
}

// The folder with a trailing '/', e.g. "/data/run.txt" gives "/data/"; a path without a folder
// gives an empty string.
std::string FolderOf(const std::string& path) {
  std::string dir = fs::path(path).parent_path().string();
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// When no absolute path can be formed, the path is kept as given.
std::string FullPath(const std::string& path) {
  std::error_code ec;
  const fs::path full = fs::absolute(path, ec);
  return ec ? path : full.lexically_normal().string();
}

FileDialogRequest StatFileRequest(const MonitorSession& ctx, const char* title) {
  return FileDialogRequest{title, StatFileStartDir(ctx), kStatFileFilter, kStatFileExt};
}

}  // namespace

std::string StatisticsFileText(const StatisticsLog& log) {
  const size_t columns = log.ColumnCount();
  std::string out;
  AppendLine(out, log.Headings(), columns);
  if (log.RowCount() == 0) AppendLine(out, {}, columns);  // the grid's empty row 1
  for (size_t r = 0; r < log.RowCount(); ++r) AppendLine(out, log.RowAt(r), columns);
  return out;
}

std::string StatisticsTextOfFile(std::string_view bytes) {
  return IsUtf8(bytes) ? std::string(bytes) : Cp1251ToUtf8(bytes);
}

// Lines are split at LF and lose one trailing CR; any run of empty lines only marks the next row
// as a run start. Fields split at every TAB, so "a", TAB, TAB, "b" gives three cells with an empty
// middle one, and a line without TAB gives one cell.
void ReadStatisticsText(std::string_view text, StatisticsLog& log) {
  log.ClearAll();
  bool pending = false;
  bool headings = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) {
      pending = true;
      continue;
    }
    StatisticsLog::Row row;
    row.startsRun = pending;
    size_t from = 0;
    for (;;) {
      const size_t tab = line.find('\t', from);
      row.cells.emplace_back(line.substr(from, tab == std::string_view::npos ? tab : tab - from));
      if (tab == std::string_view::npos) break;
      from = tab + 1;
    }
    if (headings) {
      log.SetHeadings(std::move(row));
      headings = false;
    } else {
      log.AppendRow(std::move(row));
    }
    pending = false;
  }
}

std::string StatFileStartDir(const MonitorSession& ctx) {
  const std::string& dir = ctx.options.STATDIR;
  std::error_code ec;
  if (!dir.empty() && fs::is_directory(dir, ec)) return dir;
  return ctx.program.dir;
}

bool SaveStatFile(MonitorSession& ctx, IStatisticsDialogs& dialogs, IPrompt& prompt) {
  std::string chosen;
  if (!dialogs.ChooseSaveFile(StatFileRequest(ctx, kSaveStatFileTitle), chosen)) return false;
  // A name without extension gets ".txt". STATDIR is updated before the overwrite question, so it
  // changes even when the user then cancels.
  if (fs::path(chosen).extension().empty()) chosen += std::string(".") + kStatFileExt;
  const std::string path = FullPath(chosen);
  ctx.options.STATDIR = FolderOf(path);
  if (FileExists(path) &&
      prompt.Ask(kStatFileExists, Buttons::OkCancel, MessageKind::Warning) != Answer::Ok)
    return false;
  std::string error;
  if (!WriteFileAtomic(path, Utf8ToCp1251(StatisticsFileText(ctx.display.statistics)), &error))
    throw EError(error);
  return true;
}

bool LoadStatFile(MonitorSession& ctx, IStatisticsColumns& grid, IStatisticsDialogs& dialogs) {
  ClearStatSet(ctx, grid);
  std::string chosen;
  if (!dialogs.ChooseOpenFile(StatFileRequest(ctx, kLoadStatFileTitle), chosen)) return false;
  const std::string path = FullPath(chosen);
  ctx.options.STATDIR = FolderOf(path);
  std::string bytes, error;
  // A read error is raised before the log is touched, so the cleared set stays empty.
  if (!ReadRegularFile(path, kStatFileLimit, bytes, &error)) throw EError(error);
  StatisticsLog& log = ctx.display.statistics;
  ReadStatisticsText(StatisticsTextOfFile(bytes), log);
  grid.ShowTable(log);
  return true;
}

}  // namespace qdm
