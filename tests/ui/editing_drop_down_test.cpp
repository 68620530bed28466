// The drop-down list's size and placement rule, without a screen.
#include <gtest/gtest.h>

#include "ui/editing/drop_down.h"

namespace qdm::ui {
namespace {

TEST(DropDownGeometry, SizeIsTheWiderOfColumnAndLabelPlusThirtyByEightItems) {
  EXPECT_EQ(DropDownSize(90, 40, 16), QSize(120, 132));
  EXPECT_EQ(DropDownSize(90, 150, 16), QSize(180, 132));
}

TEST(DropDownGeometry, PlacedUnderTheCellWithItsRightEdgeAligned) {
  const QRect work(0, 0, 1280, 800);
  const QRect cell(300, 200, 90, 19);  // right edge 390, bottom 219
  EXPECT_EQ(DropDownRect(cell, {120, 132}, 16, work), QRect(270, 219, 120, 132));
}

TEST(DropDownGeometry, GoesAboveWhenLessThanTwoItemsStayVisibleBelow) {
  const QRect work(0, 0, 1280, 800);
  const struct {
    int top;
    int y;
  } cases[] = {
      {749, 800 - 132},  // 32 pixels stay below: under the cell, pushed up into the area
      {750, 750 - 132},  // 31 pixels: above the cell
      {780, 780 - 132},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.top);
    EXPECT_EQ(DropDownRect(QRect(300, c.top, 90, 19), {120, 132}, 16, work).y(), c.y);
  }
}

TEST(DropDownGeometry, KeptInsideTheWorkArea) {
  const QRect work(100, 50, 1000, 700);
  const QRect r = DropDownRect(QRect(105, 60, 20, 19), {120, 132}, 16, work);
  EXPECT_EQ(r.x(), 100);  // the right-aligned place would start left of the area
  EXPECT_EQ(r.y(), 79);
  const QRect top = DropDownRect(QRect(500, 40, 90, 19), {120, 132}, 16, work);
  EXPECT_GE(top.y(), 50);
}

TEST(DropDownGeometry, LabelsDropEmptyItems) {
  EXPECT_EQ(LabelItems("ВЫКЛ;;ВКЛ;"), (QStringList{"ВЫКЛ", "ВКЛ"}));
  EXPECT_TRUE(LabelItems("").isEmpty());
}

}  // namespace
}  // namespace qdm::ui
