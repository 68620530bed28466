/*
 * Presents each TStringGrid to assistive technology as a table whose children are numbered the way
 * Qt's item-view table numbers them: index = (row + 1) * (columns + 1) + col + 1, with row or
 * column -1 for the headings. GridTable answers the table queries and creates GridCell or
 * GridHeading leaves lazily in At. It registers each leaf with Qt's accessibility cache and keeps
 * the leaf's id in made_ until the table itself is destroyed. Leaves hold only a guarded grid
 * pointer and their place, so they read text, geometry and state from the grid on every call.
 * NotifyCellTextChanged reaches only leaves already created, found through MadeAt.
 */
#include "ui/widgets/grid_accessible.h"

#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QPointer>

#include "ui/widgets/string_grid.h"

namespace qdm::ui {
namespace {

// A place in the table in Qt's item-view layout: row -1 is the heading row,
// column -1 the row headers; (-1, -1) is the corner.
struct Place {
  int row;
  int col;
};

// What a heading and a cell share: a leaf of the grid at one place.
class GridLeaf : public QAccessibleInterface {
 public:
  GridLeaf(TStringGrid* grid, Place place) : grid_(grid), place_(place) {}

  bool isValid() const override {
    // Only upper bounds are checked, so the negative places of headings stay valid while the grid
    // lives. A leaf whose place the grid has shrunk past turns invalid rather than being dropped.
    return grid_ && place_.row < grid_->rowCount() && place_.col < grid_->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return grid_ ? grid_->window()->windowHandle() : nullptr; }
  QAccessibleInterface* parent() const override {
    // The grid's own interface, which the factory installed by InstallGridAccessible makes a
    // GridTable.
    return QAccessible::queryAccessibleInterface(grid_);
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  void setText(QAccessible::Text, const QString&) override {}
  Place Where() const { return place_; }

 protected:
  QPointer<TStringGrid> grid_;
  Place place_;
};

// A heading: a column's heading, a row's header (its caption) or the corner.
class GridHeading : public GridLeaf {
 public:
  using GridLeaf::GridLeaf;

  // At makes a heading with row >= 0 only at column -1, so such a place is a row header; row -1
  // with a column is a column heading; (-1, -1) is the corner.
  QAccessible::Role role() const override {
    if (place_.row >= 0) return QAccessible::RowHeader;
    return place_.col >= 0 ? QAccessible::ColumnHeader : QAccessible::Pane;
  }
  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    // A row header reads its row's caption column; place row 0 is program row 1, hence row + 1.
    if (place_.row >= 0) return grid_->Text(0, place_.row + 1);
    // Column headings come from the horizontal header labels that SetHeadings sets.
    if (place_.col >= 0) return grid_->model()->headerData(place_.col, Qt::Horizontal).toString();
    return {};
  }
  QRect rect() const override {
    if (!isValid()) return {};
    if (place_.row >= 0 || place_.col < 0) return {};  // the row headers are never shown
    const QHeaderView* header = grid_->horizontalHeader();
    const QRect r(header->sectionViewportPosition(place_.col), 0, header->sectionSize(place_.col),
                  header->height());
    return QRect(header->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    // Only column headings can be visible; row headers and the corner are always invisible,
    // matching the empty rectangles rect gives them.
    s.invisible = !grid_ || !grid_->isVisible() || place_.row >= 0 || place_.col < 0;
    return s;
  }
};

// A cell of a data row.
class GridCell : public GridLeaf, public QAccessibleTableCellInterface {
 public:
  using GridLeaf::GridLeaf;
  QAccessible::Role role() const override { return QAccessible::Cell; }

  QString text(QAccessible::Text t) const override {
    if (t != QAccessible::Name || !isValid()) return {};
    // Place row r is program row r + 1, so place (row 2, col 1) reads the value text of data row
    // 3.
    return grid_->Text(place_.col, place_.row + 1);
  }
  QRect rect() const override {
    if (!isValid()) return {};
    const QRect r = grid_->visualRect(Index());
    // An index the view cannot place gives an empty rectangle, passed on without mapping.
    if (!r.isValid()) return {};
    return QRect(grid_->viewport()->mapToGlobal(r.topLeft()), r.size());
  }
  QAccessible::State state() const override {
    QAccessible::State s;
    if (!isValid()) {
      s.invalid = true;
      return s;
    }
    const QModelIndex index = Index();
    // Item flags make only column 1 selectable (see EnsureItem in the grid), and focusable mirrors
    // that, so captions and button columns are neither.
    s.selectable = (grid_->model()->flags(index) & Qt::ItemIsSelectable) != 0;
    s.selected = isSelected();
    s.focusable = s.selectable;
    s.focused = grid_->hasFocus() && grid_->currentIndex() == index;
    // A cell scrolled out of the viewport counts as invisible even while the grid is shown.
    s.invisible =
        !grid_->isVisible() || !grid_->viewport()->rect().intersects(grid_->visualRect(index));
    return s;
  }
  // Only the table cell interface is offered; every other type gives null.
  void* interface_cast(QAccessible::InterfaceType t) override {
    return t == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this)
                                                : nullptr;
  }

  // --- QAccessibleTableCellInterface -------------------------------------------------
  bool isSelected() const override {
    return isValid() && grid_->selectionModel() && grid_->selectionModel()->isSelected(Index());
  }
  QList<QAccessibleInterface*> columnHeaderCells() const override;
  QList<QAccessibleInterface*> rowHeaderCells() const override;
  int columnIndex() const override { return place_.col; }
  int rowIndex() const override { return place_.row; }
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  QAccessibleInterface* table() const override { return parent(); }

 private:
  // Places use Qt's row numbering, so they map to model indexes unchanged.
  QModelIndex Index() const { return grid_->model()->index(place_.row, place_.col); }
};

// The accessible interface of one grid, created by GridFactory. The cache ids in made_ are what
// keep its leaves alive until the destructor deletes them.
class GridTable : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridTable(TStringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  ~GridTable() override {
    // std::as_const keeps the loop from detaching the hash.
    for (QAccessible::Id id : std::as_const(made_)) QAccessible::deleteAccessibleInterface(id);
  }

  TStringGrid* Grid() const { return static_cast<TStringGrid*>(widget()); }

  // The interface at `place`, made on first request; null outside the table.
  QAccessibleInterface* At(Place place) const {
    // Rows and columns from -1 up to the current size are accepted; a 3-row, 2-column grid takes
    // rows -1..2 and columns -1..1.
    if (place.row < -1 || place.col < -1 || place.row >= rowCount() || place.col >= columnCount())
      return nullptr;
    const quint64 key = Key(place);
    // One place gets one interface; a repeated query returns the registered one instead of
    // registering again.
    if (const auto found = made_.constFind(key); found != made_.constEnd())
      return QAccessible::accessibleInterface(*found);
    // Both coordinates non-negative make a data cell; any -1 makes a column heading, a row header
    // or the corner.
    QAccessibleInterface* made =
        place.row >= 0 && place.col >= 0
            ? static_cast<QAccessibleInterface*>(new GridCell(Grid(), place))
            : new GridHeading(Grid(), place);
    // made_ is mutable because the cache is filled from const queries; Qt's cache owns the leaf
    // from here and supplies its id.
    made_.insert(key, QAccessible::registerAccessibleInterface(made));
    return made;
  }
  // The interface at `place` if a client has asked for it before.
  QAccessibleInterface* MadeAt(Place place) const {
    // Never creates, so a cell no client has asked about costs nothing to notify.
    const auto found = made_.constFind(Key(place));
    return found == made_.constEnd() ? nullptr : QAccessible::accessibleInterface(*found);
  }

  // --- QAccessibleInterface ----------------------------------------------------------
  int childCount() const override { return (rowCount() + 1) * (columnCount() + 1); }
  // With 2 columns the width is 3: indices 0..2 are the corner and two column headings, and index
  // 4 gives row 4/3 - 1 = 0, col 4%3 - 1 = 0, the first data cell.
  QAccessibleInterface* child(int index) const override {
    if (index < 0 || index >= childCount()) return nullptr;
    const int width = columnCount() + 1;
    return At({index / width - 1, index % width - 1});
  }
  int indexOfChild(const QAccessibleInterface* child) const override {
    Place place{};
    // Headings report their place directly and cells through their table indexes; any other
    // interface is not a child.
    if (const auto* heading = dynamic_cast<const GridHeading*>(child)) {
      place = heading->Where();
    } else if (const auto* cell = dynamic_cast<const GridCell*>(child)) {
      place = {cell->rowIndex(), cell->columnIndex()};
    } else {
      return -1;
    }
    // A leaf whose grid is gone, or that belongs to another grid, is refused.
    if (child->parent() == nullptr || child->parent()->object() != Grid()) return -1;
    // The inverse of child: place (0, 0) in a two-column grid gives 1 * 3 + 0 + 1 = 4.
    return (place.row + 1) * (columnCount() + 1) + place.col + 1;
  }
  QAccessibleInterface* childAt(int x, int y) const override {
    const QHeaderView* header = Grid()->horizontalHeader();
    // x and y are screen coordinates. The heading row is tested first against the header's own
    // viewport, so only column headings can be found by position.
    const QPoint inHeader = header->viewport()->mapFromGlobal(QPoint(x, y));
    if (header->isVisible() && header->viewport()->rect().contains(inHeader)) {
      const int col = header->logicalIndexAt(inHeader);
      // logicalIndexAt gives -1 past the last section, and then no child is reported.
      return col >= 0 ? At({-1, col}) : nullptr;
    }
    const QModelIndex index = Grid()->indexAt(Grid()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? At({index.row(), index.column()}) : nullptr;
  }
  void* interface_cast(QAccessible::InterfaceType t) override {
    // The table interface is answered here; every other type falls through to QAccessibleWidget.
    if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
  }

  // --- QAccessibleTableInterface -----------------------------------------------------
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  QAccessibleInterface* cellAt(int row, int column) const override {
    // Only data cells; headings are reached through child or At.
    return row >= 0 && column >= 0 ? At({row, column}) : nullptr;
  }
  int selectedCellCount() const override { return static_cast<int>(SelectedIndexes().size()); }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : SelectedIndexes())
      if (QAccessibleInterface* cell = cellAt(index.row(), index.column())) cells.append(cell);
    return cells;
  }
  QString columnDescription(int column) const override {
    return Grid()->model()->headerData(column, Qt::Horizontal).toString();
  }
  // The row's caption, converted to program numbering as the row headers do.
  QString rowDescription(int row) const override { return Grid()->Text(0, row + 1); }
  int columnCount() const override { return Grid()->columnCount(); }
  int rowCount() const override { return Grid()->rowCount(); }
  // The grids select single cells only, never whole rows or columns.
  int selectedColumnCount() const override { return 0; }
  int selectedRowCount() const override { return 0; }
  QList<int> selectedColumns() const override { return {}; }
  QList<int> selectedRows() const override { return {}; }
  bool isColumnSelected(int) const override { return false; }
  bool isRowSelected(int) const override { return false; }
  bool selectRow(int) override { return false; }
  bool selectColumn(int) override { return false; }
  bool unselectRow(int) override { return false; }
  bool unselectColumn(int) override { return false; }
  // Interfaces are keyed by place and check the grid's size themselves, so a
  // change of rows or columns leaves nothing stale to drop.
  void modelChange(QAccessibleTableModelChangeEvent*) override {}

 private:
  // Adding 1 turns -1 into 0 so both halves pack unsigned, row high and column low: (-1, 2)
  // becomes 3 and (0, -1) becomes 1 << 32.
  static quint64 Key(Place place) {
    return (static_cast<quint64>(static_cast<quint32>(place.row + 1)) << 32) |
           static_cast<quint32>(place.col + 1);
  }
  QModelIndexList SelectedIndexes() const {
    // A grid without a selection model reports no selected cells.
    return Grid()->selectionModel() ? Grid()->selectionModel()->selectedIndexes()
                                    : QModelIndexList();
  }

  // Place key to cache id of each leaf created so far.
  mutable QHash<quint64, QAccessible::Id> made_;
};

GridTable* TableOf(TStringGrid* grid) {
  // Null when the grid's interface is not a GridTable, for example before the factory is
  // installed.
  return dynamic_cast<GridTable*>(QAccessible::queryAccessibleInterface(grid));
}

QList<QAccessibleInterface*> GridCell::columnHeaderCells() const {
  GridTable* table = grid_ ? TableOf(grid_) : nullptr;
  // Goes through At so the heading is the same registered interface that child returns.
  QAccessibleInterface* heading = table ? table->At({-1, place_.col}) : nullptr;
  return heading ? QList<QAccessibleInterface*>{heading} : QList<QAccessibleInterface*>{};
}

QList<QAccessibleInterface*> GridCell::rowHeaderCells() const {
  GridTable* table = grid_ ? TableOf(grid_) : nullptr;
  // The row header sits at column -1 of the cell's own row.
  QAccessibleInterface* header = table ? table->At({place_.row, -1}) : nullptr;
  return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>{};
}

QAccessibleInterface* GridFactory(const QString&, QObject* object) {
  auto* grid = qobject_cast<TStringGrid*>(object);
  // Null for other objects leaves them to Qt's other factories and defaults.
  return grid ? new GridTable(grid) : nullptr;
}

}  // namespace

void InstallGridAccessible() {
  // The function-local static is initialised once, so repeated calls never install the factory
  // twice.
  static const bool installed = [] {
    QAccessible::installFactory(GridFactory);
    return true;
  }();
  (void)installed;
}

QList<QAccessibleInterface*> CellInterfacesAskedFor(TStringGrid& grid, int col, int row) {
  QList<QAccessibleInterface*> asked;
  GridTable* table = TableOf(&grid);
  if (table == nullptr) return asked;
  // Program row n is place row n - 1.
  if (QAccessibleInterface* cell = table->MadeAt({row - 1, col})) asked.append(cell);
  // A caption is also its row's header.
  if (col == 0)
    if (QAccessibleInterface* header = table->MadeAt({row - 1, -1})) asked.append(header);
  return asked;
}

void NotifyCellTextChanged(TStringGrid& grid, int col, int row) {
  for (QAccessibleInterface* iface : CellInterfacesAskedFor(grid, col, row)) {
    // Each asked-for interface gets its own name change event.
    QAccessibleEvent event(iface, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&event);
  }
}

}  // namespace qdm::ui
