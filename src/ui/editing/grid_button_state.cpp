#include "ui/editing/grid_button_state.h"

#include "description/param_item.h"

namespace qdm::ui {

char ButtonKind(const TParamItem& item, uint8_t pageKind) {
  if (pageKind == kSettings && item.IsArray) return '3';
  return item.Labels.empty() ? '1' : '2';
}

bool IsLowerHalf(const QRect& cell, int y) {
  // The middle as the grid's own integer arithmetic has it: (top + bottom) / 2
  // with an exclusive bottom edge.
  const int middle = (cell.top() + cell.top() + cell.height()) / 2;
  return y >= middle;
}

bool InsideButton(const QRect& cell, const QPoint& p) {
  return cell.adjusted(1, 1, -1, -1).contains(p);
}

void TGridButtonState::Press(IGridButtonHost& grid, int row, bool lower, char kind) {
  if (kind < '1' || kind > '3') return;
  if (IsPressed(&grid, row) && lower_ == lower) return;
  Release();
  grid_ = &grid;
  row_ = row;
  lower_ = lower;
  kind_ = kind;
  grid.RedrawButton(row);
  if (kind == '1') {
    timer_.Start(kFirstRepeatMs);
    (void)Step();
  }
}

void TGridButtonState::Release() {
  timer_.Stop();
  if (grid_ == nullptr) return;
  IGridButtonHost* grid = grid_;
  const int row = row_;
  grid_ = nullptr;
  row_ = -1;
  lower_ = false;
  kind_ = 0;
  grid->RedrawButton(row);
}

void TGridButtonState::Forget(const IGridButtonHost& grid) {
  if (grid_ != &grid) return;
  timer_.Stop();
  grid_ = nullptr;
  row_ = -1;
  lower_ = false;
  kind_ = 0;
}

void TGridButtonState::RepeatTick() {
  timer_.Stop();
  if (grid_ == nullptr) return;
  if (!Step()) return;
  timer_.Start(kNextRepeatMs);
}

bool TGridButtonState::Step() {
  IGridButtonHost* grid = grid_;
  try {
    grid->ButtonStep(row_, lower_);
  } catch (...) {
    // The button goes up before the message shows, so a modal message box
    // never sits over a button that keeps repeating.
    std::exception_ptr error = std::current_exception();
    Release();
    grid->ReportError(error);
    return false;
  }
  return grid_ != nullptr;
}

}  // namespace qdm::ui
