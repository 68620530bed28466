/*
 * Tests how StatisticsLog builds rows. Record(column, text) fills the current row unless that
 * column is already filled, in which case it opens a new row and returns its index. An empty text
 * leaves the cell open. MarkGap flags the next row created as the start of a run. Rows must keep
 * their addresses as the log grows, and Cell returns an empty string past the rows or the columns.
 */
#include "monitor/statistics_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qdm {
namespace {

// One step: a value into a column, or a gap (column -1).
struct Step {
  int column;
  const char* text;
};

TEST(StatisticsLog, ColumnsOfOneTickShareARowAndGapsStartRuns) {
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<std::vector<std::string>> rows;
    std::vector<bool> runs;
  };
  // Two gaps in a row still mark only the one next row, and a gap before any row marks the first
  // row.
  const Case cases[] = {
      {"one column, one row per value", {{0, "1"}, {0, "2"}}, {{"1"}, {"2"}}, {false, false}},
      {"two columns fill one row", {{0, "1"}, {1, "a"}, {0, "2"}, {1, "b"}},
       {{"1", "a"}, {"2", "b"}}, {false, false}},
      {"a column written twice opens a row", {{1, "a"}, {1, "b"}}, {{"", "a"}, {"", "b"}},
       {false, false}},
      {"a gap marks the next row", {{0, "1"}, {-1, ""}, {-1, ""}, {0, "2"}, {0, "3"}},
       {{"1"}, {"2"}, {"3"}}, {false, true, false}},
      {"a gap before the first row", {{-1, ""}, {0, "1"}}, {{"1"}}, {true}},
      {"an empty text leaves the cell open", {{0, ""}, {0, "x"}}, {{"x"}}, {false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsLog log;
    for (const Step& s : c.steps) {
      // A negative column means a gap, and no text is recorded for it.
      if (s.column < 0) {
        log.MarkGap();
      } else {
        log.Record(s.column, s.text);
      }
    }
    ASSERT_EQ(log.RowCount(), c.rows.size());
    for (size_t r = 0; r < c.rows.size(); ++r) {
      SCOPED_TRACE(r);
      EXPECT_EQ(log.RowAt(r).startsRun, c.runs[r]);
      for (size_t col = 0; col < c.rows[r].size(); ++col)
        EXPECT_EQ(log.Cell(r, static_cast<int>(col)), c.rows[r][col]);
    }
  }
}

TEST(StatisticsLog, RecordReturnsTheRowAndRowsNeverMove) {
  StatisticsLog log;
  EXPECT_EQ(log.Record(0, "a"), 0u);
  const StatisticsLog::Row* first = &log.RowAt(0);
  // Recording 100000 values in one column gives one row each, with Record returning indexes 0 to
  // 99999; the address of row 0 is checked afterwards, so storage must keep existing rows in place
  // as it grows.
  for (int i = 1; i < 100000; ++i) ASSERT_EQ(log.Record(0, std::to_string(i)), size_t(i));
  EXPECT_EQ(&log.RowAt(0), first) << "a row once added stays where it is";
  EXPECT_EQ(log.Cell(99999, 0), "99999");
  EXPECT_EQ(log.Cell(100000, 0), "") << "past the rows";
  EXPECT_EQ(log.Cell(0, 5), "") << "past the columns";
  // Clear drops every row, leaving a row count of 0.
  log.Clear();
  EXPECT_EQ(log.RowCount(), 0u);
}

}  // namespace
}  // namespace qdm
