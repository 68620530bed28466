// The statistics tab `StatPage`: the statistics grid `StatGrid` and the button
// bar `StatButtonPanel` under it. The panel owns them (Qt parent-child) and is
// the display control of the statistics columns: it shows the rows of the
// statistics log (monitor/statistics_log.h) the polling tick fills. Row 0 of
// the grid is its heading, so data row r of the log is table row r.
#pragma once

#include <QWidget>

#include "description/display_control.h"

class QTableWidget;

namespace qdm::ui {

class TStatisticsPanel : public QWidget, public IStatisticsColumns {
  Q_OBJECT
 public:
  explicit TStatisticsPanel(QWidget* parent = nullptr);

  QTableWidget* Grid() const { return grid_; }
  QWidget* ButtonBar() const { return buttonBar_; }
  // The font the statistics grid is designed with (before the options apply theirs).
  const QFont& DesignFont() const { return designFont_; }

  // --- IStatisticsColumns --------------------------------------------------------
  DisplayKind Kind() const override { return DisplayKind::StatGrid; }
  std::string Name() const override { return "StatGrid"; }
  void ShowRow(size_t row, const std::vector<std::string>& cells, bool startsRun) override;
  // Whether the table row starts a run (ShowRow's `startsRun`).
  bool RowStartsRun(int row) const;

 private:
  QFont designFont_;
  QTableWidget* grid_;
  QWidget* buttonBar_;
};

}  // namespace qdm::ui
