// Curve files (*.gph) and the CSV export of charts, as pure functions on bytes.
//
// A curve file is the number of charts (32-bit signed) followed by each
// chart's stream (graph_stream.h) in order. A chart stream carries no length,
// so the charts are read one after the other; a damaged file is refused as a
// whole, never half read. Curves that cannot be read inside an otherwise sound
// chart are skipped with "Error reading stream!" in `messages`.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "graph/graph_model.h"

namespace qdm::graph {

struct TCurveFile {
  bool ok = false;
  std::string error;                  // the refusal (ok false)
  std::vector<std::string> messages;  // curves skipped inside sound charts
  std::vector<std::unique_ptr<TXYGraphModel>> charts;
};

TCurveFile ReadCurveFile(std::string_view bytes);
std::string WriteCurveFile(const std::vector<const TXYGraphModel*>& charts);

// "#RRGGBB" of a colour with red in the low byte.
std::string ColorHex(uint32_t color);

// One chart: header "curve,x,y,color", then one line per point of every curve
// (values with the curve's offsets). UTF-8, "." as decimal separator, names
// quoted where they need it.
std::string ChartCsv(const TXYGraphModel& chart);
// Several charts: header "chart,curve,x,y,color", charts numbered from 1.
std::string ChartsCsv(const std::vector<const TXYGraphModel*>& charts);

}  // namespace qdm::graph
