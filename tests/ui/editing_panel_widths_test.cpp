// The settings panel's width when the focus enters a half of the main window.
#include <gtest/gtest.h>

#include "ui/editing/panel_widths.h"

namespace qdm::ui {
namespace {

TEST(PanelWidths, EnteringAHalfSizesTheSettingsPanel) {
  const struct {
    bool settings, ctrl;
    int current;
    int width;
  } cases[] = {
      {true, false, 50, 400},    // pushed to its minimum: opened to half the window
      {true, false, 300, -1},    // already open: left alone
      {true, true, 300, 400},    // Ctrl: half the window whatever it was
      {false, false, 300, -1},   // the indicator side without Ctrl: nothing
      {false, true, 300, 50},    // ... with Ctrl: the settings panel to its minimum
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.settings << c.ctrl << " " << c.current);
    EXPECT_EQ(SettingPanelWidthOnEnter(c.settings, c.ctrl, c.current, 50, 801), c.width);
  }
}

}  // namespace
}  // namespace qdm::ui
