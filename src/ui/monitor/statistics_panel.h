// The statistics tab `StatPage`: the statistics grid `StatGrid` and the button
// bar `StatButtonPanel` under it with the eight statistics buttons. The panel
// owns them (Qt parent-child) and is the display control of the statistics
// columns: it shows the table of the statistics log (monitor/statistics_log.h)
// the polling tick and the statistics commands fill. Row 0 of the design is the
// grid's horizontal header, so data row r of the log is table row r.
//
// The commands are the core's (monitor/statistics_set.h, statistics_file.h);
// Run hands them the session, the prompt and the dialogs (TStateExprForm and
// the file dialogs, or a test's scripted ones after SetDialogs).
// StatGridDrawCell: rows that start a run are bold; data cells right-aligned.
#pragma once

#include <QWidget>
#include <memory>

#include "app/commands.h"
#include "description/display_control.h"
#include "monitor/statistics_set.h"

class QTableWidget;
class QToolButton;

namespace qdm {
class IPrompt;
class MonitorSession;
}  // namespace qdm

namespace qdm::ui {

class TStatisticsPanel : public QWidget, public IStatisticsColumns {
  Q_OBJECT
 public:
  explicit TStatisticsPanel(QWidget* parent = nullptr);
  ~TStatisticsPanel() override;

  QTableWidget* Grid() const { return grid_; }
  QWidget* ButtonBar() const { return buttonBar_; }
  QToolButton* Button(Command id) const;
  // The font the statistics grid is designed with (before the options apply theirs).
  const QFont& DesignFont() const { return designFont_; }

  // The session the commands work on; they ask through its prompt.
  void Attach(MonitorSession& ctx);
  // The set and file dialogs the commands use (null: the panel's own).
  void SetDialogs(IStatisticsDialogs* dialogs) { dialogs_ = dialogs; }
  // The panel's own dialogs (after Attach).
  IStatisticsDialogs& OwnDialogs() { return *ownDialogs_; }
  // Runs a statistics command (`byKey`: a key, which toggles PauseStatBtn
  // first as a click would have). Errors go to the prompt, a cancel is silent.
  void Run(Command id, bool byKey);

  // --- IStatisticsColumns --------------------------------------------------------
  DisplayKind Kind() const override { return DisplayKind::StatGrid; }
  std::string Name() const override { return "StatGrid"; }
  void ShowRow(size_t row, const std::vector<std::string>& cells, bool startsRun) override;
  void ShowTable(const StatisticsLog& log) override;
  // Whether the table row starts a run (ShowRow's `startsRun`).
  bool RowStartsRun(int row) const;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  IStatisticsDialogs& Dialogs();

  QFont designFont_;
  QTableWidget* grid_;
  QWidget* buttonBar_;
  MonitorSession* ctx_ = nullptr;
  std::unique_ptr<IStatisticsDialogs> ownDialogs_;
  IStatisticsDialogs* dialogs_ = nullptr;
};

}  // namespace qdm::ui
