/*
 * Tests the tab-separated statistics file and the save and load commands built on it.
 * StatisticsFileText writes the headings and then one CRLF line per row, with TAB between cells
 * and an empty line before each row that starts a run; ReadStatisticsText reverses this, turning
 * empty lines back into run marks. SaveStatFile and LoadStatFile take paths from the scripted
 * dialogs and write Windows-1251 bytes. They remember the chosen folder in STATDIR, ask before
 * replacing a file and throw EError when a file cannot be written or read.
 */
#include "monitor/statistics_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/context.h"
#include "monitor/statistics_log.h"
#include "statistics_support.h"
#include "temp_dir.h"
#include "unit_fixture.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::ScriptedStatDialogs;
using test::TableGrid;

StatisticsLog::Row R(std::vector<std::string> cells, bool run = false) {
  return {std::move(cells), run};
}

StatisticsLog Table(StatisticsLog::Row headings, std::vector<StatisticsLog::Row> rows) {
  StatisticsLog log;
  log.SetHeadings(std::move(headings));
  for (auto& r : rows) log.AppendRow(std::move(r));
  return log;
}

// Cells are compared over a's column count; Cell returns an empty string past a row's cells, so a
// short row equals its padded copy.
void ExpectSameTable(const StatisticsLog& a, const StatisticsLog& b) {
  EXPECT_EQ(a.Headings().cells, b.Headings().cells);
  EXPECT_EQ(a.Headings().startsRun, b.Headings().startsRun);
  ASSERT_EQ(a.RowCount(), b.RowCount());
  for (size_t r = 0; r < a.RowCount(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(a.RowAt(r).startsRun, b.RowAt(r).startsRun);
    for (int c = 0; c < static_cast<int>(a.ColumnCount()); ++c) EXPECT_EQ(a.Cell(r, c), b.Cell(r, c));
  }
}

TEST(StatisticsFileText, LinesOfTabFieldsWithAnEmptyLineBeforeEachRun) {
  struct Case {
    const char* name;
    StatisticsLog log;
    const char* text;
  };
  const Case cases[] = {
      {"a run mark gives an empty line before its row",
       Table(R({"Обороты", "T"}), {R({"1", "2"}, true), R({"3", "4"}), R({"5", "6"}, true)}),
       "Обороты\tT\r\n\r\n1\t2\r\n3\t4\r\n\r\n5\t6\r\n"},
      {"an empty first cell starts the line with a TAB",
       Table(R({"A", "B"}), {R({"", "7"})}), "A\tB\r\n\t7\r\n"},
      {"short rows are padded to the grid's columns",
       Table(R({"A", "B", "C"}), {R({"1"})}), "A\tB\tC\r\n1\t\t\r\n"},
      {"no rows: the grid's empty row 1", Table(R({"A", "B"}), {}), "A\tB\r\n\t\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // In the padding case, headings of three columns and a row of one give "1\t\t", two TABs for
    // the two missing cells.
    EXPECT_EQ(StatisticsFileText(c.log), c.text);
    StatisticsLog back;
    ReadStatisticsText(c.text, back);
    // The round trip is compared only when the log has rows; the no-rows text carries a line of
    // empty cells that the log does not have.
    if (c.log.RowCount() > 0) ExpectSameTable(back, c.log);
  }
}

TEST(StatisticsFileText, ReadingMarksRowsAfterEmptyLinesAndDropsNoDataLine) {
  // Row 5 starts a run: an empty line before it, then it is marked again.
  std::vector<StatisticsLog::Row> rows;
  // Rows 1 and 5 start runs, so the text has an empty line after the headings and another before
  // row 5; reading sets the mark again on index 4.
  for (int r = 1; r <= 7; ++r) rows.push_back(R({std::to_string(r), "x"}, r == 1 || r == 5));
  const StatisticsLog log = Table(R({"N", "X"}), rows);
  const std::string text = StatisticsFileText(log);
  StatisticsLog back;
  ReadStatisticsText(text, back);
  ExpectSameTable(back, log);
  EXPECT_TRUE(back.RowAt(4).startsRun);
  EXPECT_EQ(back.Cell(4, 0), "5");

  struct Case {
    const char* name;
    const char* text;
    size_t rows;
    bool firstRun;
    size_t columns;
  };
  // An empty file gives no rows yet still one column; a one-cell heading followed by a two-cell
  // row gives two columns.
  const Case cases[] = {
      {"LF line ends read as well", "A\tB\n\n1\t2\n3\t4\n", 2, true, 2},
      {"several empty lines mark one row", "A\r\n\r\n\r\n1\r\n", 1, true, 1},
      {"no final line end", "A\r\n1\t2\t3", 1, false, 3},
      {"a wider row adds columns", "A\r\n1\t2\r\n", 1, false, 2},
      {"empty file", "", 0, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StatisticsLog t;
    ReadStatisticsText(c.text, t);
    EXPECT_EQ(t.RowCount(), c.rows);
    if (c.rows > 0) {
      EXPECT_EQ(t.RowAt(0).startsRun, c.firstRun);
    }
    EXPECT_EQ(t.ColumnCount(), c.columns);
  }
}

TEST(StatisticsFileText, LeadingTabKeepsTheEmptyFirstField) {
  StatisticsLog t;
  // The leading TAB yields an empty cell 0, so 7 lands in column 1 rather than column 0.
  ReadStatisticsText("A\tB\r\n\t7\r\n", t);
  ASSERT_EQ(t.RowCount(), 1u);
  EXPECT_EQ(t.Cell(0, 0), "");
  EXPECT_EQ(t.Cell(0, 1), "7");
}

// Each test gets the program folder in a fresh temporary folder, plus a log with Cyrillic headings
// and one run-starting row, so the saved bytes show the encoding.
struct StatFileTest : ::testing::Test {
  Context ctx;
  test::Recorders rec{ctx};
  TableGrid grid;
  ScriptedStatDialogs dialogs;
  test::TempDir dir;

  void SetUp() override {
    ctx.program.dir = dir.Path();
    StatisticsLog& log = ctx.display.statistics;
    log.SetHeadings(R({"Обороты", "НЕТ"}));
    log.AppendRow(R({"1", "НЕТ ЗНАЧ!"}, true));
  }
};

// With no STATDIR yet, the dialog starts in the program folder. The name "run" gets the default
// .txt, and STATDIR becomes the chosen folder with a trailing slash.
TEST_F(StatFileTest, SavedFileIsWindows1251AndTheFolderIsRemembered) {
  std::filesystem::create_directory(dir.File("out"));
  dialogs.files = {dir.File("out/run")};
  ASSERT_TRUE(SaveStatFile(ctx, dialogs, rec.prompt));
  ASSERT_EQ(dialogs.requests.size(), 1u);
  EXPECT_EQ(dialogs.requests[0].title, kSaveStatFileTitle);
  EXPECT_EQ(dialogs.requests[0].filter, kStatFileFilter);
  EXPECT_EQ(dialogs.requests[0].startDir, dir.Path()) << "no STATDIR yet: the program folder";
  std::string bytes;
  ASSERT_TRUE(ReadWholeFile(dir.File("out/run.txt"), bytes)) << "the default extension";
  EXPECT_EQ(bytes, Utf8ToCp1251("Обороты\tНЕТ\r\n\r\n1\tНЕТ ЗНАЧ!\r\n"));
  EXPECT_EQ(ctx.options.STATDIR, dir.File("out/"));
  EXPECT_TRUE(rec.prompt.questions.empty());

  // The next dialog starts there; an existing file is replaced only on OK.
  for (Answer a : {Answer::Cancel, Answer::Ok}) {
    ctx.display.statistics.AppendRow(R({"2", "3"}));
    dialogs.files = {dir.File("out/run.txt")};
    rec.prompt.answers = {a};
    EXPECT_EQ(SaveStatFile(ctx, dialogs, rec.prompt), a == Answer::Ok);
    EXPECT_EQ(dialogs.requests.back().startDir, dir.File("out/"));
    EXPECT_EQ(rec.prompt.questions.back(), kStatFileExists);
    ASSERT_TRUE(ReadWholeFile(dir.File("out/run.txt"), bytes));
    EXPECT_EQ(bytes.find("2\t3") != std::string::npos, a == Answer::Ok);
  }
}

TEST_F(StatFileTest, AFileThatCannotBeWrittenIsReportedAndNothingIsLeft) {
  dialogs.files = {dir.File("no-such-folder/run.txt")};
  // The target folder does not exist, so SaveStatFile throws EError and does not create that
  // folder.
  EXPECT_THROW(SaveStatFile(ctx, dialogs, rec.prompt), EError);
  EXPECT_FALSE(std::filesystem::exists(dir.File("no-such-folder")));
}

TEST_F(StatFileTest, LoadingClearsTheSetEvenWhenCancelledAndShowsTheFile) {
  TParamItem& item = ctx.desc.params.Add(kCalculated);
  item.AddDisplay(&grid, DisplayKind::StatGrid, 0);
  // The item's statistics display is dropped before the dialog opens, so even a cancelled load
  // leaves the item with no displays.
  EXPECT_FALSE(LoadStatFile(ctx, grid, dialogs));
  EXPECT_TRUE(item.Displays.empty()) << "the set is dropped before the dialog";
  EXPECT_EQ(dialogs.requests.back().title, kLoadStatFileTitle);

  ASSERT_TRUE(WriteFileAtomic(dir.File("in.txt"), Utf8ToCp1251("Обороты\r\n\r\n10\r\n11\r\n")));
  dialogs.files = {dir.File("in.txt")};
  // The loaded table reaches the grid through ShowTable: the empty line marks row "10" as a run,
  // and STATDIR becomes the folder of the loaded file.
  ASSERT_TRUE(LoadStatFile(ctx, grid, dialogs));
  EXPECT_EQ(grid.headings, std::vector<std::string>{"Обороты"});
  ASSERT_EQ(grid.rows.size(), 2u);
  EXPECT_TRUE(grid.rows[0].startsRun);
  EXPECT_EQ(grid.rows[1].cells, std::vector<std::string>{"11"});
  EXPECT_EQ(ctx.options.STATDIR, dir.Path());

  // UTF-8 reads as it is; a missing file is reported.
  ASSERT_TRUE(WriteFileAtomic(dir.File("u.txt"), "Обороты\r\n1\r\n"));
  // Two queued names: the UTF-8 file loads with the same heading, then the missing file makes the
  // next load throw EError.
  dialogs.files = {dir.File("u.txt"), dir.File("none.txt")};
  ASSERT_TRUE(LoadStatFile(ctx, grid, dialogs));
  EXPECT_EQ(grid.headings, std::vector<std::string>{"Обороты"});
  EXPECT_THROW(LoadStatFile(ctx, grid, dialogs), EError);
}

}  // namespace
}  // namespace qdm
