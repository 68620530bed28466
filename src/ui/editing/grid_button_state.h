// The button cells of the settings grids, as plain logic without a screen.
//
// Each settings or diagnostics grid row ends in a button cell of kind '1'
// (step: upper half up, lower half down), '2' (open the list of labels) or
// '3' (open the array editor). One TGridButtonState per main window remembers
// the one pressed button program-wide and runs the step auto-repeat: a step at
// once when pressed, again after 500 ms, then every 100 ms while held. The
// grids (IGridButtonHost) redraw and step; the repeat timer (IRepeatTimer) is
// the threaded timer in the program and a hand-driven fake in tests.
#pragma once

#include <QPoint>
#include <QRect>
#include <cstdint>
#include <exception>

namespace qdm {
class TParamItem;
}

namespace qdm::ui {

inline constexpr unsigned kFirstRepeatMs = 500;
inline constexpr unsigned kNextRepeatMs = 100;
inline constexpr int kButtonColumnWidth = 21;

// The kind of a row's button cell: settings pages '3' for arrays, '2' for
// labelled values, else '1'; diagnostics pages never get '3'.
char ButtonKind(const TParamItem& item, uint8_t pageKind);

// The lower half is hit at or below the vertical middle of the cell.
bool IsLowerHalf(const QRect& cell, int y);
// Inside the cell shrunk by one pixel on each side.
bool InsideButton(const QRect& cell, const QPoint& p);

class IRepeatTimer {
 public:
  virtual ~IRepeatTimer() = default;
  virtual void Start(unsigned ms) = 0;  // (re)starts the wait
  virtual void Stop() = 0;
};

// A grid whose button cells the state presses.
class IGridButtonHost {
 public:
  virtual ~IGridButtonHost() = default;
  virtual void RedrawButton(int row) = 0;
  // The step action of a kind '1' row; raises the write path's errors.
  virtual void ButtonStep(int row, bool down) = 0;
  // Shows an error of a step (the button is already released).
  virtual void ReportError(std::exception_ptr error) = 0;
};

class TGridButtonState {
 public:
  explicit TGridButtonState(IRepeatTimer& timer) : timer_(timer) {}
  TGridButtonState(const TGridButtonState&) = delete;
  TGridButtonState& operator=(const TGridButtonState&) = delete;

  IGridButtonHost* Grid() const { return grid_; }
  int Row() const { return row_; }
  bool Lower() const { return lower_; }
  char Kind() const { return kind_; }
  bool IsPressed(const IGridButtonHost* grid, int row) const {
    return grid_ != nullptr && grid_ == grid && row_ == row;
  }

  // Mouse down on the button of `row` (kind '1' to '3'). Pressing the same
  // half of the same button again does nothing; otherwise the previous button
  // is released, this one drawn sunken and, for kind '1', stepped at once with
  // the repeat armed for 500 ms.
  void Press(IGridButtonHost& grid, int row, bool lower, char kind);
  // Draws the button raised again, forgets it and stops the repeat.
  void Release();
  // Releases the button when it belongs to `grid` (the grid is going away).
  void Forget(const IGridButtonHost& grid);
  // The repeat timer's tick.
  void RepeatTick();

 private:
  bool Step();  // false when the step failed (the button is released then)

  IRepeatTimer& timer_;
  IGridButtonHost* grid_ = nullptr;
  int row_ = -1;
  bool lower_ = false;
  char kind_ = 0;
};

}  // namespace qdm::ui
