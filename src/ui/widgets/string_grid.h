// The string grid the settings, diagnostics and meters grids are built on.
//
// Rows are counted as the program counts them: row 0 is the heading row (shown
// by the table's horizontal header, so it never scrolls away) and data rows are
// 1, 2, ... (table rows 0, 1, ...). Column 0 is the fixed caption column and
// can never be selected; column 1 holds the value text. Cells are drawn by
// TGridCellDelegate from the rules of CellLook (below): heading row
// silver and bold, caption column in the button-face colour, the focused value
// cell highlighted only while the grid has the focus, text 2 pixels from the
// cell's left and top edges.
#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <string>

#include "description/display_control.h"

namespace qdm::ui {

// How a cell is coloured. Row 0 is the heading row, column 0 the fixed column.
enum class CellRole { Heading, Fixed, Highlight, Plain };
CellRole CellLook(int col, int row, bool selectedOrFocused, bool gridFocused);
// Text wraps at word boundaries only when one line takes at most half the cell.
bool WrapsText(int lineHeight, int cellHeight);

class TStringGrid : public QTableWidget, public IGridCells {
  Q_OBJECT

 public:
  TStringGrid(int columns, DisplayKind kind, QWidget* parent = nullptr);

  // --- IDisplayControl ---------------------------------------------------------
  DisplayKind Kind() const override { return kind_; }
  std::string Name() const override { return objectName().toStdString(); }
  // Writes column 1 of `row` only when the text differs (no needless repaint).
  void SetCellText(int row, const std::string& text) override;

  // --- cells in the program's row numbers ----------------------------------------
  int DataRows() const { return rowCount(); }
  void SetDataRows(int rows);  // at least 1, as a string grid never has fewer
  QString Text(int col, int row) const;
  void SetText(int col, int row, const QString& text);
  void SetHeadings(const QStringList& headings);
  // The current data row (1...), 0 when none.
  int Row() const { return currentRow() + 1; }
  // The rectangle of a cell in viewport coordinates.
  QRect CellRect(int col, int row) const;

  // --- look ------------------------------------------------------------------------
  // Column 1 takes `width`, columns 2 on 21 pixels each, column 0 the rest of
  // the client width less 5. The widths follow every resize of the grid, with
  // column 1 kept at whatever width it was given last (also by the options).
  void SetValColWidth(int width);
  void ApplyColumnWidths();
  void SetDefaultRowHeight(int height);
  // Font, value column width and row height, then repaint.
  void ApplyGridOptions(const QFont& font, int valColWidth, int rowHeight);
  // True while the grid or its cell editor has the keyboard focus.
  bool HasFocusWithin() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void updateGeometries() override;
  QTableWidgetItem* EnsureItem(int col, int row);

 private:
  DisplayKind kind_;
};

// The heading row: silver, bold, text 2 pixels in.
class TGridHeader : public QHeaderView {
  Q_OBJECT

 public:
  explicit TGridHeader(QWidget* parent);

 protected:
  void paintSection(QPainter* painter, const QRect& rect, int section) const override;
};

// Draws every data cell of a TStringGrid by the grid look.
class TGridCellDelegate : public QStyledItemDelegate {
  Q_OBJECT

 public:
  explicit TGridCellDelegate(TStringGrid* grid);
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override;

 protected:
  TStringGrid* grid_;
};

}  // namespace qdm::ui
