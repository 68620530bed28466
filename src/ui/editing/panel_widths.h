// The width of the settings panel (the left half of the main window) when the
// keyboard focus enters one of the halves. Entering the settings panel opens a
// panel that was pushed to its minimum (or, with Ctrl, any panel) to half of
// the window; entering the indicator side with Ctrl pushes the settings panel
// to its minimum, to give the live data the room.
#pragma once

namespace qdm::ui {

// The new width, or -1 to leave the panel as it is.
int SettingPanelWidthOnEnter(bool enteringSettings, bool ctrl, int current, int minimum,
                             int clientWidth);

}  // namespace qdm::ui
