// The statistics tests' stand-ins: a grid that keeps the table it was last
// shown (as the statistics grid does) and scripted set and file dialogs.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "description/display_control.h"
#include "monitor/statistics_log.h"
#include "monitor/statistics_set.h"

namespace qdm::test {

class TableGrid : public IStatisticsColumns {
 public:
  DisplayKind Kind() const override { return DisplayKind::StatGrid; }
  void ShowRow(size_t row, const std::vector<std::string>& cells, bool startsRun) override {
    if (rows.size() <= row) rows.resize(row + 1);
    rows[row] = {cells, startsRun};
  }
  void ShowTable(const StatisticsLog& log) override {
    ++tables;
    headings = log.Headings().cells;
    rows.clear();
    for (size_t r = 0; r < log.RowCount(); ++r) rows.push_back(log.RowAt(r));
  }
  std::vector<std::string> headings;
  std::vector<StatisticsLog::Row> rows;
  int tables = 0;
};

struct ScriptedStatDialogs : IStatisticsDialogs {
  bool EditStatSet(StatSetDraft& draft) override {
    shownDraft = draft;
    if (!answer) return false;
    draft = *answer;
    return true;
  }
  bool ChooseSaveFile(const FileDialogRequest& r, std::string& path) override {
    return Choose(r, path);
  }
  bool ChooseOpenFile(const FileDialogRequest& r, std::string& path) override {
    return Choose(r, path);
  }
  bool Choose(const FileDialogRequest& r, std::string& path) {
    requests.push_back(r);
    if (files.empty()) return false;
    path = files.front();
    files.pop_front();
    return true;
  }

  std::optional<StatSetDraft> answer;  // none: the set dialog is cancelled
  std::optional<StatSetDraft> shownDraft;
  std::deque<std::string> files;  // none left: the file dialog is cancelled
  std::vector<FileDialogRequest> requests;
};

}  // namespace qdm::test
