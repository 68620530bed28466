/*
 * Checks the gauge pieces. TGaugeModel keeps a minimum, a maximum and a progress clamped between
 * them, and reports a needed repaint by comparing whole percentages. Free functions turn a
 * percentage into bar, pie or needle geometry, format values and limits with a given decimal
 * separator, scale a double to thousandths in an int32_t, and plan which of progress and caption a
 * new value changes. Values travel in thousandths, so 2.5 becomes 2500 both in GaugeScaled and on
 * the gauge.
 */
#include "monitor/gauge_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "util/errors.h"

namespace qdm {
namespace {

// SetRange comes before SetProgress so that the progress is clamped into the new range, not into
// the default 0..100.
TGaugeModel Gauge(int32_t lo, int32_t hi, int32_t progress) {
  TGaugeModel g;
  g.SetRange(lo, hi);
  g.SetProgress(progress);
  return g;
}

TEST(GaugeModel, StartsAsAFreshControl) {
  TGaugeModel g;
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 100);
  EXPECT_EQ(g.Progress(), 0);
  EXPECT_EQ(g.PercentDone(), 0);
}

TEST(GaugeModel, PercentageIsTruncatedShareOfTheRange) {
  struct Case {
    int32_t lo, hi, progress;
    int percent;
  } cases[] = {
      {0, 100, 0, 0},       {0, 100, 100, 100},     {0, 100, 55, 55},
      {0, 3, 1, 33},        {0, 3, 2, 66},          {-1000, 1000, 0, 50},
      {2500, 10000, 2500, 0}, {2500, 10000, 9999, 99}, {5, 5, 5, 0},  // empty range
      {INT32_MIN, INT32_MAX, 0, 50},                  // no overflow over the full range
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lo << ".." << c.hi << " at " << c.progress);
    // The percentage is the truncated share of the range. 1 in 0..3 gives 33, and 9999 in
    // 2500..10000 gives 7499 * 100 / 7500 = 99. An empty range gives 0. The full int32_t range
    // spans 4294967295, which does not fit in int32_t, and the case still expects 50.
    EXPECT_EQ(Gauge(c.lo, c.hi, c.progress).PercentDone(), c.percent);
  }
}

TEST(GaugeModel, ProgressIsClampedAndRepaintsOnlyOnANewPercentage) {
  struct Case {
    int32_t from, to;
    int32_t stored;
    bool repaint;
  } cases[] = {
      {0, 500, 500, true},        // 0 % -> 50 %
      {500, 505, 505, false},     // still 50 %: stored, no repaint
      {500, 500, 500, false},     // unchanged
      {0, 99999, 1000, true},     // clamped to the maximum
      {500, -7, 0, true},         // clamped to the minimum
      {0, -7, 0, false},          // clamped to where it is
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.from << " -> " << c.to);
    TGaugeModel g = Gauge(0, 1000, c.from);
    // SetProgress stores the clamped value and returns true only when the percentage changes. 500
    // to 505 in 0..1000 stays at 50 % and returns false. -7 from 0 clamps to 0 and changes
    // nothing.
    EXPECT_EQ(g.SetProgress(c.to), c.repaint);
    EXPECT_EQ(g.Progress(), c.stored);
  }
}

TEST(GaugeModel, MinimumAboveMaximumIsRefusedAndChangesNothing) {
  TGaugeModel g = Gauge(0, 1000, 300);
  // The refused call throws EError carrying kGaugeRangeError. None of the three refused calls
  // alters minimum, maximum or progress.
  try {
    g.SetMinValue(1001);
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), kGaugeRangeError);
  }
  EXPECT_THROW(g.SetMaxValue(-1), EError);
  EXPECT_THROW(g.SetRange(10, 9), EError);
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 1000);
  EXPECT_EQ(g.Progress(), 300);
}

TEST(GaugeModel, TheRangeCarriesTheProgressAlong) {
  TGaugeModel g = Gauge(0, 1000, 300);
  // Raising the minimum to 400 pulls progress 300 up with it. Lowering the maximum to 450 later
  // pulls 500 down to 450. Repeating an unchanged maximum returns false.
  EXPECT_TRUE(g.SetMinValue(400));
  EXPECT_EQ(g.Progress(), 400);
  EXPECT_TRUE(g.SetMaxValue(500));
  EXPECT_FALSE(g.SetMaxValue(500));  // the same value: nothing to do
  g.SetProgress(500);
  EXPECT_TRUE(g.SetMaxValue(450));
  EXPECT_EQ(g.Progress(), 450);
}

TEST(GaugeModel, ARangeSetAsAPairIgnoresThePreviousRange) {
  // One end at a time would pass through 50000..100 and be refused.
  TGaugeModel g;
  // From 0..100, a minimum of 50000 set on its own would pass the maximum. SetRange checks only
  // the new pair and clamps progress into it, to 50000 and then to -1 for -5..-1.
  EXPECT_TRUE(g.SetRange(50000, 90000));
  EXPECT_EQ(g.MinValue(), 50000);
  EXPECT_EQ(g.MaxValue(), 90000);
  EXPECT_EQ(g.Progress(), 50000);
  EXPECT_TRUE(g.SetRange(-5, -1));
  EXPECT_EQ(g.Progress(), -1);
}

TEST(GaugeModel, WhileLoadingEitherEndMayComeFirst) {
  TGaugeModel g;
  // While Loading is true no range error is raised. So 200 may arrive above the default maximum
  // 100 before the maximum 300 follows.
  g.Loading = true;
  EXPECT_NO_THROW(g.SetMinValue(200));
  EXPECT_NO_THROW(g.SetMaxValue(300));
  g.Loading = false;
  EXPECT_EQ(g.MinValue(), 200);
  EXPECT_EQ(g.MaxValue(), 300);
}

TEST(GaugeGeometry, BarsFillTheirShareOfTheInnerArea) {
  // Rectangles are {left, top, width, height}. A single border takes one pixel on each side,
  // leaving 100 x 20 at 1,1; with no border the gauge keeps its full size.
  const TGaugeRect inner = GaugeInner(102, 22, TGaugeBorderStyle::bsSingle);
  EXPECT_EQ(inner, (TGaugeRect{1, 1, 100, 20}));
  EXPECT_EQ(GaugeInner(102, 22, TGaugeBorderStyle::bsNone), (TGaugeRect{0, 0, 102, 22}));
  struct Case {
    TGaugeKind kind;
    int percent;
    TGaugeRect fill;
  } cases[] = {
      {TGaugeKind::gkHorizontalBar, 0, {1, 1, 0, 20}},
      {TGaugeKind::gkHorizontalBar, 37, {1, 1, 37, 20}},
      {TGaugeKind::gkHorizontalBar, 100, {1, 1, 100, 20}},
      {TGaugeKind::gkHorizontalBar, 250, {1, 1, 100, 20}},  // never wider than the gauge
      {TGaugeKind::gkVerticalBar, 50, {1, 11, 100, 10}},   // from the bottom
      {TGaugeKind::gkVerticalBar, 100, {1, 1, 100, 20}},
      {TGaugeKind::gkText, 50, {1, 1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << c.percent);
    // Horizontal bars widen to their percentage of the inner width, capped at 100 %. Vertical bars
    // take their share of the height from the bottom, so 50 % of 20 starts at 1 + 10 = 11. Text
    // gauges fill nothing.
    EXPECT_EQ(GaugeBarFill(c.kind, inner, c.percent), c.fill);
  }
}

TEST(GaugeGeometry, PieSweepsClockwiseFromTwelveAndNeedleFromLeftToRight) {
  // Zero percent has no sector. Angles are in sixteenths of a degree: the sector starts at 90
  // degrees and spans a negative angle, -90 degrees for 25 % and a full -360 degrees for 100 %.
  EXPECT_FALSE(GaugePieSector(0).has_value());
  const auto quarter = GaugePieSector(25);
  ASSERT_TRUE(quarter.has_value());
  EXPECT_EQ(quarter->start16, 90 * 16);
  EXPECT_EQ(quarter->span16, -90 * 16);
  EXPECT_EQ(GaugePieSector(100)->span16, -360 * 16);

  const TGaugeRect inner{0, 0, 101, 51};
  // The needle pivots at the bottom centre of a 101 x 51 area, (50, 50). Its tip sweeps a half
  // circle from (0, 50) at 0 %, through (50, 0), to (100, 50).
  EXPECT_EQ(GaugeNeedleBase(inner), (TGaugePoint{50, 50}));
  EXPECT_EQ(GaugeNeedleTip(inner, 0), (TGaugePoint{0, 50}));
  EXPECT_EQ(GaugeNeedleTip(inner, 50), (TGaugePoint{50, 0}));
  EXPECT_EQ(GaugeNeedleTip(inner, 100), (TGaugePoint{100, 50}));
}

TEST(GaugeTexts, ReadOutsAndLimits) {
  // Values show two decimals with the given separator and a space before the unit, even when the
  // unit is empty. NaN shows a fixed no-value text. Limits take thousandths and drop trailing
  // zeros: 2500 shows as 2,5 and -125 as -0.125.
  EXPECT_EQ(GaugeValueText(2.5, "В", ','), "2,50 В");
  EXPECT_EQ(GaugeValueText(1234.567, "", '.'), "1234.57 ");
  EXPECT_EQ(GaugeValueText(NAN, "В", '.'), "НЕТ ЗНАЧ!");
  EXPECT_EQ(GaugeInitialText(2500, "об/мин", '.'), "2.50 об/мин");
  EXPECT_EQ(GaugeLimitText(2500, ','), "2,5");
  EXPECT_EQ(GaugeLimitText(10000, '.'), "10");
  EXPECT_EQ(GaugeLimitText(-125, '.'), "-0.125");
}

TEST(GaugeTexts, ScalingRoundsToThousandthsWithinThirtyTwoBits) {
  EXPECT_FALSE(GaugeScaled(NAN).has_value());
  EXPECT_EQ(GaugeScaled(2.5), 2500);
  // Rounding to thousandths goes half to even, so 0.5 thousandths gives 0 and 1.5 gives 2. Values
  // out of range saturate at the int32_t limits, and NaN yields no value.
  EXPECT_EQ(GaugeScaled(0.0005), 0);  // half to even
  EXPECT_EQ(GaugeScaled(0.0015), 2);
  EXPECT_EQ(GaugeScaled(1e12), INT32_MAX);
  EXPECT_EQ(GaugeScaled(-INFINITY), INT32_MIN);
}

TEST(GaugeUpdate, WritesOnlyWhatChanged) {
  struct Case {
    const char* name;
    int32_t progress;
    std::string caption;
    double value;
    std::optional<int32_t> newProgress;
    std::optional<std::string> newCaption;
  } cases[] = {
      {"first value", 0, "0.00 В", 3.25, 3250, "3.25 В"},
      {"same value", 3250, "3.25 В", 3.25, std::nullopt, std::nullopt},
      {"same text, new position", 3250, "3.25 В", 3.2514, 3251, std::nullopt},
      {"NaN: minimum and no value", 3250, "3.25 В", NAN, -1000, "НЕТ ЗНАЧ!"},
      {"NaN again", -1000, "НЕТ ЗНАЧ!", NAN, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The plan gets the current progress, the gauge minimum -1000, the current caption, the new
    // value, the unit and the separator. A field stays empty when the control already shows that
    // value. 3.2514 scales to 3251 while its two-decimal text is unchanged, so only the progress
    // moves. NaN moves the progress to the minimum and the caption to the no-value text.
    const TGaugeUpdate u = PlanGaugeUpdate(c.progress, -1000, c.caption, c.value, "В", '.');
    EXPECT_EQ(u.progress, c.newProgress);
    EXPECT_EQ(u.caption, c.newCaption);
  }
}

}  // namespace
}  // namespace qdm
