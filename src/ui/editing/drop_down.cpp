/*
 * Places and runs a single pop-up list of a grid row's labels. The pure functions DropDownSize and
 * DropDownRect compute the window's size and position, and TDropDownList fills TPickListBox, opens
 * it next to the value cell and ends in Close. TPickListBox forwards mouse releases and keys to
 * its owner. Every ending goes through Close: choosing, cancelling and the pop-up being hidden
 * from outside through hideEvent. Close hands the choice to the grid with CommitText.
 */
#include "ui/editing/drop_down.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

#include "description/param_item.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/settings_grid.h"
#include "util/text.h"

namespace qdm::ui {

QSize DropDownSize(int valueColumnWidth, int widestLabel, int itemHeight) {
  // For example, a value column of 100, a widest label of 120 and an item height of 20 give 150 x
  // 164.
  return QSize(std::max(valueColumnWidth, widestLabel) + 30, kDropDownRows * itemHeight + 4);
}

QRect DropDownRect(const QRect& cell, const QSize& size, int itemHeight, const QRect& workArea) {
  const int cellRight = cell.x() + cell.width();
  const int cellBottom = cell.y() + cell.height();
  const int workBottom = workArea.y() + workArea.height();
  const int workRight = workArea.x() + workArea.width();
  int x = cellRight - size.width();
  int y = cellBottom;
  // For example, with a cell bottom of 1060 in a work area 1080 high and an item height of 20,
  // only 20 pixels are left below, so the list opens above the cell; otherwise it opens below,
  // right-aligned to the cell.
  if (workBottom - y < 2 * itemHeight) y = cell.y() - size.height();
  x = std::max(workArea.x(), std::min(x, workRight - size.width()));
  y = std::max(workArea.y(), std::min(y, workBottom - size.height()));
  return QRect(QPoint(x, y), size);
}

// For example, "a;;b;" gives the two items a and b.
QStringList LabelItems(const std::string& labels) {
  QStringList items;
  for (const std::string& label : Split(labels, ';'))
    if (!label.empty()) items << QString::fromStdString(label);
  return items;
}

// --- TPickListBox --------------------------------------------------------------------

TPickListBox::TPickListBox(TDropDownList* owner) : QListWidget(owner), owner_(owner) {
  setObjectName("PickListBox");
  setFrameShape(QFrame::NoFrame);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setUniformItemSizes(true);
}

void TPickListBox::mouseReleaseEvent(QMouseEvent* event) {
  QListWidget::mouseReleaseEvent(event);
  // The base handler runs first, so the item under the release is already current and selected
  // when ListMouseUp checks it.
  if (event->button() == Qt::LeftButton) owner_->ListMouseUp(event->position().toPoint());
}

void TPickListBox::keyPressEvent(QKeyEvent* event) {
  if (owner_->ListKeyDown(event->key(), event->modifiers())) return;
  QListWidget::keyPressEvent(event);
}

// --- TDropDownList -----------------------------------------------------------------------

TDropDownList::TDropDownList() : QFrame(nullptr, Qt::Popup | Qt::FramelessWindowHint) {
  setObjectName("DropDownList");
  // A click outside closes the list; it must not reach the grid as well, or
  // the button that closes the list would open it again.
  setAttribute(Qt::WA_NoMouseReplay);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  list_ = new TPickListBox(this);
  layout->addWidget(list_);
  QPalette pal = list_->palette();
  pal.setColor(QPalette::Base, Qt::white);
  list_->setPalette(pal);
  setFrameShape(QFrame::Box);
  setLineWidth(1);
}

void TDropDownList::Toggle(TSettingGrid& grid, int row) {
  if (IsOpen()) {
    Close(false);
    return;
  }
  Open(grid, row);
}

void TDropDownList::Open(TSettingGrid& grid, int row) {
  TParamItem* item = grid.RowItem(row);
  if (item == nullptr) return;
  grid_ = &grid;
  row_ = row;
  list_->clear();
  list_->setFont(grid.font());
  const QStringList labels = LabelItems(item->Labels);
  list_->addItems(labels);
  // The item whose text matches the cell exactly is preselected. Without a match nothing is
  // selected, and Enter then closes without changing the value.
  const QString shown = grid.Text(1, row);
  QList<QListWidgetItem*> same = list_->findItems(shown, Qt::MatchExactly);
  if (!same.isEmpty()) {
    list_->setCurrentItem(same.first());
  } else {
    list_->setCurrentRow(-1);
    list_->clearSelection();
  }

  const QFontMetrics metrics(grid.font());
  int widest = 0;
  for (const QString& label : labels) widest = std::max(widest, metrics.horizontalAdvance(label));
  // The item height is never less than the font height.
  const int itemHeight = std::max(list_->sizeHintForRow(0), metrics.height());
  const QSize size = DropDownSize(grid.columnWidth(1), widest, itemHeight);
  const QRect local = grid.CellRect(1, row);
  const QRect cell(grid.viewport()->mapToGlobal(local.topLeft()), local.size());
  QScreen* screen = grid.screen() ? grid.screen() : QGuiApplication::primaryScreen();
  // Without any screen, a work area 65536 pixels square keeps the clamping in DropDownRect
  // harmless.
  const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
  setGeometry(DropDownRect(cell, size, itemHeight, work));
  show();
  raise();
  activateWindow();
  list_->setFocus(Qt::PopupFocusReason);
}

void TDropDownList::ListMouseUp(const QPoint& pos) {
  // A release outside the list cancels; a release on an item chooses only if that item is current
  // and selected.
  if (!list_->rect().contains(pos)) {
    Cancel();
    return;
  }
  QListWidgetItem* under = list_->itemAt(pos);
  if (under != nullptr && under == list_->currentItem() && under->isSelected()) Choose();
}

bool TDropDownList::ListKeyDown(int key, Qt::KeyboardModifiers modifiers) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) {
    Choose();
    return true;
  }
  if (key == Qt::Key_Escape || (key == Qt::Key_Up && (modifiers & Qt::AltModifier))) {
    Cancel();
    return true;
  }
  return false;
}

void TDropDownList::ListExit() { Cancel(); }

void TDropDownList::Choose() { Close(true); }

void TDropDownList::Cancel() { Close(false); }

void TDropDownList::Close(bool choose) {
  // hide() below triggers hideEvent, which would call Close again; closing_ makes that inner call
  // return at once.
  if (closing_) return;
  closing_ = true;
  QString chosen;
  if (choose && list_->currentItem() != nullptr && list_->currentItem()->isSelected())
    chosen = list_->currentItem()->text();
  // Without a current selected item there is nothing to commit, even when choosing.
  const bool haveChoice = choose && !chosen.isNull();
  hide();
  TSettingGrid* grid = grid_;
  if (grid != nullptr) {
    // The grid's pressed button is released only if it belongs to this grid. grid_ is a QPointer,
    // so a grid that has been destroyed is skipped entirely.
    if (grid->Shared().Buttons().Grid() == grid) grid->Shared().Buttons().Release();
    grid->setFocus(Qt::PopupFocusReason);
    // The focus returns to the grid before the value is committed.
    if (haveChoice) grid->CommitText(row_, chosen);
  }
  closing_ = false;
}

void TDropDownList::hideEvent(QHideEvent* event) {
  QFrame::hideEvent(event);
  // Hidden by the pop-up machinery (a click outside, the focus gone): that is
  // a cancel.
  if (!closing_) ListExit();
}

}  // namespace qdm::ui
