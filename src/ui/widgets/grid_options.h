// The look of the program's grids as the options set it: font, value column
// width and row height. One place, so the main window, the options dialog and
// the windows built later (diagnostics windows) size their grids alike.
#pragma once

#include <QColor>
#include <QFont>

class QObject;
class QTableWidget;

namespace qdm {
struct Options;
}

namespace qdm::ui {

// The grids' font and text colour as the options give them; `design` is the
// font used while the options name none.
QFont GridFont(const Options& options, const QFont& design);
QColor GridTextColor(const Options& options);
// The reverse, for saving: the font and colour of a grid into the options.
void StoreGridFont(const QTableWidget& grid, Options& options);

// Colours are stored with red in the low byte.
QColor ColorFromBgr(uint32_t bgr);
uint32_t BgrFromColor(const QColor& color);

// Column widths of a parameter or meters grid: column 1 is `valColWidth`,
// columns from 2 on are 21 wide, column 0 takes the rest of the client width less 5.
void FitGridColumns(QTableWidget& grid, int valColWidth);
// Default row height (rows keep it however small the font's own wish is).
void SetGridRowHeight(QTableWidget& grid, int height);

// Applies font, colour, value column width and row height to every grid that
// `owner` holds, at any depth. The statistics grid ("StatGrid") takes only the
// font and the row height, and grids inside it are left alone.
void ApplyGridOptions(QObject& owner, const Options& options, const QFont& font,
                      const QColor& textColor);

}  // namespace qdm::ui
