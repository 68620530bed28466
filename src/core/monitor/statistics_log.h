// The statistics log: what the statistics grid shows. Row 0 of the grid is the
// heading row (one caption per logged parameter); the data rows follow, each
// marked when it starts a new run (the state held again after a gap).
//
// A value goes into the last row when that row's cell in its column is still
// empty, otherwise into a new row; so the columns of one polling tick share a
// row. A gap (a tick in which nothing is logged) makes the next row start a
// run. Rows live in a deque: adding one costs the same at row 100,000 as at
// row 10, and a row once added never moves.
//
// A table read back from a statistics text file (monitor/statistics_file.h)
// lands here too: its first line is the heading row, which then may carry a
// run mark of its own.
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace qdm {

class StatisticsLog {
 public:
  struct Row {
    std::vector<std::string> cells;
    bool startsRun = false;
  };

  // Writes `text` into column `column` and returns the row it went into.
  size_t Record(int column, const std::string& text);
  // Nothing was logged this tick: the next row starts a run.
  void MarkGap() { gap_ = true; }
  bool GapPending() const { return gap_; }
  // Drops the data rows (headings stay).
  void Clear();
  // Drops the data rows and the headings.
  void ClearAll();

  size_t RowCount() const { return rows_.size(); }
  const Row& RowAt(size_t row) const { return rows_[row]; }
  // The cell's text; empty outside the rows and columns written so far.
  const std::string& Cell(size_t row, int column) const;
  // A whole row as it is (a table read from a file).
  void AppendRow(Row row);

  // Row 0 of the grid: the column captions.
  const Row& Headings() const { return headings_; }
  void SetHeadings(Row headings) { headings_ = std::move(headings); }
  // Columns of the grid: at least 1, at least the headings and the widest row.
  size_t ColumnCount() const;

 private:
  Row headings_;
  std::deque<Row> rows_;
  size_t widest_ = 0;
  bool gap_ = false;
};

}  // namespace qdm
