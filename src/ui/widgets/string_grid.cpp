/*
 * Builds the string grid on QTableWidget, mapping the program's row numbers (row 0 the heading
 * row, data rows from 1) to table rows one lower in every cell accessor. Cells are created through
 * EnsureItem, which also fixes which of them can be selected. The text setters skip unchanged text
 * and notify an active accessibility client only of real changes. TGridHeader paints the heading
 * row and TGridCellDelegate the data cells, both taking the grid's palette and font so the grid
 * options reach them. Column widths are refitted on every resize, and the header height follows
 * the default row height.
 */
#include "ui/widgets/string_grid.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QResizeEvent>

#include "ui/widgets/grid_accessible.h"
#include "ui/widgets/grid_options.h"

namespace qdm::ui {

namespace {
constexpr int kTextInset = 2;
const QColor kHeadingColor(0xC0, 0xC0, 0xC0);

void DrawCellText(QPainter* p, const QRect& rect, const QString& text, bool wrap) {
  // The text is inset from the left and top edges only.
  const QRect area = rect.adjusted(kTextInset, kTextInset, 0, 0);
  int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextExpandTabs;
  if (wrap) flags |= Qt::TextWordWrap;
  p->drawText(area, flags, text);
}
}  // namespace

CellRole CellLook(int col, int row, bool selectedOrFocused, bool gridFocused) {
  // The heading test comes first, so (0, 3) is Heading; the delegate passes index.row() + 1 and so
  // never asks for row 0.
  if (row == 0) return CellRole::Heading;
  if (col == 0) return CellRole::Fixed;
  // Both are needed: a selected value cell of an unfocused grid is drawn Plain.
  if (selectedOrFocused && gridFocused) return CellRole::Highlight;
  return CellRole::Plain;
}

// With a 15-pixel line, a 30-pixel cell wraps and a 29-pixel cell does not.
bool WrapsText(int lineHeight, int cellHeight) { return lineHeight * 2 <= cellHeight; }

// --- TStringGrid ---------------------------------------------------------------------

TStringGrid::TStringGrid(int columns, DisplayKind kind, QWidget* parent)
    : QTableWidget(1, columns, parent), kind_(kind) {
  // The header is replaced before it is configured, so the settings below apply to TGridHeader.
  setHorizontalHeader(new TGridHeader(this));
  verticalHeader()->hide();
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  horizontalHeader()->setMinimumSectionSize(1);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setFrameShape(QFrame::NoFrame);
  setWordWrap(false);
  setCornerButtonEnabled(false);
  setTabKeyNavigation(false);
  QPalette pal = palette();
  pal.setColor(QPalette::Base, pal.color(QPalette::ToolTipBase));
  setPalette(pal);
  setItemDelegate(new TGridCellDelegate(this));
  SetDefaultRowHeight(19);
  // The table starts with one row, and this fills data row 1 with items.
  for (int c = 0; c < columns; ++c) EnsureItem(c, 1);
}

QTableWidgetItem* TStringGrid::EnsureItem(int col, int row) {
  // Program row n is table row n - 1.
  QTableWidgetItem* it = item(row - 1, col);
  if (it == nullptr) {
    it = new QTableWidgetItem();
    // Only the value column can hold the selection; the caption column is
    // fixed and further columns are buttons.
    Qt::ItemFlags flags = Qt::ItemIsEnabled;
    // Column 1 is the only selectable column.
    if (col == 1) flags |= Qt::ItemIsSelectable;
    it->setFlags(flags);
    setItem(row - 1, col, it);
  }
  return it;
}

void TStringGrid::SetCellText(int row, const std::string& text) {
  if (row < 1 || row > DataRows()) return;
  const QString value = QString::fromStdString(text);
  QTableWidgetItem* it = EnsureItem(1, row);
  // Equal text is not set again, so there is no repaint and no accessibility event.
  if (it->text() == value) return;
  it->setText(value);
  // The cheap isActive test comes first, so no interface lookup happens without a client.
  if (QAccessible::isActive()) NotifyCellTextChanged(*this, 1, row);
}

void TStringGrid::SetDataRows(int rows) {
  const int old = rowCount();
  // At least one row is kept. Only rows added since the old count get items: going from 2 to 4
  // rows fills program rows 3 and 4.
  setRowCount(rows < 1 ? 1 : rows);
  for (int r = old + 1; r <= rowCount(); ++r)
    for (int c = 0; c < columnCount(); ++c) EnsureItem(c, r);
}

QString TStringGrid::Text(int col, int row) const {
  const QTableWidgetItem* it = item(row - 1, col);
  return it ? it->text() : QString();
}

void TStringGrid::SetText(int col, int row, const QString& text) {
  QTableWidgetItem* it = EnsureItem(col, row);
  if (it->text() == text) return;
  it->setText(text);
  if (QAccessible::isActive()) NotifyCellTextChanged(*this, col, row);
}

void TStringGrid::SetHeadings(const QStringList& headings) {
  setHorizontalHeaderLabels(headings);
}

QRect TStringGrid::CellRect(int col, int row) const {
  return visualRect(model()->index(row - 1, col));
}

void TStringGrid::SetValColWidth(int width) { FitGridColumns(*this, width); }

// Refits around column 1's current width, so a resize keeps the last value width given.
void TStringGrid::ApplyColumnWidths() { FitGridColumns(*this, columnWidth(1)); }

void TStringGrid::SetDefaultRowHeight(int height) { SetGridRowHeight(*this, height); }

void TStringGrid::ApplyGridOptions(const QFont& font, int valColWidth, int rowHeight) {
  setFont(font);
  SetDefaultRowHeight(rowHeight);
  SetValColWidth(valColWidth);
  viewport()->update();
}

bool TStringGrid::HasFocusWithin() const {
  const QWidget* focus = QApplication::focusWidget();
  // isAncestorOf also counts an editor or other child widget inside the grid.
  return focus != nullptr && (focus == this || isAncestorOf(focus));
}

void TStringGrid::resizeEvent(QResizeEvent* event) {
  QTableWidget::resizeEvent(event);
  // Runs after the base resize, so the viewport width used for column 0 is already the new one.
  ApplyColumnWidths();
}

void TStringGrid::updateGeometries() {
  // The heading row is as high as every other row, whoever set the height.
  const int height = verticalHeader()->defaultSectionSize();
  // The height is set only when it differs from the default row height.
  if (horizontalHeader()->height() != height) horizontalHeader()->setFixedHeight(height);
  QTableWidget::updateGeometries();
}

// --- TGridHeader -------------------------------------------------------------------------

TGridHeader::TGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
  setSectionsClickable(false);
  setHighlightSections(false);
}

void TGridHeader::paintSection(QPainter* painter, const QRect& rect, int section) const {
  painter->save();
  painter->fillRect(rect, kHeadingColor);
  painter->setPen(palette().color(QPalette::Dark));
  painter->drawLine(rect.topRight(), rect.bottomRight());
  painter->drawLine(rect.bottomLeft(), rect.bottomRight());
  // The grid's font and text colour, in bold, so the heading follows the
  // font options.
  const QWidget* grid = parentWidget() ? parentWidget() : this;
  painter->setPen(grid->palette().color(QPalette::Text));
  QFont bold = grid->font();
  bold.setBold(true);
  painter->setFont(bold);
  // Without a model the section gets no text.
  const QString text = model() ? model()->headerData(section, Qt::Horizontal).toString() : QString();
  DrawCellText(painter, rect, text, false);
  painter->restore();
}

// --- TGridCellDelegate ------------------------------------------------------------------

TGridCellDelegate::TGridCellDelegate(TStringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

void TGridCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
  const bool marked = (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) != 0;
  // Table row + 1 gives program numbering, so data cells are never Heading; a cell is marked if it
  // is selected or has the focus.
  const CellRole role = CellLook(index.column(), index.row() + 1, marked, grid_->HasFocusWithin());
  const QPalette& pal = grid_->palette();
  QColor back = pal.color(QPalette::Base);
  QColor fore = pal.color(QPalette::Text);
  if (role == CellRole::Fixed) {
    back = pal.color(QPalette::Button);
    fore = pal.color(QPalette::ButtonText);
  } else if (role == CellRole::Highlight) {
    back = pal.color(QPalette::Highlight);
    fore = pal.color(QPalette::HighlightedText);
  }
  painter->save();
  painter->fillRect(option.rect, back);
  painter->setPen(fore);
  painter->setFont(grid_->font());
  // Text wraps only when the cell is at least twice the font's line height.
  const int line = QFontMetrics(grid_->font()).height();
  DrawCellText(painter, option.rect, index.data().toString(), WrapsText(line, option.rect.height()));
  painter->restore();
}

}  // namespace qdm::ui
