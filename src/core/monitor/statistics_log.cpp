/*
 * Keeps the statistics table as rows of cells plus a heading row. Record fills the last row column
 * by column and starts a new row when the target cell is already taken; widest_ tracks the widest
 * row for ColumnCount.
 */
#include "monitor/statistics_log.h"

#include <algorithm>

namespace qdm {
namespace {

const std::string kEmpty;

}  // namespace

// For example, values for columns 0 and 1 fill one row, and a second value for column 0 opens the
// next row. A negative column is written to column 0.
size_t StatisticsLog::Record(int column, const std::string& text) {
  const size_t col = column < 0 ? 0 : static_cast<size_t>(column);
  if (rows_.empty() || !Cell(rows_.size() - 1, column).empty()) {
    // A row gets as many cells as the grid has columns at once, not by doubling.
    rows_.emplace_back().cells.reserve(std::max({col + 1, widest_, headings_.cells.size()}));
  }
  const size_t last = rows_.size() - 1;
  Row& row = rows_[last];
  if (row.cells.size() <= col) row.cells.resize(col + 1);
  widest_ = std::max(widest_, row.cells.size());
  row.cells[col] = text;
  // A gap marked since the last record makes this row start a run.
  if (gap_) row.startsRun = true;
  gap_ = false;
  return last;
}

void StatisticsLog::AppendRow(Row row) {
  widest_ = std::max(widest_, row.cells.size());
  rows_.push_back(std::move(row));
}

void StatisticsLog::Clear() {
  rows_.clear();
  widest_ = 0;
  gap_ = false;
}

void StatisticsLog::ClearAll() {
  Clear();
  headings_ = {};
}

size_t StatisticsLog::ColumnCount() const {
  // At least one column even for an empty log without headings.
  return std::max({size_t{1}, headings_.cells.size(), widest_});
}

const std::string& StatisticsLog::Cell(size_t row, int column) const {
  if (row >= rows_.size() || column < 0) return kEmpty;
  const Row& r = rows_[row];
  return static_cast<size_t>(column) < r.cells.size() ? r.cells[static_cast<size_t>(column)]
                                                      : kEmpty;
}

}  // namespace qdm
