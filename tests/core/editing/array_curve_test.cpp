// The array editor's rules without a window or a unit: the curve built from
// the numbers, the axes, the numbers written back, the selection and the
// current point, the edits and the changed mark.
#include "editing/array_curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/context.h"
#include "description/param_item.h"
#include "error_of.h"

namespace qdm {
namespace {

using test::ErrorOf;

// A quiet NaN marks a missing range bound in the axis cases.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// Builds a writable array item, marked as already read, with length numbers per element and count
// elements.
TParamItem Array(uint16_t length, uint16_t count, std::vector<double> data) {
  TParamItem item;
  item.IsArray = true;
  item.Writable = true;
  item.SetItemLength(length);
  item.SetItemCount(count);
  item.Data = std::move(data);
  item.ValueKnown = true;
  return item;
}

// The x of each point in order, for comparing layouts.
std::vector<double> Xs(const ArrayCurve& c) {
  std::vector<double> xs;
  for (const ArrayPoint& p : c.points) xs.push_back(p.x);
  return xs;
}

TEST(ArrayCurveBuild, SingleValuesLieEvenlyOverTheXRange) {
  const TParamItem item = Array(1, 8, {0, 5, 12, 22, 35, 52, 73, 100});
  // Eight single values over the x range 0 to 80 are spaced 80/8 = 10 apart, starting at 0.
  const ArrayCurve c = BuildArrayCurve(item, {0, 80, 0, 100});
  EXPECT_EQ(Xs(c), (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70}));
  EXPECT_EQ(c.points[7].y, 100);
  EXPECT_EQ(c.xMin, 0);
  EXPECT_EQ(c.xMax, 80);
}

TEST(ArrayCurveBuild, PairsGiveTheirOwnXAndWidenTheXAxis) {
  const TParamItem item = Array(2, 3, {-10, 1, 50, 2, 300, 3});
  // With two numbers per element each pair is an (x, y) point, and the x axis grows to -10..300 to
  // hold points outside the given 0..100.
  const ArrayCurve c = BuildArrayCurve(item, {0, 100, 0, 10});
  EXPECT_EQ(c.points, (std::vector<ArrayPoint>{{-10, 1}, {50, 2}, {300, 3}}));
  EXPECT_EQ(c.xMin, -10);
  EXPECT_EQ(c.xMax, 300);
}

TEST(ArrayCurveBuild, YAxisRunsFromTheLowestPointBelowTheLimitToTwiceTheHighest) {
  struct Case {
    const char* what;
    std::vector<double> data;
    ArrayRanges ranges;
    double yMin, yMax;
  } cases[] = {
      {"all within the limits", {1, 4, 2}, {0, 10, 0, 10}, 0, 8},
      {"points below the low limit: the lowest of them", {-5, -9, -7}, {0, 10, -6, 10}, -9, 0},
      {"a negative point above the low limit counts not", {-3, 2}, {0, 10, -6, 10}, 0, 4},
      {"no ranges at all", {2, 3}, {kNone, kNone, kNone, kNone}, 0, 6},
      {"all zero: an empty axis gets a span of 1", {0, 0}, {0, 10, 0, 10}, 0, 1},
  };
  // yMin is 0 unless some point lies below the low limit; then it is the lowest such point. yMax
  // is twice the highest point but never below 0, so {1, 4, 2} gives 0..8. An axis with no span is
  // widened to 1.
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const TParamItem item = Array(1, static_cast<uint16_t>(k.data.size()), k.data);
    const ArrayCurve c = BuildArrayCurve(item, k.ranges);
    EXPECT_EQ(c.yMin, k.yMin);
    EXPECT_EQ(c.yMax, k.yMax);
  }
}

TEST(ArrayCurveBuild, AReversedOrMissingXRangeStillGivesAUsableAxis) {
  const TParamItem item = Array(1, 4, {1, 2, 3, 4});
  // A high bound below the low one is raised to it, so the step is 0 and every point sits at x 0;
  // the x axis 50..50 has no span and is widened by 1.
  const ArrayCurve reversed = BuildArrayCurve(item, {50, 10, 0, 10});
  EXPECT_EQ(Xs(reversed), (std::vector<double>{0, 0, 0, 0})) << "high raised to low: dx 0";
  EXPECT_EQ(reversed.xMin, 50);
  EXPECT_EQ(reversed.xMax, 51);
}

TEST(ArrayCurveBuild, OtherItemLengthsShowNoPointsAndWriteTheirOwnNumbers) {
  // Three numbers per element fit neither layout, so no points are drawn and writing back keeps
  // the item's own Data.
  const TParamItem item = Array(3, 2, {1, 2, 3, 4, 5, 6});
  const ArrayCurve c = BuildArrayCurve(item, {0, 10, 0, 10});
  EXPECT_TRUE(c.points.empty());
  EXPECT_EQ(ArrayNumbers(item, c.points), item.Data);
}

TEST(ArrayNumbersOf, PointsFillAListAsLongAsDataFromZeros) {
  const TParamItem single = Array(1, 4, {9, 9, 9, 9});
  // Two single points fill the first two of four slots and the rest stay 0. For pairs, x and y
  // alternate, and the third point has no room and is dropped.
  EXPECT_EQ(ArrayNumbers(single, {{0, 1}, {10, 2}}), (std::vector<double>{1, 2, 0, 0}));
  const TParamItem pairs = Array(2, 2, {9, 9, 9, 9});
  EXPECT_EQ(ArrayNumbers(pairs, {{5, 1}, {6, 2}, {7, 3}}), (std::vector<double>{5, 1, 6, 2}));
}

// An edit session over a parameter of a Context without unit or description:
// range values are missing, and any write that changes numbers is refused for
// the lost link.
struct ArrayEditTest : ::testing::Test {
  Context ctx;
  TParamItem item = Array(1, 5, {1, 2, 3, 4, 5});
  // Indexes of the selected points, in ascending order.
  std::vector<int> SelectedOf(const ArrayEdit& e) {
    std::vector<int> s;
    for (int i = 0; i < static_cast<int>(e.Points().size()); ++i)
      if (e.Selected(i)) s.push_back(i);
    return s;
  }
};

TEST_F(ArrayEditTest, ClicksSelectAndDeselectWithCtrlKeepingTheOthers) {
  ArrayEdit e(ctx, item);
  // A plain click selects only that point, Ctrl adds or removes one, and the clicked point becomes
  // current either way.
  e.Click(1, false);
  e.Click(3, true);
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{1, 3}));
  EXPECT_EQ(e.Current(), 3);
  e.Click(3, true);
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{1}));
  e.Click(2, false);
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{2}));
  e.SetCurrent(-1);
  EXPECT_TRUE(SelectedOf(e).empty()) << "no current point clears the selection";
}

TEST_F(ArrayEditTest, ArrowsMoveTheCurrentPointAndShiftExtendsOrShrinksTheSelection) {
  ArrayEdit e(ctx, item);
  e.Arrow(true, false);
  EXPECT_EQ(e.Current(), 0) << "Right from no point reaches the first";
  e.Arrow(false, false);
  EXPECT_EQ(e.Current(), 0) << "nothing before the first";
  // Shift with the arrow selects both the point left and the one reached, growing the selection to
  // 0..2.
  e.Arrow(true, true);
  e.Arrow(true, true);
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{0, 1, 2}));
  e.Arrow(false, true);  // back onto a selected point: the one left is deselected
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{0, 1}));
  EXPECT_EQ(e.Current(), 1);
  // A plain arrow moves on and clears the selection.
  e.Arrow(true, false);
  EXPECT_TRUE(SelectedOf(e).empty());
  for (int i = 0; i < 10; ++i) e.Arrow(true, false);
  EXPECT_EQ(e.Current(), 4) << "nothing after the last";
}

TEST_F(ArrayEditTest, SelectAllNoneAndInvert) {
  ArrayEdit e(ctx, item);
  e.Click(1, false);
  // Inverting a selection of point 1 alone leaves the other four selected.
  e.InvertSelection();
  EXPECT_EQ(SelectedOf(e), (std::vector<int>{0, 2, 3, 4}));
  e.SelectAll();
  EXPECT_EQ(SelectedOf(e).size(), 5u);
  e.SelectNone();
  EXPECT_TRUE(SelectedOf(e).empty());
}

TEST_F(ArrayEditTest, EditsApplyToTheSelectionOrElseToTheCurrentPoint) {
  ArrayEdit e(ctx, item);
  e.StepY(true);
  EXPECT_FALSE(e.Changed()) << "no current point: nothing to edit";
  e.SetCurrent(2);
  // In this fixture one step moves y by 0.02: 3 goes to 3.02, then two steps down bring it to
  // 2.98.
  e.StepY(true);
  EXPECT_DOUBLE_EQ(e.Points()[2].y, 3.02);
  e.StepY(false);
  e.StepY(false);
  EXPECT_DOUBLE_EQ(e.Points()[2].y, 2.98);
  EXPECT_TRUE(e.Changed());

  e.Click(0, false);
  e.Click(4, true);
  // Points 0 and 4 are selected, and 4 is also current; the edit goes to the selection, so both
  // become 7 and then 7.5.
  e.Apply(PointEdit::SetY, "7");
  e.Apply(PointEdit::AddY, "0,5");  // any non-digit is the separator
  EXPECT_EQ(e.Points()[0].y, 7.5);
  EXPECT_EQ(e.Points()[4].y, 7.5);
  EXPECT_DOUBLE_EQ(e.Points()[2].y, 2.98) << "the current point is not selected";
}

TEST_F(ArrayEditTest, XEditsAndHorizontalDragsAreForPairsOnly) {
  ArrayEdit single(ctx, item);
  EXPECT_FALSE(single.XEditable());
  single.SetCurrent(1);
  const ArrayPoint before = single.Points()[1];
  // Single values take their x from their place in the array, so SetX leaves the point as it was.
  single.Apply(PointEdit::SetX, 99.0);
  EXPECT_EQ(single.Points()[1], before);
  double x = before.x + 5, y = before.y;
  EXPECT_FALSE(single.Drag(1, x, y)) << "only X moved: dropped, nothing left";
  x = before.x + 5, y = before.y + 1;
  // A drag that also moves y keeps the point's x and takes the new y.
  EXPECT_TRUE(single.Drag(1, x, y));
  EXPECT_EQ(single.Points()[1], (ArrayPoint{before.x, before.y + 1}));
  EXPECT_FALSE(single.Changed()) << "marked when the drag ends";
  single.DragEnded();
  EXPECT_TRUE(single.Changed());

  TParamItem table = Array(2, 2, {0, 1, 10, 2});
  ArrayEdit pairs(ctx, table);
  EXPECT_TRUE(pairs.XEditable());
  pairs.SelectAll();
  // With pairs, AddX shifts each selected x by 5.
  pairs.Apply(PointEdit::AddX, 5.0);
  EXPECT_EQ(pairs.Points(), (std::vector<ArrayPoint>{{5, 1}, {15, 2}}));
}

TEST_F(ArrayEditTest, AnAmountThatIsNoNumberChangesNothing) {
  ArrayEdit e(ctx, item);
  e.SetCurrent(0);
  // The text fails to parse before any point is touched, so y and the changed mark stay as they
  // were.
  EXPECT_NE(ErrorOf([&] { e.Apply(PointEdit::SetY, "abc"); }), "");
  EXPECT_EQ(e.Points()[0].y, 1);
  EXPECT_FALSE(e.Changed());
}

TEST_F(ArrayEditTest, AFailedAutoWriteKeepsTheEditAndTheMark) {
  ArrayEdit e(ctx, item);
  e.autoWrite = true;
  e.SetCurrent(0);
  // With autoWrite each edit is written at once. The write throws for the missing unit, yet the
  // point keeps 1.02 and stays marked.
  EXPECT_NE(ErrorOf([&] { e.StepY(true); }), "") << "no unit to write to";
  EXPECT_DOUBLE_EQ(e.Points()[0].y, 1.02);
  EXPECT_TRUE(e.Changed());
  EXPECT_EQ(item.Data[0], 1) << "the parameter keeps its numbers";
}

TEST_F(ArrayEditTest, WritingUnchangedNumbersClearsTheMarkWithoutTheUnit) {
  ArrayEdit e(ctx, item);
  // The mark is set by hand while the points still equal the item's numbers, so Write has nothing
  // to send and only clears the mark.
  e.MarkChanged();
  EXPECT_EQ(ErrorOf([&] { e.Write(); }), "");
  EXPECT_FALSE(e.Changed());
  EXPECT_EQ(e.OpeningData(), item.Data);
}

}  // namespace
}  // namespace qdm
