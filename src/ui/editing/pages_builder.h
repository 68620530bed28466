// Turns the page rule's plan (page_plan.h) into tab pages of a page control,
// each holding one TSettingGrid that fills it, and removes them again.
#pragma once

#include <QColor>
#include <QFont>
#include <cstdint>

class QTabWidget;

namespace qdm {
class ParamList;
}

namespace qdm::ui {

class TSettingsEditor;
class TSettingGrid;

// The options' look of a new grid.
struct TGridLook {
  QFont font;
  QColor textColor;
  int valColWidth = 90;
  int rowHeight = 19;
};

// Builds the pages of class `kind` (1 settings, 2 diagnostics) into
// `pageControl`; every row's parameter gets its display entry on the grid.
void BuildPages(QTabWidget& pageControl, ParamList& params, uint8_t kind, TSettingsEditor& editor,
                const TGridLook& look);
// Removes every page with its grid.
void ClearPages(QTabWidget& pageControl);
// The grid of page `index`, or null.
TSettingGrid* PageGrid(QTabWidget& pageControl, int index);

}  // namespace qdm::ui
