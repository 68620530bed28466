// The indicator panels as display controls: what they show of the polling
// tick's values, and that a panel that goes takes its display entries' links
// with it.
#include <gtest/gtest.h>

#include <QTableWidget>
#include <memory>

#include "app/context.h"
#include "description/param_list.h"
#include "monitor/polling_cycle.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/meters_panel.h"
#include "ui/monitor/statistics_panel.h"

namespace qdm::ui {
namespace {

// Each test gets a fresh Context, whose options and statistics log the helpers and panels use, and
// a ParamList that Meter fills.
struct PanelsTest : ::testing::Test {
  Context ctx;
  ParamList params;

  // Adds a readable parameter to the kMeters list with its caption equal to its name, and indexes
  // the name so it can be looked up.
  TParamItem& Meter(const std::string& name) {
    TParamItem& item = params.Add(kMeters);
    item.Name = name;
    item.Caption = name;
    item.Readable = true;
    params.IndexName(item);
    return item;
  }
  // Plays one parameter's share of a polling tick: the value text is set first, then
  // DistributeValue hands it to the item's display entries. The flag starts false and is not read
  // back.
  void Show(TParamItem& item, const std::string& text) {
    item.ValueText = text;
    bool logThisTick = false;
    DistributeValue(ctx, item, logThisTick);
  }
};

TEST_F(PanelsTest, AMetersPanelThatGoesIsNeverWrittenAgain) {
  auto panel = std::make_unique<TMetersPanel>();
  TParamItem& rpm = Meter("RPM");
  TParamDispItem& display = rpm.AddDisplay(&panel->Grid(), -1);
  // The display is added with position -1; building the grid gives it its row, which is 1 for the
  // only meter, as the assert checks.
  panel->Grid().BuildMeterGrid(params);
  ASSERT_EQ(display.Position, 1);
  Show(rpm, "1500");
  EXPECT_EQ(panel->Grid().Text(1, 1), QString("1500"));

  // Destroying the panel must null the entry's Control, so the next Show has nothing to write
  // through and leaves Position as it was.
  panel.reset();
  EXPECT_EQ(display.Control, nullptr) << "the entry was detached with its grid";
  Show(rpm, "1600");  // nothing left to write to: nothing is touched
  EXPECT_EQ(display.Position, 1);
}

TEST_F(PanelsTest, TheStatisticsPanelShowsTheRowsOfTheLog) {
  ctx.options.STATEMODECOUNT = 1;  // no state expression: every tick is logged
  TStatisticsPanel panel;
  TParamItem& a = Meter("A");
  TParamItem& b = Meter("B");
  a.AddDisplay(&panel, 0);
  b.AddDisplay(&panel, 1);
  // Three ticks, A then B each time, give three rows: ticks[r] is what row r must show.
  const char* ticks[][2] = {{"1", "x"}, {"2", "y"}, {"3", "z"}};
  for (const auto& t : ticks) {
    Show(a, t[0]);
    Show(b, t[1]);
  }
  QTableWidget& grid = *panel.Grid();
  ASSERT_EQ(grid.rowCount(), 3);
  ASSERT_EQ(grid.columnCount(), 2);
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(grid.item(r, 0)->text(), QString(ticks[r][0]));
    EXPECT_EQ(grid.item(r, 1)->text(), QString(ticks[r][1]));
    EXPECT_FALSE(panel.RowStartsRun(r));
  }
  EXPECT_EQ(grid.currentRow(), 2) << "the newest row is selected";
  // The panel's table mirrors the context's statistics log, with three rows in both.
  EXPECT_EQ(ctx.display.statistics.RowCount(), 3u);
}

TEST_F(PanelsTest, AStatisticsPanelThatGoesLeavesTheLogLogging) {
  ctx.options.STATEMODECOUNT = 1;
  TParamItem& a = Meter("A");
  auto panel = std::make_unique<TStatisticsPanel>();
  TParamDispItem& display = a.AddDisplay(panel.get(), 0);
  Show(a, "1");
  panel.reset();
  EXPECT_EQ(display.Control, nullptr);
  Show(a, "2");
  EXPECT_EQ(ctx.display.statistics.RowCount(), 1u) << "only shown displays log";
}

}  // namespace
}  // namespace qdm::ui
