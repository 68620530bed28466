// The meters grid `MetGrid`: one row per chosen live parameter, its caption in
// column 0 and its value text in column 1. The polling cycle writes the values
// through IGridCells::SetCellText, which repaints a cell only when its
// text changed.
#pragma once

#include "ui/widgets/string_grid.h"

namespace qdm {
class ParamList;
}

namespace qdm::ui {

inline constexpr const char* kMeterHeading = "Индикатор";
inline constexpr const char* kValueHeading = "Значение";

class TMeterGrid : public TStringGrid {
  Q_OBJECT

 public:
  explicit TMeterGrid(QWidget* parent = nullptr);

  // Rebuilds the rows from the display entries that point at this grid, in
  // collection order, and gives each entry its row. Values come with the next
  // polling tick.
  void BuildMeterGrid(ParamList& params);
  // Back to one empty data row.
  void ClearMeters();
  // Column widths for the current client width (`MetersTabResize`).
  void MetersTabResize() { ApplyColumnWidths(); }
};

}  // namespace qdm::ui
