// Statistics text files: any bytes as a file, decoded as the program does
// (UTF-8 when valid, else Windows-1251). The table read, written as a file
// and read again, writes the same text: headings, cells and run marks survive
// (a table without rows gains the empty row the grid shows).
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "fuzz_support.h"
#include "monitor/statistics_file.h"
#include "monitor/statistics_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace qdm;
  const std::string bytes(fuzz::AsText(data, size));
  StatisticsLog first;
  ReadStatisticsText(StatisticsTextOfFile(bytes), first);
  const std::string text = StatisticsFileText(first);
  StatisticsLog second;
  ReadStatisticsText(text, second);
  // A table without rows is written as the grid shows it: with its empty row.
  // (In a table of one column an empty cell makes a blank line, which reads as
  // a run mark: the row count is promised from two columns on.)
  fuzz::Require(first.ColumnCount() < 2 ||
                    second.RowCount() == std::max<size_t>(first.RowCount(), 1),
                "a written file reads back with other rows");
  fuzz::Require(StatisticsFileText(second) == text, "a written file reads back changed");
  return 0;
}
