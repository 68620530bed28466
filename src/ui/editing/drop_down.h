// The drop-down list of labels of a settings grid row (button kind '2').
//
// One borderless pop-up window program-wide, created on first use and kept,
// filled by a TPickListBox. Its geometry is a plain function (DropDownRect) so
// the placement rule is tested without a screen. Opening an open list closes
// it; Enter or a mouse release on the selected item chooses; Esc, Alt+Up, a
// release outside or the loss of the focus cancel. Closing always hides the
// window, releases the pressed grid button and gives the focus back to the grid.
#pragma once

#include <QFrame>
#include <QListWidget>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>

#include "ui/editing/settings_grid.h"

namespace qdm::ui {



inline constexpr int kDropDownRows = 8;

// Width: the larger of the value column and the widest label, plus 30; height:
// 8 item heights plus 4.
QSize DropDownSize(int valueColumnWidth, int widestLabel, int itemHeight);
// Right edge at the value cell's right edge, top under the cell; above the cell
// when fewer than two item heights would stay visible below within the work
// area; always kept inside the work area. `cell` and the result are in screen
// coordinates.
QRect DropDownRect(const QRect& cell, const QSize& size, int itemHeight, const QRect& workArea);
// The labels of a parameter: its ";"-list without empty items.
QStringList LabelItems(const std::string& labels);

class TDropDownList;

class TPickListBox : public QListWidget {
  Q_OBJECT

 public:
  explicit TPickListBox(TDropDownList* owner);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  TDropDownList* owner_;
};

class TDropDownList : public QFrame {
  Q_OBJECT

 public:
  TDropDownList();

  // Opens the list for `row` of `grid`, or closes it when it is already open.
  void Toggle(TSettingGrid& grid, int row);
  bool IsOpen() const { return isVisible(); }
  TSettingGrid* Grid() const { return grid_; }
  int Row() const { return row_; }
  TPickListBox* List() const { return list_; }

  // The handlers of the list.
  void ListMouseUp(const QPoint& pos);
  // True when the key was the list's to handle.
  bool ListKeyDown(int key, Qt::KeyboardModifiers modifiers);
  void ListExit();

  void Choose();
  void Cancel();

 protected:
  void hideEvent(QHideEvent* event) override;

 private:
  void Open(TSettingGrid& grid, int row);
  void Close(bool choose);

  TPickListBox* list_;
  QPointer<TSettingGrid> grid_;
  int row_ = 0;
  bool closing_ = false;
};

}  // namespace qdm::ui
