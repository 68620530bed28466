// The statistics log: the rows the statistics grid shows, one column per
// logged parameter, each row marked when it starts a new run (the state held
// again after a gap).
//
// A value goes into the last row when that row's cell in its column is still
// empty, otherwise into a new row; so the columns of one polling tick share a
// row. A gap (a tick in which nothing is logged) makes the next row start a
// run. Rows live in a deque: adding one costs the same at row 100,000 as at
// row 10, and a row once added never moves.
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
  void Clear();

  size_t RowCount() const { return rows_.size(); }
  const Row& RowAt(size_t row) const { return rows_[row]; }
  // The cell's text; empty outside the rows and columns written so far.
  const std::string& Cell(size_t row, int column) const;

 private:
  std::deque<Row> rows_;
  bool gap_ = false;
};

}  // namespace qdm
