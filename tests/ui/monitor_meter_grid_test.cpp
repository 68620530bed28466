// The meters grid: rows from the display entries, values written only when
// they change, headings, widths; the cell look and the stop-graphs counter.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QSignalSpy>

#include "description/param_list.h"
#include "ui/monitor/graphs_stop.h"
#include "ui/monitor/meter_grid.h"

namespace qdm::ui {
namespace {

// A control of another kind, so its entries must get no row in the meters grid.
class OtherControl : public IDisplayControl {
 public:
  DisplayKind Kind() const override { return DisplayKind::GaugeBox; }
};

struct MeterGridTest : ::testing::Test {
  TMeterGrid grid;
  ParamList params;
  OtherControl gauges;

  // Adds a parameter in the meters collection and indexes it by name. The reference returned is
  // used to attach displays.
  TParamItem& Meter(const std::string& name, const std::string& caption) {
    TParamItem& item = params.Add(kMeters);
    item.Name = name;
    item.Caption = caption;
    params.IndexName(item);
    return item;
  }
};

TEST_F(MeterGridTest, HeadingsAndOneEmptyRowAtStart) {
  EXPECT_EQ(grid.objectName(), "MetGrid");
  EXPECT_EQ(grid.Kind(), DisplayKind::MeterGrid);
  EXPECT_EQ(grid.horizontalHeaderItem(0)->text(), "Индикатор");
  EXPECT_EQ(grid.horizontalHeaderItem(1)->text(), "Значение");
  EXPECT_EQ(grid.DataRows(), 1);
  EXPECT_TRUE(grid.Text(0, 1).isEmpty());
}

// Only entries whose control is this grid get rows, numbered from 1 in collection order. Row 0
// holds the headings. An entry on another control keeps `Position` at -1. OIL shown twice gets
// rows 2 and 3.
TEST_F(MeterGridTest, BuildGivesEachEntryOnTheGridItsRowInCollectionOrder) {
  TParamItem& rpm = Meter("RPM", "Обороты");
  TParamItem& temp = Meter("T", "Температура");
  TParamItem& oil = Meter("OIL", "Давление");
  auto& rpmRow = rpm.AddDisplay(&grid);
  auto& tempGauge = temp.AddDisplay(&gauges);
  auto& oilRow = oil.AddDisplay(&grid);
  auto& oilAgain = oil.AddDisplay(&grid);  // shown twice: two rows
  grid.BuildMeterGrid(params);
  EXPECT_EQ(grid.DataRows(), 3);
  EXPECT_EQ(rpmRow.Position, 1);
  EXPECT_EQ(oilRow.Position, 2);
  EXPECT_EQ(oilAgain.Position, 3);
  EXPECT_EQ(tempGauge.Position, -1);
  EXPECT_EQ(grid.Text(0, 1), "Обороты");
  EXPECT_EQ(grid.Text(0, 2), "Давление");
  EXPECT_EQ(grid.Text(0, 3), "Давление");
}

// After RPM's display is dropped, T moves up to row 1 and RPM's old value is gone. `ClearMeters`
// leaves the one empty row of a new grid.
TEST_F(MeterGridTest, RebuildingAndClearingLeaveNoOldRows) {
  TParamItem& rpm = Meter("RPM", "Обороты");
  rpm.AddDisplay(&grid);
  Meter("T", "Температура").AddDisplay(&grid);
  grid.BuildMeterGrid(params);
  grid.SetCellText(1, "1500");
  rpm.Displays.clear();
  grid.BuildMeterGrid(params);
  EXPECT_EQ(grid.DataRows(), 1);
  EXPECT_EQ(grid.Text(0, 1), "Температура");
  EXPECT_TRUE(grid.Text(1, 1).isEmpty());
  grid.ClearMeters();
  EXPECT_EQ(grid.DataRows(), 1);
  EXPECT_TRUE(grid.Text(0, 1).isEmpty());
}

// The spy counts model changes: "1500", "1500", "1510" gives 2, because the repeated text is
// skipped. A row beyond the grid's rows is ignored without a change.
TEST_F(MeterGridTest, AValueIsWrittenOnlyWhenItChanged) {
  Meter("RPM", "Обороты").AddDisplay(&grid);
  grid.BuildMeterGrid(params);
  QSignalSpy changes(grid.model(), &QAbstractItemModel::dataChanged);
  grid.SetCellText(1, "1500");
  grid.SetCellText(1, "1500");
  grid.SetCellText(1, "1510");
  EXPECT_EQ(changes.count(), 2);
  EXPECT_EQ(grid.Text(1, 1), "1510");
  grid.SetCellText(7, "x");  // no such row: ignored
  EXPECT_EQ(changes.count(), 2);
}

// The value column keeps the width given. The name column takes the viewport width minus that
// width minus 5. `MetersTabResize` reapplies this after the grid is resized.
TEST_F(MeterGridTest, ColumnWidthsFollowTheClientWidth) {
  grid.resize(400, 200);
  grid.SetValColWidth(90);
  EXPECT_EQ(grid.columnWidth(1), 90);
  EXPECT_EQ(grid.columnWidth(0), grid.viewport()->width() - 90 - 5);
  grid.resize(600, 200);
  grid.MetersTabResize();
  EXPECT_EQ(grid.columnWidth(1), 90);
  EXPECT_EQ(grid.columnWidth(0), grid.viewport()->width() - 90 - 5);
}

// Row 0 is a heading and column 0 is fixed. A value cell is highlighted only when both marked and
// focused; otherwise it is plain.
TEST(GridLook, CellRoles) {
  const struct {
    int col, row;
    bool marked, focused;
    CellRole role;
  } cases[] = {
      {1, 0, true, true, CellRole::Heading},   {0, 3, true, true, CellRole::Fixed},
      {1, 3, true, true, CellRole::Highlight}, {1, 3, true, false, CellRole::Plain},
      {1, 3, false, true, CellRole::Plain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.col << "," << c.row << "," << c.marked << c.focused);
    EXPECT_EQ(CellLook(c.col, c.row, c.marked, c.focused), c.role);
  }
  // Checks both sides of the `WrapsText` boundary for the second argument 19: 9 wraps and 10 does
  // not.
  EXPECT_TRUE(WrapsText(9, 19));
  EXPECT_FALSE(WrapsText(10, 19));
}

// Traced: true raises the count from 0 to 1 and checks the button. A second true gives 2 and
// changes the hint. False lowers it to 1 with the button still down. A last false gives 0 and the
// button comes up.
TEST(GraphsStop, TheButtonIsACounterWithItsHint) {
  int32_t count = 0;
  auto s = GraphsStop(count, true);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(s.down);
  EXPECT_EQ(s.hint, "Остановить графики");
  s = GraphsStop(count, true);  // a program pause on top of the user's
  EXPECT_EQ(count, 2);
  EXPECT_EQ(s.hint, "Запустить графики");
  s = GraphsStop(count, false);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(s.down);  // still stopped: the other pause holds
  s = GraphsStop(count, false);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(s.down);
}

// With true the call toggles the button itself first. With false the button's current state is
// used as it stands, here unchecked, so the count falls to 0 and the hint is the one for stopping.
TEST(GraphsStop, AProgramCallTogglesTheButtonFirst) {
  QPushButton button;
  button.setCheckable(true);
  int32_t count = 0;
  GraphsStopBtnClick(count, button, true);
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(button.isChecked());
  button.setChecked(false);  // a user's click has toggled it already
  GraphsStopBtnClick(count, button, false);
  EXPECT_EQ(count, 0);
  EXPECT_FALSE(button.isChecked());
  EXPECT_EQ(button.toolTip(), "Остановить графики");
}

}  // namespace
}  // namespace qdm::ui
