/*
 * Tests the statistics set. MakeStat turns a dialog draft of parameters and a condition into grid
 * columns and gives each chosen parameter's displays that condition as StateExpr; after that each
 * PollTick logs a row once the condition has held for STATEMODECOUNT ticks. The tests also cover
 * clearing only the data versus the whole set, and the pause counter. They check converting the
 * expression between the shell's decimal separator and its stored form. Named setups are saved and
 * loaded in the program ini, under STATISTICS and statistics$$name sections.
 */
#include "monitor/statistics_set.h"

#include <gtest/gtest.h>

#include "app/context.h"
#include "app/program_facts.h"
#include "description/param_item.h"
#include "expr/expression_parser.h"
#include "monitor/calculated_params.h"
#include "monitor/polling_cycle.h"
#include "statistics_support.h"
#include "temp_dir.h"
#include "unit/param_loader.h"
#include "unit_fixture.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::ScriptedStatDialogs;
using test::TableGrid;

// A connected program without a unit: three calculated parameters A, B, C over
// cells the test sets, the statistics grid and scripted dialogs.
struct StatSetTest : ::testing::Test {
  Context ctx;
  test::Recorders rec{ctx};
  TableGrid grid;
  ScriptedStatDialogs dialogs;
  // Parser variables bound by address; tests set them before each PollTick, and every parameter
  // computes v.
  double v = 0, cond = 0;

  void SetUp() override {
    ctx.unit.connected = true;
    ctx.unit.linkErrors = 0;
    IniDocument doc;
    doc.LoadFromUtf8(test::kBareDescription);
    LoadParamsFromDocument(ctx, std::move(doc));
    ctx.desc.parser->DefineVariable("v", &v);
    ctx.desc.parser->DefineVariable("cond", &cond);
    for (const char* name : {"A", "B", "C"})
      AddCalculated(ctx, name, std::string("Параметр ") + name, "v");
  }
  size_t Index(const std::string& name) const {
    return static_cast<size_t>(ctx.desc.params.IndexOfParam(name));
  }
  StatSetDraft Draft(std::vector<std::string> names, std::string expr) const {
    StatSetDraft d;
    // Entries pair each parameter's index in the list with its caption, the form EditStatSet hands
    // back.
    for (const auto& n : names) d.entries.push_back({Index(n), ctx.desc.params[Index(n)].Caption});
    d.expr = std::move(expr);
    return d;
  }
  std::vector<std::string> Column(int c) const {
    std::vector<std::string> out;
    // Rows shorter than column c yield an empty string, matching Cell past the columns.
    for (const auto& r : grid.rows) out.push_back(c < int(r.cells.size()) ? r.cells[c] : "");
    return out;
  }
  std::vector<bool> Marks() const {
    std::vector<bool> out;
    for (const auto& r : grid.rows) out.push_back(r.startsRun);
    return out;
  }
};

TEST_F(StatSetTest, AMadeSetLogsFromTheSecondTrueTickWithModeThreeAndMarksEachRun) {
  ctx.options.STATEMODECOUNT = 3;
  dialogs.answer = Draft({"A"}, "cond");
  ASSERT_TRUE(MakeStat(ctx, grid, dialogs));
  for (int t = 1; t <= 9; ++t) {
    // With mode 3 the counter starts at 1: ticks 2 to 5 log v, tick 6 resets to 0, ticks 7 and 8
    // reach 1 and 2, and tick 9 reaches 3. That gives 2,3,4,5,9, with run marks on 2 and on 9
    // after the break.
    cond = (t <= 5 || t >= 7) ? 1 : 0;
    v = t;
    PollTick(ctx);
  }
  EXPECT_EQ(Column(0), (std::vector<std::string>{"2", "3", "4", "5", "9"}));
  EXPECT_EQ(Marks(), (std::vector<bool>{true, false, false, false, true}));
}

TEST_F(StatSetTest, ColumnsFollowTheParameterListAndEveryEntryOfAParameter) {
  dialogs.answer = Draft({"C", "A", "C"}, "cond");
  ASSERT_TRUE(MakeStat(ctx, grid, dialogs));
  // Columns follow the parameter list, not draft order, and a parameter chosen twice gets one
  // column per entry, so C, A, C gives A, C, C.
  EXPECT_EQ(grid.headings,
            (std::vector<std::string>{"Параметр A", "Параметр C", "Параметр C"}));
  EXPECT_TRUE(HasStatisticsSet(ctx));
  EXPECT_TRUE(ProgramStateOf(ctx).statisticsSet);
  for (const char* name : {"A", "C"})
    for (const auto& d : ctx.desc.params.FindParam(name)->Displays) EXPECT_EQ(d->StateExpr, "cond");
  // The dialog shows each parameter once, in list order, with the expression.
  dialogs.answer.reset();
  // With no answer, EditStatSet cancels but still records in shownDraft what the dialog was given.
  EXPECT_FALSE(MakeStat(ctx, grid, dialogs));
  ASSERT_TRUE(dialogs.shownDraft);
  EXPECT_EQ(dialogs.shownDraft->entries, Draft({"A", "C"}, "").entries);
  EXPECT_EQ(dialogs.shownDraft->expr, "cond");
  EXPECT_EQ(grid.headings.size(), 3u) << "a cancelled dialog changes nothing";
}

TEST_F(StatSetTest, ClearingTheDataKeepsTheSetAndClearingTheSetDropsBoth) {
  // An empty condition leaves each counter at its starting 1, so every tick logs a row here.
  dialogs.answer = Draft({"A", "B"}, "");
  MakeStat(ctx, grid, dialogs);
  for (int t = 1; t <= 3; ++t) PollTick(ctx);
  ASSERT_EQ(grid.rows.size(), 3u);

  // ClearStatData empties the rows but keeps headings and the set.
  ClearStatData(ctx, grid);
  EXPECT_TRUE(grid.rows.empty());
  EXPECT_EQ(grid.headings.size(), 2u);
  PollTick(ctx);
  ASSERT_EQ(grid.rows.size(), 1u);
  EXPECT_TRUE(grid.rows[0].startsRun) << "the first row after a clear starts a run";

  // ClearStatSet also drops the headings and the set, so later ticks log nothing.
  ClearStatSet(ctx, grid);
  EXPECT_TRUE(grid.rows.empty());
  EXPECT_TRUE(grid.headings.empty());
  EXPECT_FALSE(HasStatisticsSet(ctx));
  EXPECT_EQ(ctx.display.statPauseCount, 0) << "every rebuild lowers what it raised";
  PollTick(ctx);
  EXPECT_TRUE(grid.rows.empty());
}

TEST_F(StatSetTest, PauseIsACounter) {
  struct Step {
    bool down;
    int32_t count;
    bool shown;
  };
  // A rebuild's pause is pending (count 1): the user's press makes it 2, and
  // one release is not enough.
  ctx.display.statPauseCount = 1;
  // Each press raises and each release lowers statPauseCount, and PauseStat returns whether it is
  // still above 0.
  const Step steps[] = {{true, 2, true}, {false, 1, true}, {false, 0, false}, {true, 1, true}};
  for (const Step& s : steps) {
    EXPECT_EQ(PauseStat(ctx, s.down), s.shown);
    EXPECT_EQ(ctx.display.statPauseCount, s.count);
  }
  EXPECT_TRUE(ctx.display.statPauseUsed);
}

TEST(StatExprStorage, DecimalAndArgumentSeparators) {
  struct Case {
    char sep;
    const char* memory;
    const char* stored;
  };
  const Case cases[] = {
      {',', "x>1,5", "x>1.5"},
      {',', "max(a;1,5)>2", "max(a,1.5)>2"},
      {'.', "max(a;1.5)", "max(a,1.5)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.memory);
    EXPECT_EQ(StatExprToStorage(c.memory, c.sep), c.stored);
    EXPECT_EQ(StatExprFromStorage(c.stored, c.sep), c.memory);
  }
}

TEST_F(StatSetTest, ASetUpSavedUnderANameLoadsBack) {
  test::TempDir dir;
  ctx.program.ini.SetFileName(dir.File("qdm_gph.ini"));
  ctx.shell.decimalSeparator = ',';
  dialogs.answer = Draft({"B", "C"}, "v>1,5");
  MakeStat(ctx, grid, dialogs);
  rec.prompt.pick = "Режим";
  // Saving asks for a name with new names allowed. It lists the name under STATISTICS and stores
  // each parameter's expression in the stored form v>1.5.
  ASSERT_TRUE(SaveStatSetup(ctx, rec.prompt));
  EXPECT_EQ(rec.prompt.picks.back().caption, kSaveStatSetupCaption);
  EXPECT_TRUE(rec.prompt.picks.back().allowNew);

  IniDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(dir.File("qdm_gph.ini")));
  EXPECT_EQ(saved.ReadSection("STATISTICS"), std::vector<std::string>{"Режим"});
  EXPECT_EQ(saved.ReadString("statistics$$Режим", "B", ""), "v>1.5");
  EXPECT_EQ(saved.ReadString("statistics$$Режим", "C", ""), "v>1.5");

  ClearStatSet(ctx, grid);
  rec.prompt.pick = "Режим";
  // Loading asks with new names not allowed, rebuilds the grid, converts the expression back to
  // v>1,5 and leaves no pause raised.
  ASSERT_TRUE(LoadStatSetup(ctx, grid, rec.prompt));
  EXPECT_EQ(rec.prompt.picks.back().caption, kLoadStatSetupCaption);
  EXPECT_FALSE(rec.prompt.picks.back().allowNew);
  EXPECT_EQ(grid.headings, (std::vector<std::string>{"Параметр B", "Параметр C"}));
  EXPECT_EQ(CurrentStatSet(ctx).expr, "v>1,5");
  EXPECT_EQ(ctx.display.statPauseCount, 0);
}

TEST_F(StatSetTest, SavingUnderATakenNameAsksAndAnEmptyNameAsksAgain) {
  ctx.program.ini.WriteString("STATISTICS", "old", "");
  ctx.program.ini.WriteString("statistics$$old", "A", "1");
  dialogs.answer = Draft({"B"}, "");
  MakeStat(ctx, grid, dialogs);

  struct Case {
    const char* name;
    std::vector<Answer> answers;
    bool saved;
    size_t picks;
  };
  const Case cases[] = {
      {"Cancel stops", {Answer::Cancel}, false, 1},
      {"No asks for a name again, then Yes replaces", {Answer::No, Answer::Yes}, true, 2},
  };
  // Cases share ctx, and the first one cancels, so the second still finds the old section. The
  // pick OLD matches old regardless of case, which raises kStatNameExists; No asks for a name
  // again, and Yes replaces the section's keys.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::ScriptedPrompt prompt;
    prompt.pick = "OLD";
    prompt.answers.assign(c.answers.begin(), c.answers.end());
    EXPECT_EQ(SaveStatSetup(ctx, prompt), c.saved);
    EXPECT_EQ(prompt.picks.size(), c.picks);
    EXPECT_EQ(prompt.questions.front(), kStatNameExists);
    EXPECT_EQ(ctx.program.ini.ValueExists("statistics$$old", "A"), !c.saved);
    EXPECT_EQ(ctx.program.ini.ValueExists("statistics$$old", "B"), c.saved);
  }
}

TEST_F(StatSetTest, LoadingSkipsNamesWithoutAParameterAndACancelChangesNothing) {
  ctx.program.ini.WriteString("STATISTICS", "s", "");
  ctx.program.ini.WriteString("statistics$$s", "GONE", "1");
  ctx.program.ini.WriteString("statistics$$s", "c", "v>2");
  dialogs.answer = Draft({"A"}, "");
  MakeStat(ctx, grid, dialogs);

  rec.prompt.cancel = true;
  // A cancelled pick keeps the current set of A unchanged.
  EXPECT_FALSE(LoadStatSetup(ctx, grid, rec.prompt));
  EXPECT_EQ(grid.headings, std::vector<std::string>{"Параметр A"});

  rec.prompt.pick = "s";
  // GONE matches no parameter and is skipped, while c matches C regardless of case, so only C
  // loads, with its condition v>2.
  ASSERT_TRUE(LoadStatSetup(ctx, grid, rec.prompt));
  EXPECT_EQ(grid.headings, std::vector<std::string>{"Параметр C"});
  EXPECT_EQ(CurrentStatSet(ctx).expr, "v>2");
}

TEST_F(StatSetTest, AnIniThatCannotBeWrittenIsReported) {
  test::TempDir dir;
  ctx.program.ini.SetFileName(dir.File("missing/qdm_gph.ini"));
  rec.prompt.pick = "x";
  // The ini lies in a missing folder, so SaveStatSetup throws EError.
  EXPECT_THROW(SaveStatSetup(ctx, rec.prompt), EError);
}

}  // namespace
}  // namespace qdm
