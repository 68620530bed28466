// Curve files (*.gph): any bytes as a file. A file is either refused whole or
// read; what was read, written again, reads back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "graph/curve_file.h"

namespace {

std::string Written(const qdm::graph::TCurveFile& file) {
  std::vector<const qdm::graph::TXYGraphModel*> charts;
  for (const auto& chart : file.charts) charts.push_back(chart.get());
  return qdm::graph::WriteCurveFile(charts);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdm::graph;
  const TCurveFile first = ReadCurveFile(qdm::fuzz::AsText(data, size));
  if (!first.ok) {
    qdm::fuzz::Require(first.charts.empty(), "a refused file left charts behind");
    qdm::fuzz::Require(!first.error.empty(), "a refused file gave no reason");
    return 0;
  }
  const std::string bytes = Written(first);
  const TCurveFile second = ReadCurveFile(bytes);
  qdm::fuzz::Require(second.ok, "a file the program wrote is refused");
  qdm::fuzz::Require(second.charts.size() == first.charts.size(),
                     "a file the program wrote reads back with another chart count");
  qdm::fuzz::Require(Written(second) == bytes, "a file the program wrote reads back changed");
  return 0;
}
