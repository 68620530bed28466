// The string grids as assistive technology sees them: a table of the grid's
// cells.
//
// Design: GridTable (the accessibility interface of every TStringGrid, made by
// a factory installed with QAccessible::installFactory) lays out its children
// as Qt's own item-view table does, so the focus events the view sends itself
// point at the right child: child 0 is the corner, then one heading per column
// (the grid's heading row), then per data row its row header followed by its
// cells. A row's header reads the row's caption (column 0), so a screen reader
// moving along the value column says "caption, value". Cell and header
// interfaces are made when first asked for and kept by the table (ids in
// Qt's accessibility cache) until the grid goes.
//
// Updates: the item view already reports changed cells to an active client as
// a table model change; the grid adds a name change of the cell itself
// through NotifyCellTextChanged, only while a client is active
// (QAccessible::isActive()) so the meters grid pays nothing otherwise.
#pragma once

#include <QList>

class QAccessibleInterface;

namespace qdm::ui {

class TStringGrid;

// Registers the factory; a second call does nothing.
void InstallGridAccessible();

// Tells a listening client that cell (col, row), program numbering, shows a
// new text: a name change of each of CellInterfacesAskedFor.
void NotifyCellTextChanged(TStringGrid& grid, int col, int row);
// The interfaces showing cell (col, row) that a client has asked for: the
// cell, and for a caption also its row's header; none for a cell nobody has
// asked about.
QList<QAccessibleInterface*> CellInterfacesAskedFor(TStringGrid& grid, int col, int row);

}  // namespace qdm::ui
