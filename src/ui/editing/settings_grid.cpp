/*
 * A three-column grid (caption, value, button) for one settings or diagnostics page, working with
 * the window-wide TSettingsEditor. AddRow fills the rows and registers the grid with each item as
 * its display. Grid rows count from 1 while model rows count from 0, hence the recurring ±1. Only
 * value cells become current: TSettingSelection redirects every move there and has the grid commit
 * the row being left. Keys, mouse presses and held buttons end in steps, the drop-down or the
 * array editor on the shared value entry; each ends with ResetRow, and errors go through Report.
 */
#include "ui/editing/settings_grid.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

#include "description/param_item.h"
#include "ui/editing/drop_down.h"
#include "ui/editing/grid_button_paint.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/value_entry.h"

namespace qdm::ui {

namespace {

// Paints the button column and keeps the grid told about its cell editor.
class TSettingCellDelegate : public TGridCellDelegate {
 public:
  explicit TSettingCellDelegate(TSettingGrid* grid) : TGridCellDelegate(grid), settings_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // Columns 0 and 1 are painted by the base delegate; column 2 holds the button kind as one
    // character of text.
    if (index.column() != 2) {
      TGridCellDelegate::paint(painter, option, index);
      return;
    }
    const QPalette& pal = settings_->palette();
    painter->save();
    // The background is filled first, so a cell without a one-character kind stays blank.
    painter->fillRect(option.rect, pal.color(QPalette::Base));
    const QString kind = index.data().toString();
    if (kind.size() == 1) {
      const int row = index.row() + 1;
      // Sunken only while the shared state holds this grid and this row, so at most one button in
      // the window looks pressed.
      const bool sunken = settings_->Shared().Buttons().IsPressed(settings_, row);
      DrawGridButton(*painter, option.rect, kind[0].toLatin1(), pal.color(QPalette::Base),
                     pal.color(QPalette::Text), sunken);
    }
    painter->restore();
  }

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                        const QModelIndex& index) const override {
    // A plain frameless line edit in the grid's font. Telling the grid about it lets the grid
    // commit or drop the text itself.
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setFont(settings_->font());
    (void)option;
    (void)index;
    settings_->EditorOpened(editor);
    return editor;
  }

  void destroyEditor(QWidget* editor, const QModelIndex& index) const override {
    // The grid is told before the base delegate destroys the editor.
    settings_->EditorClosed();
    TGridCellDelegate::destroyEditor(editor, index);
  }

 protected:
  // Return, Enter and Escape in the cell editor go to EditorKey first; when it handles one, true
  // keeps the key from the base delegate's filter.
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) {
      auto* editor = qobject_cast<QLineEdit*>(object);
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (editor && settings_->EditorKey(editor, key)) return true;
    }
    return TGridCellDelegate::eventFilter(object, event);
  }

 private:
  TSettingGrid* settings_;
};

bool Inside(const QWidget* outer, const QWidget* w) {
  // Null is never inside; otherwise the widget itself or any descendant counts.
  return w != nullptr && (w == outer || outer->isAncestorOf(w));
}

}  // namespace

// --- TSettingSelection ------------------------------------------------------------------

TSettingSelection::TSettingSelection(QAbstractItemModel* model, TSettingGrid* grid)
    : QItemSelectionModel(model, grid), grid_(grid) {}

void TSettingSelection::setCurrentIndex(const QModelIndex& index,
                                        QItemSelectionModel::SelectionFlags command) {
  // An invalid index, which clears the current cell, passes through unchanged.
  if (!index.isValid()) {
    QItemSelectionModel::setCurrentIndex(index, command);
    return;
  }
  // The value column is the only place the selection can be: a move onto the
  // caption or button column of another row lands on that row's value cell.
  const QModelIndex target = index.sibling(index.row(), 1);
  // Landing on the cell that is already current does nothing, so that row is not committed again.
  if (target == currentIndex()) return;
  // Leaving a row commits it; when the commit fails, the current cell stays on the row with the
  // rejected value.
  if (!grid_->SettingGridSelectCell(1, target.row() + 1)) return;
  QItemSelectionModel::setCurrentIndex(target, command);
}

// --- TSettingGrid -----------------------------------------------------------------------

TSettingGrid::TSettingGrid(uint8_t pageKind, TSettingsEditor& shared, QWidget* parent)
    : TStringGrid(3, pageKind == kDiagnostics ? DisplayKind::DiagGrid : DisplayKind::SettingGrid,
                  parent),
      pageKind_(pageKind),
      shared_(shared) {
  setObjectName("SettingGrid");
  SetHeadings({QString::fromUtf8(kCaptionHeading), QString::fromUtf8(kValueColumnHeading), QString()});
  setItemDelegate(new TSettingCellDelegate(this));
  // setSelectionModel does not delete the model it replaces, so the old one is deleted here.
  QItemSelectionModel* old = selectionModel();
  setSelectionModel(new TSettingSelection(model(), this));
  delete old;
  // Editing starts on typing, F2 or a double click, but not when the current cell changes.
  setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::DoubleClicked);
  setMouseTracking(false);
  // Row 1 exists before any AddRow, and the first AddRow fills it.
  EnsureItem(1, 1)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  // Watches focus changes across the whole application to notice the focus entering and leaving
  // this grid and its drop-down.
  connect(qApp, &QApplication::focusChanged, this, &TSettingGrid::FocusChanged);
}

TSettingGrid::~TSettingGrid() {
  // The widget's own teardown moves the focus; by then this is no grid any more.
  disconnect(qApp, &QApplication::focusChanged, this, nullptr);
  // Forget drops a pressed button of this grid without redrawing it. A drop-down that serves this
  // grid is cancelled.
  shared_.Buttons().Forget(*this);
  if (shared_.HasDropDown() && shared_.DropDown().Grid() == this) shared_.DropDown().Cancel();
}

int TSettingGrid::AddRow(TParamItem& item, char kind) {
  int row = 1;
  // The first call fills the existing row 1, and each later call adds a row: with 2 rows, the
  // third call gets row 3.
  if (filled_) {
    row = DataRows() + 1;
    SetDataRows(row);
  }
  filled_ = true;
  SetText(0, row, QString::fromStdString(item.Caption));
  SetText(1, row, QString());
  SetText(2, row, QString(QChar::fromLatin1(kind)));
  EnsureItem(1, row)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
  // items_ holds one entry per row, so RowItem(row) reads items_[row - 1].
  items_.resize(row, nullptr);
  items_[row - 1] = &item;
  item.AddDisplay(this, row);
  // Model row 0, column 1: the value cell of grid row 1.
  if (row == 1) setCurrentCell(0, 1);  // a new grid starts on its first value cell
  return row;
}

TParamItem* TSettingGrid::RowItem(int row) const {
  // Rows outside 1 to the row count, such as 0 or -1 when nothing is current, give null.
  if (row < 1 || row > static_cast<int>(items_.size())) return nullptr;
  return items_[row - 1];
}

char TSettingGrid::RowKind(int row) const {
  const QString kind = Text(2, row);
  // Any text other than a single character gives 0, which RowAction ignores.
  return kind.size() == 1 ? kind[0].toLatin1() : 0;
}

// Only the button cell of that row is repainted.
void TSettingGrid::RedrawButton(int row) { viewport()->update(CellRect(2, row)); }

// Called from the auto-repeat. The row shows the item's value again even when the step fails, and
// the error is rethrown so TGridButtonState can release the button before reporting.
void TSettingGrid::ButtonStep(int row, bool down) {
  TParamItem* item = RowItem(row);
  if (item == nullptr) return;
  try {
    shared_.Entry().Step(*item, down);
  } catch (...) {
    ResetRow(row);
    throw;
  }
  ResetRow(row);
}

void TSettingGrid::ReportError(std::exception_ptr error) { Report(error); }

void TSettingGrid::Report(std::exception_ptr error) {
  // busy_ is held while the error is shown, so FocusChanged ignores the focus going to a message
  // and back. Restoring the earlier value instead of clearing it keeps CommitRow's own busy_
  // setting intact.
  const bool was = busy_;
  busy_ = true;
  shared_.Entry().Report(error);
  busy_ = was;
}

// Reached from the keyboard and from a button release. For '1' the value is shown again before any
// error is reported; for '2' and '3' the down flag plays no part.
void TSettingGrid::RowAction(int row, bool down) {
  TParamItem* item = RowItem(row);
  if (item == nullptr) return;
  switch (RowKind(row)) {
    case '1': {
      std::exception_ptr error;
      try {
        shared_.Entry().Step(*item, down);
      } catch (...) {
        error = std::current_exception();
      }
      ResetRow(row);
      if (error) Report(error);
      break;
    }
    case '2':
      shared_.DropDown().Toggle(*this, row);
      break;
    case '3':
      shared_.Entry().OpenArray(*item);
      ResetRow(row);
      break;
    default:
      break;
  }
}

// Writes the item's ValueText into the value column, which drops any unsaved text in that cell.
void TSettingGrid::ResetRow(int row) {
  if (TParamItem* item = RowItem(row)) SetText(1, row, QString::fromStdString(item->ValueText));
}

void TSettingGrid::CloseEditorWithoutCommit() {
  if (QLineEdit* editor = cellEditor_) {
    // cellEditor_ is cleared first, so a second call does nothing. NoHint closes the editor
    // without writing its text to the model.
    cellEditor_ = nullptr;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

// Takes the text from the open editor when it sits on this row, and otherwise from the cell. A row
// without an item counts as committed. On failure the value is reset and reported, and false lets
// the selection keep the row.
bool TSettingGrid::CommitRow(int row) {
  TParamItem* item = RowItem(row);
  if (item == nullptr) return true;
  QString text = Text(1, row);
  // currentRow() counts from 0 and grid rows count from 1.
  if (cellEditor_ && currentRow() + 1 == row) {
    text = cellEditor_->text();
    CloseEditorWithoutCommit();
  }
  const bool was = busy_;
  busy_ = true;
  std::exception_ptr error;
  try {
    shared_.Entry().Commit(*item, text.toStdString());
  } catch (...) {
    error = std::current_exception();
  }
  ResetRow(row);
  if (error) Report(error);
  busy_ = was;
  return !error;
}

// Puts the text into the value cell and then commits it as if it had been typed.
void TSettingGrid::CommitText(int row, const QString& text) {
  SetText(1, row, text);
  CommitRow(row);
}

// True only if the cursor really arrived, which it does not when committing the row being left
// fails.
bool TSettingGrid::SelectValueRow(int row) {
  if (row < 1 || row > DataRows()) return false;
  setCurrentCell(row - 1, 1);
  return currentRow() + 1 == row && currentColumn() == 1;
}

bool TSettingGrid::SettingGridSelectCell(int col, int row) {
  // The button column is never selectable. Only a move to another row commits; staying on the same
  // row, or having no current row, passes.
  if (col == 2) return false;
  const int current = Row();
  if (current >= 1 && current != row) return CommitRow(current);
  return true;
}

void TSettingGrid::SettingGridEnter() {
  if (Row() >= 1) CommitRow(Row());
}

void TSettingGrid::SettingGridExit() {
  // Leaving releases a button this grid holds pressed. Rows with IsArray set are not committed on
  // leaving.
  if (shared_.Buttons().Grid() == this) shared_.Buttons().Release();
  const int row = Row();
  TParamItem* item = RowItem(row);
  if (item != nullptr && !item->IsArray) CommitRow(row);
}

void TSettingGrid::FocusChanged(QWidget* old, QWidget* now) {
  // A window losing or gaining activation is no move of the focus inside it.
  if (busy_ || old == nullptr || now == nullptr) return;
  auto inside = [this](const QWidget* w) {
    if (Inside(this, w)) return true;
    // The drop-down list serving this grid counts as part of it.
    return shared_.HasDropDown() && shared_.DropDown().Grid() == this &&
           Inside(&shared_.DropDown(), w);
  };
  // For example, focus going from this grid's cell editor to the drop-down that serves it has both
  // ends inside, so nothing happens.
  const bool wasIn = inside(old);
  const bool nowIn = inside(now);
  if (!wasIn && nowIn) SettingGridEnter();
  if (wasIn && !nowIn) SettingGridExit();
}

bool TSettingGrid::EditorKey(QLineEdit* editor, int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape) return false;
  // Only the editor this grid recorded is handled; any other lets the key through.
  if (editor != cellEditor_) return false;
  const int row = Row();
  // Escape drops the typed text and shows the stored value again; Return and Enter commit it.
  if (key == Qt::Key_Escape) {
    CloseEditorWithoutCommit();
    ResetRow(row);
  } else {
    CommitRow(row);
  }
  return true;
}

void TSettingGrid::keyPressEvent(QKeyEvent* event) {
  const int row = Row();
  const char kind = RowKind(row);
  const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
  const int key = event->key();
  // Right or keypad plus steps up and Left or keypad minus steps down; on '2' and '3' rows the
  // same keys open the list or the array editor.
  if (key == Qt::Key_Right || (keypad && key == Qt::Key_Plus)) {
    RowAction(row, false);
    return;
  }
  if (key == Qt::Key_Left || (keypad && key == Qt::Key_Minus)) {
    RowAction(row, true);
    return;
  }
  // Alt+Down opens the list, but only on a row with labels.
  if (key == Qt::Key_Down && (event->modifiers() & Qt::AltModifier) && kind == '2') {
    RowAction(row, false);
    return;
  }
  const QString text = event->text();
  if (kind == '2' && !text.isEmpty()) {
    // A labelled value is chosen, not typed: every key that gives a
    // character (Enter and Backspace too) opens the list, except "?", which
    // is swallowed. F2 still opens the cell editor for typing a label.
    if (text != "?") RowAction(row, false);
    return;
  }
  // Enter on any other row opens the cell editor instead of moving the cursor.
  if ((key == Qt::Key_Return || key == Qt::Key_Enter) && row >= 1) {
    edit(currentIndex());
    return;
  }
  TStringGrid::keyPressEvent(event);
}

void TSettingGrid::ButtonDown(int row, const QPoint& pos) {
  // Focus comes first, so entering the grid and committing happen before the press.
  setFocus(Qt::MouseFocusReason);
  // A failed commit of the row being left stops the cursor, and the press is cancelled with it.
  if (!SelectValueRow(row)) return;
  const QRect cell = CellRect(2, row);
  // For a cell with top 40 and height 19, the middle is (80 + 19) / 2 = 49, so y 49 counts as the
  // lower half.
  shared_.Buttons().Press(*this, row, IsLowerHalf(cell, pos.y()), RowKind(row));
}

void TSettingGrid::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  // Only the left button presses a button cell; any other click in column 2 goes to the base grid.
  if (event->button() == Qt::LeftButton && index.isValid() && index.column() == 2) {
    ButtonDown(index.row() + 1, pos);
    return;
  }
  if (index.isValid() && index.column() == 0) {
    // The caption column is fixed: a click there only focuses the grid.
    setFocus(Qt::MouseFocusReason);
    return;
  }
  TStringGrid::mousePressEvent(event);
}

void TSettingGrid::mouseMoveEvent(QMouseEvent* event) {
  TGridButtonState& buttons = shared_.Buttons();
  // While a button is held, moving inside the shrunken cell presses again: the same half does
  // nothing, and the other half releases and steps the other way. Moving out releases the button.
  if ((event->buttons() & Qt::LeftButton) && buttons.Grid() == this) {
    const QPoint pos = event->position().toPoint();
    const int row = buttons.Row();
    if (InsideButton(CellRect(2, row), pos)) {
      ButtonDown(row, pos);
    } else {
      buttons.Release();
    }
    return;
  }
  TStringGrid::mouseMoveEvent(event);
}

void TSettingGrid::mouseReleaseEvent(QMouseEvent* event) {
  TGridButtonState& buttons = shared_.Buttons();
  if (event->button() == Qt::LeftButton && buttons.Grid() == this) {
    const int row = buttons.Row();
    const char kind = buttons.Kind();
    // Kinds '2' and '3' act when released over their cell; kind '1' already stepped on press. The
    // button is released in every case.
    if (CellRect(2, row).contains(event->position().toPoint())) {
      setFocus(Qt::MouseFocusReason);
      if (SelectValueRow(row) && (kind == '2' || kind == '3')) RowAction(row, false);
    }
    buttons.Release();
    return;
  }
  TStringGrid::mouseReleaseEvent(event);
}

void TSettingGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  const QModelIndex index = indexAt(pos);
  if (event->button() == Qt::LeftButton && index.isValid()) {
    const int row = index.row() + 1;
    if (index.column() == 2) {
      // The second press of a double click on a button is a press like any.
      ButtonDown(row, pos);
      return;
    }
    // A double click on a labelled row opens its list, as keys and its button do.
    if (RowKind(row) == '2') {
      RowAction(row, false);
      return;
    }
  }
  TStringGrid::mouseDoubleClickEvent(event);
}

}  // namespace qdm::ui
