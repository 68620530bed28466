/*
 * Picks the panel width; for example, entering settings without Ctrl at width 300 with minimum 200
 * gives -1.
 */
#include "ui/editing/panel_widths.h"

namespace qdm::ui {

int SettingPanelWidthOnEnter(bool enteringSettings, bool ctrl, int current, int minimum,
                             int clientWidth) {
  if (enteringSettings) {
    if (current > minimum && !ctrl) return -1;
    return clientWidth / 2;
  }
  return ctrl ? minimum : -1;
}

}  // namespace qdm::ui
