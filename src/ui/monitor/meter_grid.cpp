/*
 * Fills the meters grid from the parameter list: each display entry aimed at this grid gets the
 * next data row, with its parameter's caption in column 0 and that row number as its Position.
 */
#include "ui/monitor/meter_grid.h"

#include "description/param_list.h"

namespace qdm::ui {

TMeterGrid::TMeterGrid(QWidget* parent) : TStringGrid(2, DisplayKind::MeterGrid, parent) {
  setObjectName("MetGrid");
  SetHeadings({QString::fromUtf8(kMeterHeading), QString::fromUtf8(kValueHeading)});
}

void TMeterGrid::ClearMeters() {
  setUpdatesEnabled(false);
  setRowCount(1);
  SetText(0, 1, QString());
  SetText(1, 1, QString());
  setUpdatesEnabled(true);
}

void TMeterGrid::BuildMeterGrid(ParamList& params) {
  setUpdatesEnabled(false);
  // Shrinks to one data row and blanks it; rows grow only as entries are found, so with none that
  // single empty row remains.
  setRowCount(1);
  SetText(0, 1, QString());
  SetText(1, 1, QString());
  int row = 0;
  for (auto& owned : params) {
    TParamItem& item = *owned;
    for (auto& display : item.Displays) {
      if (display->Control != this) continue;
      ++row;
      if (row > DataRows()) SetDataRows(row);
      SetText(0, row, QString::fromStdString(item.Caption));
      display->Position = row;
    }
  }
  // The value cell of the first row is current, as in any new grid.
  setCurrentCell(0, 1);
  setUpdatesEnabled(true);
}

}  // namespace qdm::ui
