// The graph's data operations: curves and their names, points and the
// deletion rules, highlight, selections, axis setters and refusals, pan and
// zoom with their limits.
#include "graph/graph_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace qdm::graph {
namespace {

// Point i sits at x = i, y = 10·i, so a surviving point's x tells its former index.
int CurveWithPoints(TXYGraphModel& g, const std::string& name, int count) {
  const int c = g.AddCurve(name, kWhite);
  for (int i = 0; i < count; ++i) g.AddPoint(c, i, i * 10, kWhite);
  return c;
}

// A new model has no curves and the default titles, and DeleteFirstPoints with no points changes
// nothing.
TEST(GraphCurves, EmptyGraphHasNoPoints) {
  TXYGraphModel g;
  EXPECT_EQ(g.CurveCount(), 0);
  EXPECT_EQ(g.PointCount(), 0);
  EXPECT_EQ(g.GraphTitle, "Graph-Title");
  EXPECT_EQ(g.XAxis.Title(), "X-Axis-Title");
  EXPECT_EQ(g.YAxis.Title(), "Y-Axis-Title");
  g.DeleteFirstPoints(3);  // nothing to do, nothing breaks
  EXPECT_EQ(g.PointCount(), 0);
}

// A clashing name gets the lowest unused numeric suffix from 1: RPM1, then RPM2, then RPM4,
// because the hand-added RPM3 is taken.
TEST(GraphCurves, ClashingNamesGetTheFirstFreeSuffix) {
  TXYGraphModel g;
  EXPECT_EQ(g.Curve(g.AddCurve("RPM", kWhite))->Name, "RPM");
  EXPECT_EQ(g.Curve(g.AddCurve("RPM", kWhite))->Name, "RPM1");
  g.AddCurve("RPM3", kWhite);
  EXPECT_EQ(g.Curve(g.AddCurve("RPM", kWhite))->Name, "RPM2");
  EXPECT_EQ(g.Curve(g.AddCurve("RPM", kWhite))->Name, "RPM4");
  EXPECT_EQ(g.CurveCount(), 5);
}

// The arguments after the colour are line type, visibility, pen style and pen width.
// onCurvesChanged gets the new index 0 on add and −1 on delete. SetCurveData stores an opaque
// pointer without any notice, and an index with no curve gives nullptr.
TEST(GraphCurves, AddCurveKeepsItsPenAndTellsTheOwner) {
  TXYGraphModel g;
  std::vector<int> added;
  g.onCurvesChanged = [&](int i) { added.push_back(i); };
  int x = 0;
  const int c = g.AddCurve("T", 0x00FF00, TLineType::HorizontalFirst, false, 2, 3);
  g.SetCurveData(c, &x);
  const TCurve& curve = *g.Curve(c);
  EXPECT_EQ(curve.color, 0x00FF00u);
  EXPECT_EQ(curve.lineType, TLineType::HorizontalFirst);
  EXPECT_EQ(curve.visible, 0);
  EXPECT_EQ(curve.penStyle, 2);
  EXPECT_EQ(curve.penWidth, 3);
  EXPECT_EQ(g.CurveData(c), &x);
  EXPECT_EQ(g.CurveData(5), nullptr);
  g.DeleteCurve(c);
  EXPECT_EQ(added, (std::vector<int>{0, -1}));
}

// DeleteFirstPoints(n) removes indices 0 through n, that is n + 1 points, from every curve that
// has points. A curve with n + 1 points or fewer is emptied, and a negative n does nothing.
TEST(GraphPoints, DeleteFirstPointsRemovesIndexZeroToN) {
  struct Case {
    int n;
    std::vector<int> before, after;
  } cases[] = {
      {0, {5, 1, 0}, {4, 0, 0}},   // exactly one point from each non-empty curve
      {2, {5, 3, 0}, {2, 0, 0}},   // n = last index empties that curve
      {5, {5, 7, 0}, {0, 1, 0}},   // n past the end (>= 1) empties the curve
      {-1, {5, 1, 0}, {5, 1, 0}},  // below 0: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    TXYGraphModel g;
    for (size_t i = 0; i < c.before.size(); ++i) CurveWithPoints(g, "c", c.before[i]);
    g.DeleteFirstPoints(c.n);
    for (size_t i = 0; i < c.after.size(); ++i)
      EXPECT_EQ(g.Curve(static_cast<int>(i))->points.size(), static_cast<size_t>(c.after[i]));
  }
}

// PointCount is 14 here, more than any single curve holds, so all three curves end up empty.
TEST(GraphPoints, DeleteFirstPointsOfPointCountEmptiesEveryCurve) {
  TXYGraphModel g;
  CurveWithPoints(g, "a", 4);
  CurveWithPoints(g, "b", 9);
  CurveWithPoints(g, "c", 1);
  g.DeleteFirstPoints(g.PointCount());
  EXPECT_EQ(g.PointCount(), 0);
}

// With n = 1, points 0 and 1 go, so x 2 comes first and the highlight on index 4 moves down by 2.
TEST(GraphPoints, DeleteFirstPointsKeepsTheRestInOrder) {
  TXYGraphModel g;
  const int c = CurveWithPoints(g, "a", 6);
  g.SetHighlight(c, 4);
  g.DeleteFirstPoints(1);
  ASSERT_EQ(g.Curve(c)->points.size(), 4u);
  EXPECT_EQ(g.Curve(c)->points[0].x, 2);
  EXPECT_EQ(g.Curve(c)->highlighted, 2);
}

// The stored value is the given value minus the offset: x 15 − 10 = 5 and y 4 − (−1) = 5. GetPoint
// adds the offsets back, SetPoint(11, 0) stores 1 and 1, and the colour is kept as given.
TEST(GraphPoints, OffsetsAreAddedWhenReadAndSubtractedWhenWritten) {
  TXYGraphModel g;
  const int c = g.AddCurve("a", kWhite);
  g.Curve(c)->xOffset = 10;
  g.Curve(c)->yOffset = -1;
  g.AddPoint(c, 15, 4, 0x123456);
  EXPECT_EQ(g.Curve(c)->points[0], (TGraphPoint{5, 5, 0x123456}));
  TPointValue v;
  ASSERT_TRUE(g.GetPoint(c, 0, v));
  EXPECT_EQ(v.x, 15);
  EXPECT_EQ(v.y, 4);
  EXPECT_EQ(v.color, 0x123456u);
  g.SetPoint(c, 0, 11, 0);
  EXPECT_EQ(g.Curve(c)->points[0].x, 1);
  EXPECT_EQ(g.Curve(c)->points[0].y, 1);
}

// Highlight indices follow edits. Deleting point 1 moves 3 to 2, inserting at 0 moves it to 3, and
// deleting the highlighted point clears it to −1.
TEST(GraphPoints, InsertAndDeleteMoveTheHighlight) {
  TXYGraphModel g;
  const int c = CurveWithPoints(g, "a", 5);
  g.SetHighlight(c, 3);
  g.DeletePoint(c, 1);
  EXPECT_EQ(g.Curve(c)->highlighted, 2);
  g.InsertPoint(c, 0, -1, -1, kWhite);
  EXPECT_EQ(g.Curve(c)->highlighted, 3);
  EXPECT_EQ(g.Curve(c)->points[0].x, -1);
  g.DeletePoint(c, 3);
  EXPECT_EQ(g.Curve(c)->highlighted, -1);
}

// Only curve 0 exists, with points 0..2. Each call names a curve or point that does not exist, or
// inserts at −1 or 4, and must neither change anything nor call onChange.
TEST(GraphPoints, OutOfRangeIndicesDoNothing) {
  TXYGraphModel g;
  const int c = CurveWithPoints(g, "a", 3);
  int changes = 0;
  g.onChange = [&] { ++changes; };
  g.AddPoint(1, 0, 0, 0);
  g.AddPoint(-1, 0, 0, 0);
  g.InsertPoint(c, -1, 0, 0, 0);
  g.InsertPoint(c, 4, 0, 0, 0);
  g.InsertPoint(7, 0, 0, 0, 0);
  g.SetPoint(c, 3, 9, 9);
  g.SetPoint(c, -1, 9, 9);
  g.DeletePoint(c, 3);
  g.DeletePoint(2, 0);
  g.DeleteCurve(1);
  g.DeleteCurve(-1);
  g.SetHighlight(4, 0);
  g.AddMark(c, 3, 0, 0);
  g.AddSelection(c, -2);
  g.SetCurveVisible(9, false);
  TPointValue v;
  EXPECT_FALSE(g.GetPoint(c, 3, v));
  EXPECT_FALSE(g.GetPoint(1, 0, v));
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(g.CurveCount(), 1);
  EXPECT_EQ(g.Curve(c)->points.size(), 3u);
  EXPECT_TRUE(g.Curve(c)->marks.empty());
}

// Highlighting a point on b clears the one on a, so the model keeps a single highlight.
TEST(GraphPoints, HighlightIsOnOneCurveOnly) {
  TXYGraphModel g;
  const int a = CurveWithPoints(g, "a", 3);
  const int b = CurveWithPoints(g, "b", 3);
  g.SetHighlight(a, 1);
  g.SetHighlight(b, 2);
  EXPECT_EQ(g.Curve(a)->highlighted, -1);
  EXPECT_EQ(g.Curve(b)->highlighted, 2);
}

// A second AddSelection of point 2 is ignored. FindSelection returns a position in the selection
// list, or −1. SelectAll adds only the points not yet selected, making 4.
TEST(GraphPoints, SelectionsAreAddedFoundRemovedAndCleared) {
  TXYGraphModel g;
  const int c = CurveWithPoints(g, "a", 4);
  g.AddSelection(c, 2, 0xFF);
  g.AddSelection(c, 2);  // once only
  EXPECT_EQ(g.FindSelection(c, 2), 0);
  EXPECT_EQ(g.FindSelection(c, 1), -1);
  g.SelectAll(c);
  EXPECT_EQ(g.Curve(c)->selections.size(), 4u);
  g.RemoveSelection(c, 0);
  EXPECT_EQ(g.FindSelection(c, 0), -1);
  EXPECT_EQ(g.Curve(c)->selections.size(), 3u);
  g.ClearSelections(c);
  EXPECT_TRUE(g.Curve(c)->selections.empty());
}

// Length 200 over 0..10 gives 20 pixels a unit and 0.05 units a pixel. Five main ticks give a step
// of 2, and 5 × 5 = 25 sub-tick intervals give 200 / 25 = 8 pixels each. 2.5 maps to 50, and a
// pixel offset of 7 shifts both conversions by 7.
TEST(GraphAxis, DefaultsAndDerivedValues) {
  TAxis a;
  a.SetLength(200);
  EXPECT_EQ(a.Title(), "Axis-Title");
  EXPECT_EQ(a.Min(), 0);
  EXPECT_EQ(a.Max(), 10);
  EXPECT_EQ(a.MainTicks(), 5);
  EXPECT_EQ(a.SubTicks(), 5);
  EXPECT_EQ(a.MainTickLen(), 10);
  EXPECT_EQ(a.SubTickLen(), 5);
  EXPECT_EQ(a.Decimals(), 2);
  EXPECT_TRUE(a.ShowMainGrid());
  EXPECT_FALSE(a.ShowSubGrid());
  EXPECT_DOUBLE_EQ(a.PixelsPerUnit(), 20);
  EXPECT_DOUBLE_EQ(a.MainStep(), 2);
  EXPECT_DOUBLE_EQ(a.UnitsPerPixel(), 0.05);
  EXPECT_EQ(a.TickCount(), 25);
  EXPECT_DOUBLE_EQ(a.PixelsPerSubTick(), 8);
  EXPECT_EQ(a.ValueToPixel(2.5), 50);
  EXPECT_DOUBLE_EQ(a.PixelToValue(50), 2.5);
  a.SetPixelOffset(7);
  EXPECT_EQ(a.ValueToPixel(2.5), 57);
  EXPECT_DOUBLE_EQ(a.PixelToValue(57), 2.5);
}

// Each refused setter returns false, leaves every default in place and does not call onChange. Min
// equal to Max counts as refused, NaN is refused, zero tick counts are refused, and Decimals 5 is
// out of range.
TEST(GraphAxis, RefusedSettersLeaveTheAxisUnchanged) {
  struct Case {
    const char* what;
    std::function<bool(TAxis&)> set;
  } cases[] = {
      {"Min above Max", [](TAxis& a) { return a.SetMin(11); }},
      {"Min equal Max", [](TAxis& a) { return a.SetMin(10); }},
      {"Max below Min", [](TAxis& a) { return a.SetMax(-1); }},
      {"Max equal Min", [](TAxis& a) { return a.SetMax(0); }},
      {"Max NaN", [](TAxis& a) { return a.SetMax(NAN); }},
      {"range reversed", [](TAxis& a) { return a.SetRange(5, 1); }},
      {"MainTicks 0", [](TAxis& a) { return a.SetMainTicks(0); }},
      {"SubTicks 0", [](TAxis& a) { return a.SetSubTicks(0); }},
      {"Decimals 5", [](TAxis& a) { return a.SetDecimals(5); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TAxis a;
    int changes = 0;
    a.onChange = [&] { ++changes; };
    EXPECT_FALSE(c.set(a));
    EXPECT_EQ(a.Min(), 0);
    EXPECT_EQ(a.Max(), 10);
    EXPECT_EQ(a.MainTicks(), 5);
    EXPECT_EQ(a.SubTicks(), 5);
    EXPECT_EQ(a.Decimals(), 2);
    EXPECT_EQ(changes, 0);
  }
}

// SetMin and SetMax also set the range that ResetMin and ResetMax return, and each accepted setter
// calls onChange once. SetCenter keeps the width 24 of −4..20 around 100, which gives 88..112.
TEST(GraphAxis, SettersSetTheResetRangeAndNotify) {
  TAxis a;
  int changes = 0;
  a.onChange = [&] { ++changes; };
  EXPECT_TRUE(a.SetMax(20));
  EXPECT_TRUE(a.SetMin(-4));
  EXPECT_EQ(a.ResetMin(), -4);
  EXPECT_EQ(a.ResetMax(), 20);
  EXPECT_TRUE(a.SetDecimals(4));
  EXPECT_EQ(changes, 3);
  a.SetCenter(100);
  EXPECT_DOUBLE_EQ(a.Min(), 88);
  EXPECT_DOUBLE_EQ(a.Max(), 112);
  EXPECT_DOUBLE_EQ(a.Center(), 100);
}

// At length 200, a division is 40 pixels and 2 units. An offset of 95 holds 2 whole divisions, so
// the range moves down by 4 to −4..6 and 95 − 80 = 15 pixels remain. Value 0 therefore stays at (0
// + 4) × 20 + 15 = 95.
TEST(GraphAxis, PanNormalisesWholeDivisionsIntoTheRange) {
  TAxis a;
  a.SetLength(200);  // 40 pixels a division, 2 units a division
  a.SetPixelOffset(95);
  EXPECT_TRUE(a.NormalizePan());
  EXPECT_DOUBLE_EQ(a.Min(), -4);
  EXPECT_DOUBLE_EQ(a.Max(), 6);
  EXPECT_EQ(a.PixelOffset(), 15);
  EXPECT_EQ(a.StateWord(), 2u);  // 15 / 8 rounded
  // The same value stays under the same pixel.
  EXPECT_EQ(a.ValueToPixel(0), 95);
  // Less than one whole division stays as an offset and NormalizePan returns false. An offset of
  // −40 is exactly one division, which raises Min by 2.
  a.SetPixelOffset(-39);
  EXPECT_FALSE(a.NormalizePan());
  a.SetPixelOffset(-40);
  EXPECT_TRUE(a.NormalizePan());
  EXPECT_DOUBLE_EQ(a.Min(), -2);
}

// The reset width divided by the current width: above 1 when zoomed in, below 1 when zoomed out.
double Ratio(const TAxis& a) {
  return (a.ResetMax() - a.ResetMin()) / (a.Max() - a.Min());
}

// Each step takes 0.02 off the zoom factor around the fixed centre 5. Zooming far in stops once
// the ratio reaches MaxZoom, and further steps return false. Zooming far out stops at 1 / MaxZoom.
TEST(GraphZoom, StopsAtMaxZoomBothWays) {
  TXYGraphModel g;
  g.SetSize(640, 400);
  ASSERT_TRUE(g.Zoom(1, 0, false));
  EXPECT_DOUBLE_EQ(g.XAxis.ZoomFactor(), 0.98);
  EXPECT_DOUBLE_EQ(g.XAxis.Center(), 5);
  g.Zoom(1000, 0, false);
  EXPECT_LE(Ratio(g.XAxis), g.MaxZoom + 1e-6);
  EXPECT_GT(Ratio(g.XAxis), g.MaxZoom * 0.9);
  EXPECT_FALSE(g.Zoom(1, 0, false));
  EXPECT_EQ(g.YAxis.ZoomFactor(), 1.0);  // free zoom: Y untouched
  g.Zoom(-1000, 0, false);
  EXPECT_GE(Ratio(g.XAxis), 1 / g.MaxZoom - 1e-6);
  EXPECT_LT(Ratio(g.XAxis), 1 / g.MaxZoom * 1.1);
  EXPECT_FALSE(g.Zoom(-1, 0, false));
  EXPECT_DOUBLE_EQ(g.XAxis.Center(), 5);
}

// With aspect on, both axes get the X factor 1 − 10 × 0.02 = 0.8, so Y's 100 units become 80. Five
// Y steps alone then give 0.8 − 5 × 0.02 = 0.7, while X stays at 0.8.
TEST(GraphZoom, AspectZoomsBothAxesTogether) {
  TXYGraphModel g;
  g.SetSize(640, 400);
  g.YAxis.SetRange(0, 100);
  g.Zoom(10, -3, true);
  EXPECT_DOUBLE_EQ(g.XAxis.ZoomFactor(), g.YAxis.ZoomFactor());
  EXPECT_NEAR(g.YAxis.Max() - g.YAxis.Min(), 80, 1e-9);
  g.Zoom(0, 5, false);
  EXPECT_NEAR(g.YAxis.ZoomFactor(), 0.7, 1e-9);
  EXPECT_NEAR(g.XAxis.ZoomFactor(), 0.8, 1e-9);
}

// Axis lengths are the size less the default margins: 640 − 60 − 15 = 565 and 400 − 30 − 50 = 320.
// The Y pan amount is stored negated, and one Pan calls onChange once.
TEST(GraphView, SizeSetsTheAxisLengthsAndPanMovesOffsets) {
  TXYGraphModel g;
  g.SetSize(640, 400);
  EXPECT_EQ(g.XAxis.Length(), 640 - 60 - 15);
  EXPECT_EQ(g.YAxis.Length(), 400 - 30 - 50);
  int changes = 0;
  g.onChange = [&] { ++changes; };
  g.Pan(12, 7);
  EXPECT_EQ(g.XAxis.PixelOffset(), 12);
  EXPECT_EQ(g.YAxis.PixelOffset(), -7);
  EXPECT_EQ(changes, 1);
  g.ResetView();
  EXPECT_EQ(g.XAxis.PixelOffset(), 0);
}

// Index 7 names no curve and is skipped. At 0.05 units a pixel, 20 pixels move b's X offset by 1
// and −40 pixels move its Y offset by +2. Curve a and the axis offsets stay unchanged.
TEST(GraphView, PanCurvesShiftsOnlyTheirOffsets) {
  TXYGraphModel g;
  g.SetSize(275, 280);  // 200 pixels each way, 0.05 units a pixel
  const int a = g.AddCurve("a", kWhite);
  const int b = g.AddCurve("b", kWhite);
  g.PanCurves({b, 7}, 20, -40);
  EXPECT_EQ(g.Curve(a)->xOffset, 0);
  EXPECT_DOUBLE_EQ(g.Curve(b)->xOffset, 1);
  EXPECT_DOUBLE_EQ(g.Curve(b)->yOffset, 2);
  EXPECT_EQ(g.XAxis.PixelOffset(), 0);
}

}  // namespace
}  // namespace qdm::graph
