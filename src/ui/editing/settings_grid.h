// The grid of one settings or diagnostics page (`SettingGrid`).
//
// Three columns: the caption (fixed), the value text (the only editable and
// selectable column) and a button cell whose kind '1', '2' or '3' is kept as
// the cell's text and drawn as a button. Row r holds the parameter RowItem(r),
// whose display entry points at this grid with Position r.
//
// Every way the user changes a value ends in Commit/Step of the value entry,
// after which the cell shows the parameter's ValueText again:
//   Enter in the cell editor, moving to another row (refused when the write
//   fails), entering and leaving the grid, choosing a label, a step by button
//   or key. Esc in the editor only puts ValueText back.
// The shared pieces (pressed button, drop-down list, value entry) live in the
// window's TSettingsEditor.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QItemSelectionModel>
#include <vector>

#include "ui/editing/grid_button_state.h"
#include "ui/widgets/string_grid.h"


namespace qdm {
class TParamItem;
}

namespace qdm::ui {

class TSettingsEditor;

inline constexpr const char* kCaptionHeading = "Параметр";
inline constexpr const char* kValueColumnHeading = "Значение";

class TSettingGrid : public TStringGrid, public IGridButtonHost {
  Q_OBJECT

 public:
  // `pageKind` 1: settings page, 2: diagnostics page.
  TSettingGrid(uint8_t pageKind, TSettingsEditor& editor, QWidget* parent = nullptr);
  ~TSettingGrid() override;

  // Appends `item` as the next row (the grid's first, empty row is filled
  // first) with the button `kind`, and gives the item its display entry.
  int AddRow(TParamItem& item, char kind);
  TParamItem* RowItem(int row) const;
  char RowKind(int row) const;
  uint8_t PageKind() const { return pageKind_; }
  TSettingsEditor& Shared() { return shared_; }

  // --- IGridButtonHost ---------------------------------------------------------
  void RedrawButton(int row) override;
  void ButtonStep(int row, bool down) override;
  void ReportError(std::exception_ptr error) override;

  // --- actions -------------------------------------------------------------------
  // The row's action: kind '1' steps (down or up), '2' opens or closes the
  // list of labels, '3' opens the array editor.
  void RowAction(int row, bool down);
  // Commits the value cell of `row` (or the open editor's text); the cell
  // shows ValueText afterwards. False when the write path refused.
  bool CommitRow(int row);
  // Commits `text` for the row (a chosen label); the cell shows ValueText.
  void CommitText(int row, const QString& text);
  // The value cell shows the parameter's ValueText.
  void ResetRow(int row);
  // Selects the value cell of `row`; false when the selection stayed.
  bool SelectValueRow(int row);
  // The cell editor of the value column, while open.
  QLineEdit* CellEditor() const { return cellEditor_; }

  // `SettingGridSelectCell`: may the selection move to (col, row)?
  bool SettingGridSelectCell(int col, int row);
  void SettingGridEnter();
  void SettingGridExit();

  // The cell editor's keys (Enter commits, Esc reverts); true when handled.
  bool EditorKey(QLineEdit* editor, int key);
  void EditorOpened(QLineEdit* editor) { cellEditor_ = editor; }
  void EditorClosed() { cellEditor_ = nullptr; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void FocusChanged(QWidget* old, QWidget* now);
  void ButtonDown(int row, const QPoint& pos);
  void CloseEditorWithoutCommit();
  void Report(std::exception_ptr error);

  uint8_t pageKind_;
  TSettingsEditor& shared_;
  std::vector<TParamItem*> items_;  // row r at r - 1
  bool filled_ = false;             // the first, empty data row is taken
  bool busy_ = false;               // a commit or its message box is under way
  QPointer<QLineEdit> cellEditor_;
};

// Keeps the selection where the grid's rules want it: never on the button
// column or the caption column, and not off a row whose value was refused.
class TSettingSelection : public QItemSelectionModel {
  Q_OBJECT

 public:
  TSettingSelection(QAbstractItemModel* model, TSettingGrid* grid);
  void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override;

 private:
  TSettingGrid* grid_;
};

}  // namespace qdm::ui
