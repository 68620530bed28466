// Value <-> pixel on the control, the coloured runs a curve is drawn as, the
// ticks and labels of an axis, and the point under the mouse.
#include "graph/graph_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qdm::graph {
namespace {

// A 200 x 200 plot of 0..10 on both axes: 20 pixels a unit.
struct Plot : ::testing::Test {
  // Margins of 60 + 15 pixels left and right and 30 + 50 top and bottom leave the plot area inside
  // this control size.
  Plot() { g.SetSize(60 + 200 + 15, 30 + 200 + 50); }
  TXYGraphModel g;
};

// X counts from the left margin, so 10 maps to 60 + 10 × 20 = 260. Y counts up from the plot's
// bottom at 230, so 10 maps to 230 − 200 = 30, and pixel 130 reads back as (230 − 130) / 20 = 5.
TEST_F(Plot, ValuesMapToControlPixelsWithYUpward) {
  EXPECT_EQ(XToPixel(g, 0), 60);
  EXPECT_EQ(XToPixel(g, 10), 260);
  EXPECT_EQ(YToPixel(g, 0), 230);
  EXPECT_EQ(YToPixel(g, 10), 30);
  EXPECT_DOUBLE_EQ(PixelToX(g, 160), 5);
  EXPECT_DOUBLE_EQ(PixelToY(g, 130), 5);
  const TPlotRect r = PlotRect(g);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.top, 30);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 200);
}

// Five points make four segments. Each run holds one segment's two pixels, starting at point i,
// and takes that point's colour, so the runs alternate just as the points do.
TEST_F(Plot, AlternatingColoursGiveEachSegmentItsStartingPointsColour) {
  const int c = g.AddCurve("a", kWhite);
  const uint32_t colours[] = {0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00, 0x0000FF};
  for (int i = 0; i < 5; ++i) g.AddPoint(c, i, i, colours[i]);
  std::vector<TCurveRun> runs;
  std::vector<TPixel> px;
  // A run's pixels are px[first] through px[first + count − 1].
  BuildCurveRuns(g, *g.Curve(c), runs, px);
  ASSERT_EQ(runs.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].color, colours[i]);
    ASSERT_EQ(runs[i].count, 2u);
    EXPECT_EQ(px[runs[i].first], (TPixel{XToPixel(g, i), YToPixel(g, i)}));
    EXPECT_EQ(px[runs[i].first + 1], (TPixel{XToPixel(g, i + 1), YToPixel(g, i + 1)}));
  }
}

// Points 0..2 are green and 3..5 are blue. The pixel of point 3 ends the green run and also starts
// the blue one, so the counts 4 + 3 are one more than the 6 points.
TEST_F(Plot, OneColourIsOneRunAndAColourChangeStartsAtItsPoint) {
  const int c = g.AddCurve("a", kWhite);
  for (int i = 0; i < 6; ++i) g.AddPoint(c, i, 1, i < 3 ? 0x00FF00u : 0x0000FFu);
  std::vector<TCurveRun> runs;
  std::vector<TPixel> px;
  BuildCurveRuns(g, *g.Curve(c), runs, px);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].color, 0x00FF00u);
  EXPECT_EQ(runs[0].count, 4u);  // points 0..3: the segment 2-3 starts green
  EXPECT_EQ(runs[1].color, 0x0000FFu);
  EXPECT_EQ(runs[1].count, 3u);  // points 3..5
}

// From (0,0) to (2,2) the pixels are (60,230) and (100,190). VerticalFirst adds the corner
// (60,190) in the start's column, and HorizontalFirst adds (100,230) on the start's row.
TEST_F(Plot, LineTypesAddTheCornerOfEachStep) {
  struct Case {
    TLineType type;
    std::vector<TPixel> want;
  } cases[] = {
      {TLineType::Straight, {{60, 230}, {100, 190}}},
      {TLineType::VerticalFirst, {{60, 230}, {60, 190}, {100, 190}}},
      {TLineType::HorizontalFirst, {{60, 230}, {100, 230}, {100, 190}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.type));
    TXYGraphModel& m = g;
    // Every case reuses the same model, so the previous case's curve is cleared first.
    m.ClearCurves();
    const int c = m.AddCurve("s", kWhite, k.type);
    m.AddPoint(c, 0, 0, kWhite);
    m.AddPoint(c, 2, 2, kWhite);
    std::vector<TCurveRun> runs;
    std::vector<TPixel> px;
    BuildCurveRuns(m, *m.Curve(c), runs, px);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(
        std::vector<TPixel>(px.begin() + runs[0].first, px.begin() + runs[0].first + runs[0].count),
        k.want);
  }
}

// A long time curve of which the axis shows the last stretch: the segments
// wholly left (or right) of the plot are left out, and the visible stretch
// keeps its colours, including the segment that enters the plot.
TEST_F(Plot, SegmentsWhollyBesideThePlotAreLeftOut) {
  const int c = g.AddCurve("t", kWhite);
  // x runs from −10 to 10 in steps of 0.2, and only 0..10 lies on the axis. The points with i
  // 98..100, at x 9.6, 9.8 and 10, are blue.
  for (int i = 0; i <= 100; ++i) g.AddPoint(c, i * 0.2 - 10, 1, i >= 98 ? 0x0000FFu : 0x00FF00u);
  g.AddPoint(c, 100, 1, kWhite);  // far right
  g.AddPoint(c, 101, 1, kWhite);
  std::vector<TCurveRun> runs;
  std::vector<TPixel> px;
  BuildCurveRuns(g, *g.Curve(c), runs, px);
  const TPlotRect plot = PlotRect(g);
  size_t pixels = 0;
  // No segment may have both ends left of the plot or both ends right of it. This drops the
  // 100-to-101 segment and every segment left of x 0 except the one that enters the plot.
  for (const TCurveRun& r : runs) {
    pixels += r.count;
    for (uint32_t k = 1; k < r.count; ++k) {
      const TPixel a = px[r.first + k - 1], b = px[r.first + k];
      EXPECT_FALSE(a.x < plot.left && b.x < plot.left);
      EXPECT_FALSE(a.x > plot.right && b.x > plot.right);
    }
  }
  // The points at x 0..10 and the one before, with the jump to x = 100.
  EXPECT_LE(pixels, 55u);
  // The last run is blue because the jump from x 10 to 100 starts at a blue point.
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.back().color, 0x0000FFu);
  EXPECT_LT(px[runs.front().first].x, plot.left);  // the segment entering the plot
}

// The NaN point at index 2 removes segments 1-2 and 2-3, which leaves runs over points 0-1 and
// 3-4. The 1e300 value lands far above the plot but stays within the bounds −1000 and −2^20 that
// the test checks.
TEST_F(Plot, ANonFinitePointBreaksTheLineAndHugeValuesAreClamped) {
  const int c = g.AddCurve("a", kWhite);
  g.AddPoint(c, 0, 0, kWhite);
  g.AddPoint(c, 1, 1, kWhite);
  g.AddPoint(c, 2, NAN, kWhite);
  g.AddPoint(c, 3, 1, kWhite);
  g.AddPoint(c, 4, 1e300, kWhite);
  std::vector<TCurveRun> runs;
  std::vector<TPixel> px;
  BuildCurveRuns(g, *g.Curve(c), runs, px);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].count, 2u);
  EXPECT_EQ(runs[1].count, 2u);
  EXPECT_LT(px[runs[1].first + 1].y, -1000);
  EXPECT_GT(px[runs[1].first + 1].y, -(1 << 20));
}

// Five main divisions of 5 sub-ticks give 25 intervals and so 26 ticks, 8 pixels apart from the
// axis start. Every fifth tick is main and labelled with two decimals. After a 20-pixel pan, Min
// sits at pixel 20, ticks before it now fall on the axis (the first at 20 − 2 × 8 = 4), and labels
// use the comma passed in.
TEST_F(Plot, TicksFollowThePanAndLabelTheMainOnes) {
  const std::vector<TTick> ticks = AxisTicks(g.XAxis);
  ASSERT_EQ(ticks.size(), 26u);
  EXPECT_TRUE(ticks.front().main);
  EXPECT_EQ(ticks.front().label, "0.00");
  EXPECT_EQ(ticks[5].label, "2.00");
  EXPECT_FALSE(ticks[1].main);
  EXPECT_EQ(ticks[1].pixel, 8);
  g.XAxis.SetPixelOffset(20);
  const std::vector<TTick> panned = AxisTicks(g.XAxis, ',');
  ASSERT_FALSE(panned.empty());
  EXPECT_EQ(panned.front().pixel, 4);  // the sub-tick before Min came in
  bool found = false;
  for (const TTick& t : panned)
    if (t.main && t.pixel == 20) found = t.label == "0,00";
  EXPECT_TRUE(found);
}

// These cases set the rules. Scale values use the given decimals, a value that rounds to zero gets
// no minus sign, and −1234567.25 loses decimals to stay within 11 characters. 12345678 switches to
// exponent form. Coordinates show three decimals with the chosen separator.
TEST(GraphText, ScaleAndCoordinateFormats) {
  EXPECT_EQ(FormatScaleValue(1.5, 2), "1.50");
  EXPECT_EQ(FormatScaleValue(-0.001, 2), "0.00");
  EXPECT_EQ(FormatScaleValue(123456.789, 4), "123456.7890");
  EXPECT_LE(FormatScaleValue(-1234567.25, 4).size(), 11u);
  EXPECT_EQ(FormatScaleValue(-1234567.25, 4), "-1234567.25");
  EXPECT_EQ(FormatScaleValue(12345678, 2), "1.23457E+07");  // 11 characters at most
  EXPECT_EQ(FormatCoordinate(3.14159, ','), "3,142");
  EXPECT_EQ(FormatCoordinate(-20), "-20.000");
}

// Both curves have a point at (5,5), which is pixel (160,130). The mouse at (162,128) is 2 pixels
// off on each axis, within the tolerance of 4, and b, added later, is searched first. With b
// hidden, a is found, and 10 pixels off finds nothing.
TEST_F(Plot, FindPointAtLooksAtVisibleCurvesLastFirst) {
  const int a = g.AddCurve("a", kWhite);
  g.AddPoint(a, 5, 5, kWhite);
  const int b = g.AddCurve("b", kWhite);
  g.AddPoint(b, 1, 1, kWhite);
  g.AddPoint(b, 5, 5, kWhite);
  int curve = -1, index = -1;
  ASSERT_TRUE(FindPointAt(g, 162, 128, 4, curve, index));
  EXPECT_EQ(curve, b);
  EXPECT_EQ(index, 1);
  g.SetCurveVisible(b, false);
  ASSERT_TRUE(FindPointAt(g, 162, 128, 4, curve, index));
  EXPECT_EQ(curve, a);
  EXPECT_FALSE(FindPointAt(g, 170, 128, 4, curve, index));
}

}  // namespace
}  // namespace qdm::graph
