#include "monitor/polling_cycle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "app/context.h"
#include "app/program_facts.h"
#include "description/param_item.h"
#include "expr/expression_parser.h"
#include "fake_views.h"
#include "unit/param_loader.h"
#include "unit/connection.h"
#include "sim_process.h"
#include "monitor/calculated_params.h"
#include "unit_fixture.h"

namespace qdm {
namespace {

using test::FakeGauges;
using test::FakeGraph;
using test::FakeStatGrid;

// A connected program without a unit: the live values are calculated
// parameters over two cells the test sets before each tick.
struct TickTest : ::testing::Test {
  Context ctx;
  test::Recorders rec{ctx};
  double v = 0, cond = 0;

  void SetUp() override {
    ctx.unit.connected = true;
    ctx.unit.linkErrors = 0;
    IniDocument doc;
    doc.LoadFromUtf8(test::kBareDescription);
    LoadParamsFromDocument(ctx, std::move(doc));
    ctx.desc.parser->DefineVariable("v", &v);
    ctx.desc.parser->DefineVariable("cond", &cond);
  }
  TParamItem& Calc(const std::string& name, const std::string& expr) {
    return AddCalculated(ctx, name, name, expr);
  }
};

TEST_F(TickTest, StatisticsLogRowsWhileTheStateHasHeldLongEnough) {
  ctx.options.STATEMODECOUNT = 3;
  FakeStatGrid grid;
  TParamItem& item = Calc("VAL", "v");
  item.AddDisplay(&grid, 0).StateExpr = "cond";

  for (int t = 1; t <= 9; ++t) {
    cond = (t <= 5 || t >= 7) ? 1 : 0;
    v = t;
    EXPECT_EQ(PollTick(ctx), TickResult::Done);
  }
  // Rows at ticks 2, 3, 4, 5 and 9; ticks 2 and 9 start runs.
  ASSERT_EQ(grid.RowCount(), 6);
  const char* expected[] = {"2", "3", "4", "5", "9"};
  const bool runs[] = {true, false, false, false, true};
  for (int r = 1; r <= 5; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid.rows[r][0], expected[r - 1]);
    EXPECT_EQ(grid.marks[r], runs[r - 1]);
  }
  EXPECT_EQ(grid.selected, 5);
}

TEST_F(TickTest, StatisticsWithoutExpressionLogEveryTickOnlyWithModeOne) {
  for (int mode : {1, 2}) {
    SCOPED_TRACE(mode);
    ctx.options.STATEMODECOUNT = mode;
    FakeStatGrid grid;
    TParamItem& item = Calc("VAL_" + std::to_string(mode), "v");
    item.AddDisplay(&grid, 0);
    for (int t = 1; t <= 3; ++t) {
      v = t;
      PollTick(ctx);
    }
    if (mode == 1) {
      ASSERT_EQ(grid.RowCount(), 4) << "the first row is the empty row 1";
      EXPECT_EQ(grid.rows[1][0], "1");
      EXPECT_EQ(grid.rows[3][0], "3");
    } else {
      EXPECT_EQ(grid.RowCount(), 2);
      EXPECT_EQ(grid.rows[1][0], "");
    }
    item.Displays.clear();
  }
}

TEST_F(TickTest, PausedStatisticsAndStoppedGraphsTakeNothing) {
  FakeStatGrid grid;
  FakeGraph graph;
  TParamItem& item = Calc("VAL", "v");
  item.AddDisplay(&grid, 0);
  graph.curves.push_back({&item.AddDisplay(&graph, 0), {}});
  ctx.display.statPauseCount = 2;  // counters, not flags: one release is not enough
  ctx.display.graphsStopCount = 2;
  v = 5;
  PollTick(ctx);
  ctx.display.statPauseCount = 1;
  ctx.display.graphsStopCount = 1;
  PollTick(ctx);
  EXPECT_EQ(grid.rows[1][0], "");
  EXPECT_TRUE(graph.curves[0].points.empty());
  ctx.display.statPauseCount = 0;
  ctx.display.graphsStopCount = 0;
  PollTick(ctx);
  EXPECT_EQ(grid.rows[1][0], "5");
  EXPECT_EQ(graph.curves[0].points.size(), 1u);
}

TEST_F(TickTest, GaugesAreWrittenOnlyWhenTheyChange) {
  FakeGauges box;
  TParamItem& item = Calc("P", "v");
  item.Meas = "бар";
  item.AddDisplay(&box, 0);
  box.progress["P_GAUGE"] = 0;
  box.labels["P_LABEL"] = "";

  v = 1.5;
  PollTick(ctx);
  EXPECT_EQ(box.progress["P_GAUGE"], 1500);
  EXPECT_EQ(box.labels["P_LABEL"], "1.50 бар");
  EXPECT_EQ(box.progressWrites, 1);
  EXPECT_EQ(box.labelWrites, 1);

  v = 1.5004;  // the same thousandth and the same two decimals
  PollTick(ctx);
  EXPECT_EQ(box.progressWrites, 1);
  EXPECT_EQ(box.labelWrites, 1);

  v = NAN;
  PollTick(ctx);
  EXPECT_EQ(box.progress["P_GAUGE"], box.minimum);
  EXPECT_EQ(box.labels["P_LABEL"], "НЕТ ЗНАЧ!");
}

TEST_F(TickTest, GraphPointsFollowTheNominalPeriodAndTheStateColour) {
  FakeGraph graph;
  TParamItem& item = Calc("P", "v");
  TParamDispItem& disp = item.AddDisplay(&graph, 0);
  disp.StateExpr = "cond";
  graph.curves.push_back({&disp, {}});
  ctx.display.graphTime = 12;

  v = 3;
  cond = 0;
  PollTick(ctx);
  ASSERT_EQ(graph.curves[0].points.size(), 1u);
  EXPECT_DOUBLE_EQ(graph.curves[0].points[0].x, 12.2);
  EXPECT_EQ(graph.curves[0].points[0].colour, disp.Color);
  EXPECT_DOUBLE_EQ(ctx.display.graphTime, 12.2);
  // Past the axis end: the axis keeps its span and moves on to the point.
  EXPECT_DOUBLE_EQ(graph.axisLo, 12.2);
  EXPECT_DOUBLE_EQ(graph.axisHi, 22.2);

  cond = 1;
  PollTick(ctx);
  EXPECT_DOUBLE_EQ(graph.curves[0].points[1].x, 12.4);
  EXPECT_EQ(graph.curves[0].points[1].colour, disp.StateColor);

  v = NAN;
  PollTick(ctx);
  EXPECT_EQ(graph.curves[0].points.size(), 2u) << "no point for no value";
  EXPECT_EQ(graph.repaints, 2);
}

TEST_F(TickTest, GraphPointLimitDropsTheOldestPointsOfEveryCurve) {
  ctx.options.GRAPHSAFETYINTERVAL = 5;
  ctx.options.GRAPHSAFETYDELETE = 2;
  FakeGraph graph;
  graph.axisHi = 1000;
  TParamItem& item = Calc("P", "v");
  graph.curves.push_back({&item.AddDisplay(&graph, 0), {}});
  graph.curves.push_back({nullptr, {}});
  for (int i = 0; i < 6; ++i) graph.curves[0].points.push_back({i * 1.0, 0, 0});
  for (int i = 0; i < 2; ++i) graph.curves[1].points.push_back({i * 1.0, 0, 0});

  v = 1;
  PollTick(ctx);
  // Points 0..2 went from every curve (all of the short one), then one came.
  ASSERT_EQ(graph.curves[0].points.size(), 4u);
  EXPECT_DOUBLE_EQ(graph.curves[0].points[0].x, 3);
  EXPECT_DOUBLE_EQ(graph.curves[0].points[3].x, 5.2);
  EXPECT_TRUE(graph.curves[1].points.empty());

  ctx.options.GRAPHSAFETY = 0;
  for (int i = 0; i < 5; ++i) PollTick(ctx);
  EXPECT_EQ(graph.curves[0].points.size(), 9u) << "the limit is off";
}

TEST_F(TickTest, CalculationsRunInListOrderAfterTheReads) {
  TParamItem& a = Calc("A", "v");
  TParamItem& b = Calc("B", "v");
  TParamItem& d = Calc("D", "pred(B)");
  // A now names B, which stands after it: A sees the previous tick's B.
  ChangeCalculated(ctx, a, "A", "A", "B+1");
  v = 1;
  PollTick(ctx);
  EXPECT_TRUE(std::isnan(a.Value));
  EXPECT_EQ(b.Value, 1);
  v = 2;
  PollTick(ctx);
  EXPECT_EQ(a.Value, 2);
  EXPECT_EQ(b.Value, 2);
  EXPECT_EQ(d.Value, 1) << "pred is the value of the previous tick";
}

TEST_F(TickTest, TheTimerIsOffDuringTheTickAndFollowsTheConnection) {
  Calc("P", "v");
  PollTick(ctx);
  EXPECT_EQ(rec.timer.history, (std::vector<bool>{false, true}));

  // A disconnect among the events processed at the end leaves it off.
  rec.timer.history.clear();
  rec.view.onEvents = [&] { ctx.unit.connected = false; };
  PollTick(ctx);
  EXPECT_EQ(rec.timer.history, (std::vector<bool>{false, false}));
  EXPECT_EQ(PollTick(ctx), TickResult::Idle);

  // While the window is being destroyed a tick touches nothing.
  rec.timer.history.clear();
  ctx.display.closing = true;
  EXPECT_EQ(PollTick(ctx), TickResult::Closing);
  EXPECT_TRUE(rec.timer.history.empty());
}

TEST_F(TickTest, AnErrorInsideTheTickIsDiscardedAndTheTimerRearmed) {
  struct Throwing : test::FakeGrid {
    Throwing() : FakeGrid(DisplayKind::MeterGrid) {}
    void SetCellText(int, const std::string&) override { throw std::runtime_error("x"); }
  } grid;
  Calc("P", "v").AddDisplay(&grid, 1);
  EXPECT_EQ(PollTick(ctx), TickResult::Failed);
  EXPECT_TRUE(rec.timer.enabled);
}

}  // namespace
}  // namespace qdm

namespace qdm {
namespace {

// Ticks over the simulator: the description of unit_fixture.h with its two
// meters, connected by hand so the simulator sees only the ticks' requests.
struct LinkedTickTest : ::testing::Test {
  std::unique_ptr<test::SimProcess> sim;
  Context ctx;
  test::Recorders rec{ctx};
  test::GridViews views;

  void Start(std::vector<std::string> simArgs) {
    ctx.views = &views;
    ASSERT_TRUE(test::StartLinkedUnit(ctx, sim, std::move(simArgs)));
    SetLinkErrors(ctx, 0);
    views.grid.cells.clear();
    views.grid.writes = 0;
  }
};

TEST_F(LinkedTickTest, FailedReadsSpreadOverTicksStillMakeTheLinkLost) {
  // Every fifth request is dropped; two meters are read per tick.
  Start({"--drop-every", "5"});
  const int expected[] = {0, 0, 1, 1, 2, 2, 2};
  for (int t = 0; t < 7; ++t) {
    EXPECT_EQ(PollTick(ctx), TickResult::Done) << "tick " << t + 1;
    EXPECT_EQ(ctx.unit.linkErrors, expected[t]) << "tick " << t + 1;
  }
  EXPECT_EQ(rec.view.last.lamp, kLampGreen);
  // Request 15, the first read of tick 8, is the third failure.
  EXPECT_EQ(PollTick(ctx), TickResult::Abandoned);
  EXPECT_TRUE(ctx.LinkLost());
  EXPECT_EQ(rec.view.last.lamp, kLampRed);
  EXPECT_EQ(rec.view.last.stateText, "Ошибка связи с устройством");
  EXPECT_FALSE(CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_EQ(sim->LogLines().size(), 15u) << "the second meter of tick 8 was not read";
  EXPECT_TRUE(rec.timer.enabled) << "polling goes on, looking for the unit";
}

TEST_F(LinkedTickTest, RecoveryDeclaresTheLinkSoundAndReReadsTheCalibrations) {
  // Requests 3, 4 and 5 go unheard (a pulled cable), then the unit is back.
  Start({"--silence-after", "2", "--silence-for", "3"});
  EXPECT_EQ(PollTick(ctx), TickResult::Done);
  EXPECT_EQ(PollTick(ctx), TickResult::Done);
  EXPECT_EQ(ctx.unit.linkErrors, 2);
  EXPECT_EQ(PollTick(ctx), TickResult::Abandoned);
  ASSERT_TRUE(ctx.LinkLost());
  EXPECT_EQ(views.grid.writes, 0);

  EXPECT_EQ(PollTick(ctx), TickResult::Done);
  EXPECT_EQ(ctx.unit.linkErrors, 0);
  EXPECT_EQ(rec.view.last.lamp, kLampGreen);
  EXPECT_EQ(rec.view.last.stateText, "");
  // Every shown settings parameter was read again and its cell rewritten.
  EXPECT_EQ(views.grid.cells[1], "42");
  EXPECT_EQ(views.grid.cells[3], "ON");
  EXPECT_EQ(views.grid.writes, 7);
  EXPECT_EQ(ctx.desc.params.FindParam("SPEED")->ValueText, "123.4");
}

TEST_F(LinkedTickTest, AnotherUnitKeepsTheLinkLostWithoutCountingAFailure) {
  Start({});
  ctx.unit.version = 11;  // the simulator answers 17
  SetLinkErrors(ctx, 3);
  const size_t before = sim->LogLines().size();
  EXPECT_EQ(PollTick(ctx), TickResult::Idle);
  EXPECT_EQ(rec.view.last.stateText, "Подключен другой блок!");
  EXPECT_EQ(ctx.unit.linkErrors, 3);
  EXPECT_EQ(sim->LogLines().size(), before + 1) << "one version read only";
}

}  // namespace
}  // namespace qdm
