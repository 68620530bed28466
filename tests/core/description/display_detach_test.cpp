// Display entries and their controls are linked both ways: whichever goes
// first, the other is left with nothing dangling.
#include <gtest/gtest.h>

#include <memory>

#include "description/display_control.h"
#include "description/param_item.h"

namespace qdm {
namespace {

// A grid control that counts text writes and notices of entries going away.
class Cells : public IGridCells {
 public:
  DisplayKind Kind() const override { return DisplayKind::MeterGrid; }
  void SetCellText(int, const std::string&) override { ++writes; }
  void DisplayItemGone(const TParamDispItem&) override { ++gone; }
  int writes = 0;
  int gone = 0;
};

TEST(DisplayDetach, AControlThatGoesDetachesEveryEntry) {
  TParamItem a, b;
  auto grid = std::make_unique<Cells>();
  TParamDispItem& da = a.AddDisplay(grid.get(), 1);
  TParamDispItem& db = b.AddDisplay(grid.get(), 2);
  TParamDispItem& other = b.AddDisplay(nullptr, DisplayKind::GaugeBox, 0);
  EXPECT_EQ(grid->AttachedCount(), 2u);
  EXPECT_EQ(da.Control, grid.get());
  // Destroying the control clears the link in each entry attached to it. The entry added with no
  // control stays null throughout.
  grid.reset();
  EXPECT_EQ(da.Control, nullptr);
  EXPECT_EQ(db.Control, nullptr);
  EXPECT_EQ(other.Control, nullptr);
  EXPECT_EQ(GridCellsOf(da.Control), nullptr);
  EXPECT_EQ(da.Position, 1) << "only the link goes";
}

TEST(DisplayDetach, AnEntryThatGoesIsForgottenByItsControl) {
  struct Case {
    const char* name;
    int entries;
    int removed;  // index of the entry destroyed first
  };
  const Case cases[] = {{"the only entry", 1, 0}, {"the first", 3, 0}, {"a middle one", 3, 1},
                        {"the last", 3, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Cells grid;
    {
      TParamItem item;
      for (int i = 0; i < c.entries; ++i) item.AddDisplay(&grid, i);
      // Erasing one entry notifies the control once and drops it from the control's list, whether
      // it was first, middle or last.
      item.Displays.erase(item.Displays.begin() + c.removed);
      EXPECT_EQ(grid.gone, 1);
      EXPECT_EQ(grid.AttachedCount(), size_t(c.entries - 1));
    }
    // Destroying the item notifies for the rest, so gone ends equal to the entry count.
    EXPECT_EQ(grid.AttachedCount(), 0u);
    EXPECT_EQ(grid.gone, c.entries);
  }
}

TEST(DisplayDetach, AttachMovesAnEntryBetweenControls) {
  Cells first, second;
  TParamItem item;
  TParamDispItem& d = item.AddDisplay(&first, 1);
  // Attaching elsewhere detaches from the old control first; attaching null leaves the entry
  // unattached.
  d.Attach(&second);
  EXPECT_EQ(first.AttachedCount(), 0u);
  EXPECT_EQ(second.AttachedCount(), 1u);
  EXPECT_EQ(d.Control, &second);
  d.Attach(nullptr);
  EXPECT_EQ(second.AttachedCount(), 0u);
  EXPECT_EQ(d.Control, nullptr);
}

}  // namespace
}  // namespace qdm
