/*
 * Checks RemoveDisplaysOn, which takes out of every parameter the display entries bound to the
 * given controls, and then checks what DistributeValue writes after such a removal. Each entry
 * records its control, and each control counts the entries attached to it. The counts and the
 * write counters of the fake gauges show what changed.
 */
#include "monitor/display_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/param_list.h"
#include "fake_views.h"
#include "monitor/monitor_session.h"
#include "monitor/polling_cycle.h"

namespace qdm {
namespace {

// Two gauge strips: the main window's and an extra window's that closes.
struct DisplayEntriesTest : ::testing::Test {
  ParamList params;
  test::FakeGauges mainStrip;
  test::FakeGauges closing;
  test::FakeGraph closingChart;

  // Adds a readable meter and indexes its name so that lookups by name find it.
  TParamItem& Meter(const char* name) {
    TParamItem& p = params.Add(kMeters);
    p.Name = name;
    p.Readable = true;
    params.IndexName(p);
    return p;
  }
};

TEST_F(DisplayEntriesTest, AClosingWindowTakesExactlyTheEntriesOfItsControls) {
  TParamItem& a = Meter("A");
  TParamItem& b = Meter("B");
  a.AddDisplay(&mainStrip, 0);
  a.AddDisplay(&closing, 0);
  a.AddDisplay(&closingChart, 0);
  b.AddDisplay(&closing, 1);
  b.AddDisplay(&mainStrip, 1);
  // An entry without a control stays, because it matches none of the controls passed in.
  b.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);  // no control: not this window's

  // Three entries go: a's on the closing strip and on the chart, and b's on the closing strip.
  // Each control's attached count falls with them.
  EXPECT_EQ(RemoveDisplaysOn(params, {&closing, &closingChart}), 3u);
  ASSERT_EQ(a.Displays.size(), 1u);
  EXPECT_EQ(a.Displays[0]->Control, &mainStrip);
  ASSERT_EQ(b.Displays.size(), 2u);
  EXPECT_EQ(b.Displays[0]->Control, &mainStrip);
  EXPECT_EQ(b.Displays[1]->Control, nullptr);
  EXPECT_EQ(closing.AttachedCount(), 0u);
  EXPECT_EQ(closingChart.AttachedCount(), 0u);
  EXPECT_EQ(mainStrip.AttachedCount(), 2u);
  // A second call finds nothing left and returns zero.
  EXPECT_EQ(RemoveDisplaysOn(params, {&closing}), 0u);
}

TEST_F(DisplayEntriesTest, TheTickWritesNothingToARemovedStrip) {
  MonitorSession ctx;
  TParamItem& a = Meter("A");
  a.AddDisplay(&mainStrip, 0);
  a.AddDisplay(&closing, 0);
  for (test::FakeGauges* strip : {&mainStrip, &closing}) {
    strip->progress["A_GAUGE"] = 0;
    strip->labels["A_LABEL"] = "";
  }
  a.Value = 1.5;
  a.ValueText = "1.50";
  bool log = false;
  // Before the removal the value reaches both strips, one progress write each.
  DistributeValue(ctx, a, log);
  EXPECT_EQ(closing.progressWrites, 1);

  RemoveDisplaysOn(params, {&closing});
  a.Value = 2.5;
  DistributeValue(ctx, a, log);
  EXPECT_EQ(closing.progressWrites, 1);
  EXPECT_EQ(closing.labelWrites, 1);
  EXPECT_EQ(mainStrip.progressWrites, 2);
  // 1.5 and 2.5 land as 1500 and 2500 in thousandths. The removed strip keeps its single progress
  // write and single label write.
  EXPECT_EQ(mainStrip.progress["A_GAUGE"], 2500);
}

}  // namespace
}  // namespace qdm
