/*
 * Checks the planning behind the gauge strip: row positions and strip height, the boxes inside one
 * row, the splitter bound, and the thousandths range built from optional limits. CollectGauges
 * walks the parameter list in order. It keeps the entries a predicate accepts, evaluates their
 * limit expressions through the parser, and writes each kept entry's index back into its Position.
 */
#include "monitor/gauge_strip_plan.h"

#include <gtest/gtest.h>

#include <cmath>

#include "description/param_list.h"
#include "expr/expression_parser.h"

namespace qdm {
namespace {

TEST(GaugeStripRows, RowsEveryGaugeHeightPlusFiveFromFive) {
  struct Case {
    size_t count;
    int gaugeHeight;
    std::vector<int> tops;
    int height;
  } cases[] = {
      {0, 22, {}, 20},                  // an empty strip keeps 20
      {1, 22, {5}, 32},
      {3, 22, {5, 32, 59}, 86},
      {2, 17, {5, 27}, 49},
      {1, 5, {5}, 20},                  // never lower than 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " x " << c.gaugeHeight);
    // Tops start at 5 and step by gauge height plus 5, giving 5, 32 and 59 for height 22. The
    // strip height is the last top plus the gauge height plus 5: 59 + 22 + 5 = 86. It never drops
    // under 20.
    const TGaugeStripRows rows = ArrangeGaugeRows(c.count, c.gaugeHeight);
    EXPECT_EQ(rows.tops, c.tops);
    EXPECT_EQ(rows.height, c.height);
  }
}

TEST(GaugeStripRows, FiveControlsSplitTheStripAtItsHalf) {
  // The first width sets the half, 200. The caption runs from 5 with width 200 - 10, and the gauge
  // starts at 200 + 5 with width 170. The minimum label sits 5 inside the gauge's left edge, and
  // the maximum label ends 5 inside its right edge.
  const TGaugeRowBoxes b = GaugeRowBoxes(400, 400, 32, 22, 30, 20);
  EXPECT_EQ(b.text, (TGaugeRect{5, 32, 190, 22}));
  EXPECT_EQ(b.gauge, (TGaugeRect{205, 32, 170, 22}));
  EXPECT_EQ(b.label, b.gauge);
  EXPECT_EQ(b.min, (TGaugeRect{210, 32, 30, 22}));
  EXPECT_EQ(b.max, (TGaugeRect{205 + 170 - 20 - 5, 32, 20, 22}));
}

TEST(GaugeStripRows, AWiderStripWidensCaptionAndGaugeAndMovesTheMaximum) {
  const TGaugeRowBoxes b = GaugeRowBoxes(401, 501, 5, 22, 30, 20);  // half 200, 100 wider
  EXPECT_EQ(b.text, (TGaugeRect{5, 5, 290, 22}));
  EXPECT_EQ(b.gauge, (TGaugeRect{205, 5, 270, 22}));
  EXPECT_EQ(b.min.left, 210);
  EXPECT_EQ(b.max.left, 205 + 270 - 25);
  // Each pixel the second width has beyond the first widens the caption and the gauge alike. When
  // the second width is far smaller, both widths stop at 0.
  const TGaugeRowBoxes narrow = GaugeRowBoxes(400, 20, 5, 22, 30, 20);
  EXPECT_EQ(narrow.text.width, 0);
  EXPECT_EQ(narrow.gauge.width, 0);
}

TEST(GaugeStripRows, TheSplitterLeavesFiftyPixelsOfThePage) {
  // The strip may be at most the page height minus 50. So 250 of 300 fits, 251 does not, and 20 of
  // 60 fails as well.
  EXPECT_TRUE(StripHeightAllowed(250, 300));
  EXPECT_FALSE(StripHeightAllowed(251, 300));
  EXPECT_FALSE(StripHeightAllowed(20, 60));
}

TEST(GaugeRange, MissingLimitsAreZeroAndTen) {
  struct Case {
    const char* name;
    std::optional<double> lower, upper;
    TGaugeRange range;
  } cases[] = {
      {"none", std::nullopt, std::nullopt, {0, 10000}},
      {"lower 2.5 only", 2.5, std::nullopt, {2500, 10000}},
      {"upper only", std::nullopt, 250, {0, 250000}},
      {"both", -1.25, 3.5, {-1250, 3500}},
      {"NaN counts as missing", NAN, NAN, {0, 10000}},
      {"wrong order swapped", 20, 5, {5000, 20000}},
      {"lower above the default upper", 50, std::nullopt, {10000, 50000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Missing or NaN limits default to 0 and 10, and limits in the wrong order are swapped. A lone
    // lower limit of 50 therefore ends as 10..50. The ends are in thousandths.
    EXPECT_EQ(GaugeRangeOf(c.lower, c.upper), c.range);
  }
}

struct CollectGaugesTest : ::testing::Test {
  ParamList params;
  TExpressionParser parser{'.'};
  int box = 0;  // stands for the strip's control

  // Lo and hi are parsed into the parser, and their handles are kept as YRangeLo and YRangeHi. An
  // empty text ends as the default limit, as A's maximum shows.
  TParamItem& Param(const char* name, uint8_t kind, const char* lo, const char* hi) {
    TParamItem& p = params.Add(kind);
    p.Name = name;
    p.Caption = std::string("Параметр ") + name;
    p.Meas = "В";
    p.YRangeLo = parser.AddExpression(lo);
    p.YRangeHi = parser.AddExpression(hi);
    return p;
  }
  std::function<bool(const TParamDispItem&)> OnBox() {
    return [](const TParamDispItem& d) { return d.Where == DisplayKind::GaugeBox; };
  }
};

TEST_F(CollectGaugesTest, GaugesInListOrderWithEvaluatedLimitsAndIndices) {
  TParamItem& a = Param("A", kMeters, "2.5", "");
  TParamItem& b = Param("B", kMeters, "", "");
  TParamItem& c = Param("C", kCalculated, "1+1", "2*3");
  a.AddDisplay(nullptr, DisplayKind::MeterGrid, 1);
  TParamDispItem& ga = a.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
  TParamDispItem& gc = c.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
  (void)b;
  // Only entries the predicate accepts are collected. A's meter-grid entry is skipped, and so is
  // B, which has no entries. C's limits 1+1 and 2*3 evaluate to 2000 and 6000.
  const auto gauges = CollectGauges(params, &parser, OnBox());
  ASSERT_EQ(gauges.size(), 2u);
  EXPECT_EQ(gauges[0].name, "A");
  EXPECT_EQ(gauges[0].caption, "Параметр A");
  EXPECT_EQ(gauges[0].unit, "В");
  EXPECT_EQ(gauges[0].minimum, 2500);
  EXPECT_EQ(gauges[0].maximum, 10000);
  EXPECT_EQ(gauges[1].name, "C");
  EXPECT_EQ(gauges[1].minimum, 2000);
  EXPECT_EQ(gauges[1].maximum, 6000);
  EXPECT_EQ(ga.Position, 0);
  EXPECT_EQ(gc.Position, 1);
  EXPECT_EQ(a.Displays[0]->Position, 1);  // the meters row is not touched
}

TEST_F(CollectGaugesTest, NoGaugeEntriesGiveAnEmptyStrip) {
  Param("A", kMeters, "", "").AddDisplay(nullptr, DisplayKind::MeterGrid, 1);
  EXPECT_TRUE(CollectGauges(params, &parser, OnBox()).empty());
  // A null parser is accepted and, with no gauge entries, also yields an empty strip.
  EXPECT_TRUE(CollectGauges(params, nullptr, OnBox()).empty());
}

}  // namespace
}  // namespace qdm
