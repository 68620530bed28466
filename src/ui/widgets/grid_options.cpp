/*
 * Converts between the options' stored font and colour and Qt's types, and sets row heights and
 * column widths on table widgets. ApplyGridOptions walks the owner's object tree and gives each
 * QTableWidget the font, text colour and row height. It then fits the columns of every grid except
 * the one named StatGrid, and does not descend into that grid's children.
 */
#include "ui/widgets/grid_options.h"

#include <QHeaderView>
#include <QTableWidget>

#include "shell/options.h"

namespace qdm::ui {

QColor ColorFromBgr(uint32_t bgr) {
  // Red is in the low byte: 0x0000FF gives red and 0xFF0000 blue; bits above 23 are ignored.
  return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

uint32_t BgrFromColor(const QColor& c) {
  // Alpha is not stored.
  return static_cast<uint32_t>(c.red()) | (static_cast<uint32_t>(c.green()) << 8) |
         (static_cast<uint32_t>(c.blue()) << 16);
}

QFont GridFont(const Options& options, const QFont& design) {
  QFont font = design;
  // An empty name or a size of 0 or less keeps the design font's value.
  if (!options.Font_Name.empty()) font.setFamily(QString::fromStdString(options.Font_Name));
  if (options.Font_Size > 0) font.setPointSize(options.Font_Size);
  return font;
}

QColor GridTextColor(const Options& options) {
  return ColorFromBgr(static_cast<uint32_t>(options.Font_Color));
}

void StoreGridFont(const QTableWidget& grid, Options& options) {
  const QFont& font = grid.font();
  options.Font_Name = font.family().toStdString();
  // pointSize is -1 for a pixel-sized font, and then the stored size is left as it was.
  if (font.pointSize() > 0) options.Font_Size = font.pointSize();
  options.Font_Color = static_cast<int32_t>(BgrFromColor(grid.palette().color(QPalette::Text)));
}

void SetGridRowHeight(QTableWidget& grid, int height) {
  QHeaderView* rows = grid.verticalHeader();
  // A minimum of 1 keeps a small height from being raised to the style's minimum section size.
  rows->setMinimumSectionSize(1);
  rows->setSectionResizeMode(QHeaderView::Fixed);
  rows->setDefaultSectionSize(height);
  for (int r = 0; r < grid.rowCount(); ++r) grid.setRowHeight(r, height);
}

void FitGridColumns(QTableWidget& grid, int valColWidth) {
  const int columns = grid.columnCount();
  // Grids with fewer than two columns are left as they are.
  if (columns < 2) return;
  grid.horizontalHeader()->setMinimumSectionSize(1);
  grid.setColumnWidth(1, valColWidth);
  int rest = 0;
  for (int c = 2; c < columns; ++c) {
    grid.setColumnWidth(c, 21);
    rest += 21;
  }
  // With a 300 wide viewport, value width 100 and two button columns (rest 42), column 0 gets 300
  // - 100 - 42 - 5 = 153; it never drops below 1.
  grid.setColumnWidth(0, std::max(1, grid.viewport()->width() - valColWidth - rest - 5));
}

namespace {

void ApplyToGrid(QTableWidget& grid, const Options& options, const QFont& font,
                 const QColor& textColor) {
  grid.setFont(font);
  QPalette palette = grid.palette();
  palette.setColor(QPalette::Text, textColor);
  grid.setPalette(palette);
  SetGridRowHeight(grid, options.GRIDROWHEIGHT);
}

void Visit(QObject& owner, const Options& options, const QFont& font, const QColor& color) {
  for (QObject* child : owner.children()) {
    if (auto* grid = qobject_cast<QTableWidget*>(child)) {
      ApplyToGrid(*grid, options, font, color);
      // continue also skips the recursion, so grids inside StatGrid are never visited.
      if (grid->objectName() == "StatGrid") continue;
      FitGridColumns(*grid, options.VALCOLWIDTH);
      grid->viewport()->update();
    }
    Visit(*child, options, font, color);
  }
}

}  // namespace

void ApplyGridOptions(QObject& owner, const Options& options, const QFont& font,
                      const QColor& textColor) {
  Visit(owner, options, font, textColor);
}

}  // namespace qdm::ui
