// The grid buttons as plain logic: which half was hit, the kinds, and the
// auto-repeat sequence driven by hand on a fake timer (no clock involved).
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "description/param_item.h"
#include "editing_test_support.h"
#include "ui/editing/grid_button_state.h"

namespace qdm::ui {
namespace {

using test::HandTimer;

// Each host call is recorded as a text entry, so tests compare whole call sequences. Steps counts
// entries by prefix, so "up" and "down" are counted apart.
class HostLog : public IGridButtonHost {
 public:
  void RedrawButton(int row) override { log.push_back("redraw " + std::to_string(row)); }
  void ButtonStep(int row, bool down) override {
    log.push_back(std::string(down ? "down " : "up ") + std::to_string(row));
    // The step is logged before the throw, so a test sees it was tried before the state reports
    // the error.
    if (failSteps) throw std::runtime_error("Ошибка записи в устройство");
  }
  void ReportError(std::exception_ptr) override { log.push_back("report"); }
  int Steps(const std::string& dir) const {
    int n = 0;
    for (const auto& l : log) n += l.rfind(dir, 0) == 0;
    return n;
  }
  std::vector<std::string> log;
  bool failSteps = false;
};

struct Fixture : ::testing::Test {
  HandTimer timer;
  // timer is declared before state, so the timer exists when state is built on it.
  TGridButtonState state{timer};
  HostLog grid;
};

TEST(GridButtonGeometry, LowerHalfStartsAtTheMiddleOfTheCell) {
  const QRect cell(100, 10, 21, 19);  // rows 10..28, middle (10 + 29) / 2 = 19
  const struct {
    int y;
    bool lower;
  } cases[] = {{10, false}, {18, false}, {19, true}, {28, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    EXPECT_EQ(IsLowerHalf(cell, c.y), c.lower);
  }
}

TEST(GridButtonGeometry, InsideMeansTheCellShrunkByOnePixel) {
  const QRect cell(100, 10, 21, 19);
  EXPECT_TRUE(InsideButton(cell, {101, 11}));
  EXPECT_TRUE(InsideButton(cell, {119, 27}));
  // Shrinking by one pixel leaves column 100 and row 28 outside, while 119 and 27 stay inside.
  EXPECT_FALSE(InsideButton(cell, {100, 15}));  // the cell's own edge
  EXPECT_FALSE(InsideButton(cell, {110, 28}));
  EXPECT_FALSE(InsideButton(cell, {95, 15}));
}

TEST(GridButtonGeometry, KindFollowsPageAndParameter) {
  TParamItem plain, labelled, array, labelledArray;
  labelled.Labels = "ВЫКЛ;ВКЛ";
  array.IsArray = true;
  labelledArray.IsArray = true;
  labelledArray.Labels = "А;Б";
  EXPECT_EQ(ButtonKind(plain, kSettings), '1');
  EXPECT_EQ(ButtonKind(labelled, kSettings), '2');
  EXPECT_EQ(ButtonKind(array, kSettings), '3');
  // Diagnostics rows never open the array editor.
  EXPECT_EQ(ButtonKind(array, kDiagnostics), '1');
  EXPECT_EQ(ButtonKind(labelledArray, kDiagnostics), '2');
}

TEST_F(Fixture, HoldingTheLowerHalfForOneSecondStepsSevenTimes) {
  state.Press(grid, 3, true, '1');
  EXPECT_EQ(grid.Steps("down"), 1);  // at once
  timer.Advance(499, state);
  EXPECT_EQ(grid.Steps("down"), 1);
  timer.Advance(1, state);
  EXPECT_EQ(grid.Steps("down"), 2);  // after 500 ms
  timer.Advance(500, state);
  // The first step comes at once, the next at 500 ms, then one every 100 ms. At 1000 ms that is 1
  // + 1 + 5 = 7 steps.
  EXPECT_EQ(grid.Steps("down"), 7);  // then every 100 ms
  EXPECT_EQ(grid.Steps("up"), 0);
  // The timer is started again after every step, so there is one 500 followed by six 100s.
  EXPECT_EQ(timer.starts, (std::vector<unsigned>{500, 100, 100, 100, 100, 100, 100}));
}

TEST_F(Fixture, SlidingToTheOtherHalfReversesAtOnceAndRearms) {
  state.Press(grid, 2, false, '1');
  timer.Advance(600, state);
  ASSERT_EQ(grid.Steps("up"), 3);
  // Switching to the lower half on the same row steps down at once and restarts the 500 ms wait.
  // That is why nothing repeats 100 ms later.
  state.Press(grid, 2, true, '1');
  EXPECT_EQ(grid.Steps("down"), 1);
  EXPECT_EQ(timer.interval, 500u);
  timer.Advance(100, state);
  EXPECT_EQ(grid.Steps("down"), 1);
  EXPECT_EQ(grid.Steps("up"), 3);
  EXPECT_TRUE(state.IsPressed(&grid, 2));
  EXPECT_TRUE(state.Lower());
}

TEST_F(Fixture, PressingTheSameHalfAgainChangesNothing) {
  state.Press(grid, 1, false, '1');
  timer.Advance(300, state);
  const auto before = grid.log;
  state.Press(grid, 1, false, '1');
  EXPECT_EQ(grid.log, before);
  // The wait started at the first press, so 300 + 200 = 500 ms brings the second step up.
  timer.Advance(200, state);  // the first wait was not restarted
  EXPECT_EQ(grid.Steps("up"), 2);
}

TEST_F(Fixture, ReleaseRedrawsStopsAndLaterTicksDoNothing) {
  state.Press(grid, 4, false, '1');
  state.Release();
  EXPECT_FALSE(timer.running);
  EXPECT_EQ(state.Grid(), nullptr);
  EXPECT_EQ(grid.log.back(), "redraw 4");
  // Release already cleared Grid, so the late tick neither steps nor starts the timer.
  state.RepeatTick();  // a tick that was already on its way
  EXPECT_EQ(grid.Steps("up"), 1);
  EXPECT_FALSE(timer.running);
}

TEST_F(Fixture, ListAndArrayButtonsOnlyPressWithoutStepping) {
  for (char kind : {'2', '3'}) {
    SCOPED_TRACE(kind);
    // Kinds '2' and '3' press the button without a step and without a timer.
    state.Press(grid, 5, false, kind);
    EXPECT_TRUE(state.IsPressed(&grid, 5));
    EXPECT_FALSE(timer.running);
    state.Release();
  }
  EXPECT_EQ(grid.Steps("up") + grid.Steps("down"), 0);
  state.Press(grid, 5, false, '7');  // no button is drawn for other kinds
  EXPECT_EQ(state.Grid(), nullptr);
}

TEST_F(Fixture, AFailedStepReleasesTheButtonBeforeTheMessage) {
  grid.failSteps = true;
  state.Press(grid, 6, true, '1');
  // The button is drawn raised again before report is called, so the message never shows it
  // pressed.
  EXPECT_EQ(grid.log, (std::vector<std::string>{"redraw 6", "down 6", "redraw 6", "report"}));
  EXPECT_EQ(state.Grid(), nullptr);
  EXPECT_FALSE(timer.running);

  grid.failSteps = false;
  grid.log.clear();
  state.Press(grid, 6, true, '1');
  grid.failSteps = true;
  // A failure during a repeat releases the button as well, and the timer is not started again.
  timer.Advance(500, state);  // fails in the repeat: released, no re-arm
  EXPECT_EQ(state.Grid(), nullptr);
  EXPECT_FALSE(timer.running);
  EXPECT_EQ(grid.log.back(), "report");
}

TEST_F(Fixture, OneButtonIsPressedProgramWide) {
  HostLog other;
  state.Press(grid, 1, false, '2');
  // Pressing on another grid releases the first button and redraws it.
  state.Press(other, 1, false, '1');
  EXPECT_FALSE(state.IsPressed(&grid, 1));
  EXPECT_TRUE(state.IsPressed(&other, 1));
  EXPECT_EQ(grid.log.back(), "redraw 1");  // drawn raised again
  // A grid going away forgets its button without drawing on it.
  state.Forget(other);
  // After Forget no button is pressed and the timer is stopped.
  EXPECT_EQ(state.Grid(), nullptr);
  EXPECT_FALSE(timer.running);
}

}  // namespace
}  // namespace qdm::ui
