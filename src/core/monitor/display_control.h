// What a parameter's display entry points at: a grid, the gauge strip, a graph
// or the statistics grid. The core only needs to know the kind and to hand over
// values; the GUI's widgets (and the command-line tool's recorders) implement it.
#pragma once

#include <string>

namespace qdm {

class TParamItem;
struct TParamDispItem;

enum class DisplayKind { SettingGrid, MeterGrid, DiagGrid, GaugeBox, Graph, StatGrid, Other };

class IDisplayControl {
 public:
  virtual ~IDisplayControl() = default;
  virtual DisplayKind Kind() const = 0;
  virtual std::string Name() const { return {}; }
  // Grids: write `text` into column 1 of row `row` (only when it changed).
  virtual void SetCellText(int row, const std::string& text) { (void)row; (void)text; }
};

}  // namespace qdm
