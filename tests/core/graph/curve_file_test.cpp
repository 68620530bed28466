// Curve files (chart count + chart streams) and the CSV export.
#include "graph/curve_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "graph/graph_stream.h"

namespace qdm::graph {
namespace {

// Two charts that cover the CSV cases: a curve name with a comma and quotes, colours whose bytes
// change order when exported, and a second chart with a Y offset of 10, so its point is stored as
// y 80 and exported as 90.
struct TwoCharts : ::testing::Test {
  TwoCharts() {
    first.GraphTitle = "Обороты";
    const int a = first.AddCurve("RPM", 0x00FF00);
    first.AddPoint(a, 0.2, 800, 0x00FF00);
    first.AddPoint(a, 0.4, 1250.5, 0x0000FF);
    const int b = first.AddCurve("a,\"b\"", 0xFF0000);
    first.AddPoint(b, 1, -3, 0xFF8000);
    second.GraphTitle = "Температура";
    const int t = second.AddCurve("T", 0xFFFFFF);
    second.Curve(t)->yOffset = 10;
    second.AddPoint(t, 5, 90, 0x102030);
  }
  // Writes both charts in fixture order, so chart 1 is first and chart 2 is second in the file.
  std::string Bytes() const { return WriteCurveFile({&first, &second}); }
  TXYGraphModel first, second;
};

TEST_F(TwoCharts, WrittenFileReadsBackChartByChart) {
  const std::string bytes = Bytes();
  int32_t count;
  // The file starts with the chart count as a 4-byte integer in host byte order, ahead of the
  // chart streams.
  std::memcpy(&count, bytes.data(), 4);
  EXPECT_EQ(count, 2);
  const TCurveFile file = ReadCurveFile(bytes);
  ASSERT_TRUE(file.ok) << file.error;
  EXPECT_TRUE(file.messages.empty());
  ASSERT_EQ(file.charts.size(), 2u);
  EXPECT_EQ(file.charts[0]->GraphTitle, "Обороты");
  EXPECT_EQ(file.charts[0]->CurveCount(), 2);
  EXPECT_EQ(file.charts[0]->Curve(0)->points, first.Curve(0)->points);
  EXPECT_EQ(file.charts[1]->GraphTitle, "Температура");
  EXPECT_EQ(file.charts[1]->Curve(0)->yOffset, 10);
}

TEST(CurveFile, NoChartsIsAnEmptyFile) {
  const TCurveFile file = ReadCurveFile(WriteCurveFile({}));
  ASSERT_TRUE(file.ok);
  EXPECT_TRUE(file.charts.empty());
}

// Every damaged file must come back with ok false and no charts at all, even when the first chart
// is intact. The error must hold the file-level prefix and the chart stream's own message, which
// is prefixed with the 1-based chart number. On a little-endian host the bytes 00 00 00 10 read as
// 268435456, far more charts than the bytes can hold. Byte 4 is the first chart's title length,
// and 40 runs past that field.
TEST_F(TwoCharts, DamagedFilesAreRefusedWhole) {
  const std::string good = Bytes();
  struct Case {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"empty", "", "нет числа графиков"},
      {"count cut", good.substr(0, 3), "нет числа графиков"},
      {"negative count", std::string("\xFF\xFF\xFF\xFF", 4) + good.substr(4),
       "неверное число графиков (-1)"},
      {"count past the bytes", std::string("\x00\x00\x00\x10", 4) + good.substr(4),
       "неверное число графиков (268435456)"},
      {"second chart cut", good.substr(0, good.size() - 5), "график 2: Поток графика повреждён"},
      {"first chart damaged", good.substr(0, 4) + std::string(1, 40) + good.substr(5),
       "график 1: Поток графика повреждён: длина заголовка"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TCurveFile file = ReadCurveFile(c.bytes);
    EXPECT_FALSE(file.ok);
    EXPECT_TRUE(file.charts.empty());
    EXPECT_NE(file.error.find("Файл графиков повреждён"), std::string::npos) << file.error;
    EXPECT_NE(file.error.find(c.message), std::string::npos) << file.error;
  }
}

// Offset 4 skips the chart count and kGraphFixedBytes skips the first chart's fixed part, which
// lands on its first curve's name length. The value 50 runs past that field, so only that curve is
// dropped, with one kErrorReadingStream message, and the file still loads.
TEST_F(TwoCharts, AnUnreadableCurveIsReportedAndTheRestLoads) {
  std::string bytes = Bytes();
  bytes[4 + kGraphFixedBytes] = 50;  // first curve's name length
  const TCurveFile file = ReadCurveFile(bytes);
  ASSERT_TRUE(file.ok) << file.error;
  EXPECT_EQ(file.messages, std::vector<std::string>{kErrorReadingStream});
  ASSERT_EQ(file.charts.size(), 2u);
  EXPECT_EQ(file.charts[0]->CurveCount(), 1);
  EXPECT_EQ(file.charts[1]->CurveCount(), 1);
}

// ColorHex prints the lowest byte first, so a stored 0x563412 shows as #123456.
TEST(CurveFileCsv, ColoursAreRedGreenBlue) {
  EXPECT_EQ(ColorHex(0x0000FF), "#FF0000");
  EXPECT_EQ(ColorHex(0x00FF00), "#00FF00");
  EXPECT_EQ(ColorHex(0x563412), "#123456");
}

// Numbers are printed without trailing zeros. A name that holds a comma or a quote is wrapped in
// quotes, and each quote inside it is doubled.
TEST_F(TwoCharts, ChartCsvHasEveryPointWithItsColour) {
  EXPECT_EQ(ChartCsv(first),
            "curve,x,y,color\n"
            "RPM,0.2,800,#00FF00\n"
            "RPM,0.4,1250.5,#FF0000\n"
            "\"a,\"\"b\"\"\",1,-3,#0080FF\n");
}

// The chart column counts from 1, and offsets are added back: the T point, stored as y 80 with
// yOffset 10, comes out as 90.
TEST_F(TwoCharts, ChartsCsvNumbersTheChartsAndAddsOffsets) {
  EXPECT_EQ(ChartsCsv({&first, &second}),
            "chart,curve,x,y,color\n"
            "1,RPM,0.2,800,#00FF00\n"
            "1,RPM,0.4,1250.5,#FF0000\n"
            "1,\"a,\"\"b\"\"\",1,-3,#0080FF\n"
            "2,T,5,90,#302010\n");
}

}  // namespace
}  // namespace qdm::graph
