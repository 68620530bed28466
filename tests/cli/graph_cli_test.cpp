// qdm-cli gph end to end on curve files the program's own code wrote: the
// printed summary, the CSV of every point, and damaged files refused with
// exit code 1 and no CSV written.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli_runner.h"
#include "graph/curve_file.h"
#include "graph/graph_stream.h"

namespace qdm {
namespace {

// Builds two charts for one curve file. The first has named axes, a five-point curve and an empty
// curve. The second has one curve holding a single point, with an X offset of 100. The colours are
// written one way and printed another: 0x563412 prints as #123456. By the same rule, the 0x0000FF
// given to points 4 and 5 appears as #FF0000 in the CSV.
struct GphCli : ::testing::Test {
  GphCli() {
    engine.GraphTitle = "Двигатель";
    engine.XAxis.SetTitle("Время, сек");
    engine.XAxis.SetRange(0, 20);
    engine.YAxis.SetRange(-1, 99.5);
    const int rpm = engine.AddCurve("Обороты", 0x00FF00);
    // Point i sits at x = i*0.2 and y = 10*i. For i = 3 the double product is 0.6000000000000001,
    // and the CSV prints it in full.
    for (int i = 1; i <= 5; ++i) engine.AddPoint(rpm, i * 0.2, 10 * i, i > 3 ? 0x0000FF : 0x00FF00);
    engine.AddCurve("Пустая", 0xFFFFFF);
    const int t = spare.AddCurve("T", 0x563412);
    spare.Curve(t)->xOffset = 100;
    spare.AddPoint(t, 101.5, 7, 0x563412);
  }
  // Each call encodes both models afresh with the program's own writer, so a test can take a fresh
  // copy and cut or change it.
  std::string Bytes() const { return graph::WriteCurveFile({&engine, &spare}); }
  test::CliResult Gph(const std::vector<std::string>& args) {
    std::vector<std::string> full = {"gph"};
    full.insert(full.end(), args.begin(), args.end());
    return test::RunCli(dir.Path(), nullptr, 0, full);
  }

  test::TempDir dir;
  graph::TXYGraphModel engine, spare;
};

TEST_F(GphCli, PrintsEveryChartWithItsCurves) {
  const std::string file = dir.Write("charts.gph", Bytes());
  const auto r = Gph({file});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "График 1: Двигатель\n"
            "  X: 0 .. 20 (Время, сек)\n"
            "  Y: -1 .. 99.5 (Y-Axis-Title)\n"
            "  Кривая \"Обороты\": цвет #00FF00, точек 5, X от 0.2 до 1\n"
            "  Кривая \"Пустая\": цвет #FFFFFF, точек 0\n"
            "График 2: Graph-Title\n"
            "  X: 0 .. 10 (X-Axis-Title)\n"
            "  Y: 0 .. 10 (Y-Axis-Title)\n"
            "  Кривая \"T\": цвет #123456, точек 1, X от 101.5 до 101.5\n");
}

TEST_F(GphCli, CsvHoldsEveryPointOfEveryChart) {
  const std::string file = dir.Write("charts.gph", Bytes());
  const auto r = Gph({file, "--csv", dir / "points.csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The CSV has one row per point, in chart then curve order. The empty curve "Пустая" gives no
  // row, though the summary still lists it.
  EXPECT_EQ(dir.Read("points.csv"),
            "chart,curve,x,y,color\n"
            "1,Обороты,0.2,10,#00FF00\n"
            "1,Обороты,0.4,20,#00FF00\n"
            "1,Обороты,0.6000000000000001,30,#00FF00\n"
            "1,Обороты,0.8,40,#FF0000\n"
            "1,Обороты,1,50,#FF0000\n"
            "2,T,101.5,7,#123456\n");
}

TEST_F(GphCli, DamagedFilesFailWithoutWritingTheCsv) {
  std::string unreadableCurve = Bytes();
  // The first four bytes hold the chart count, as the "absurd count" case shows: \xff\xff\xff\x7f
  // reads back as 2147483647. The fixed part of the first chart follows, so this offset lands on
  // the first curve's data.
  unreadableCurve[4 + graph::kGraphFixedBytes] = 77;  // a name length past its field
  const struct {
    const char* what;
    std::string bytes;
    const char* message;
  } cases[] = {
      {"truncated", Bytes().substr(0, Bytes().size() - 10), "Файл графиков повреждён: график 2"},
      {"absurd count", std::string("\xff\xff\xff\x7f", 4) + Bytes().substr(4),
       "неверное число графиков (2147483647)"},
      {"empty", "", "нет числа графиков"},
      {"unreadable curve", unreadableCurve, "Error reading stream!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string file = dir.Write("bad.gph", c.bytes);
    const std::string csv = dir / "out.csv";
    // Removed before each run so that the check below sees only what this run left.
    std::filesystem::remove(csv);
    const auto r = Gph({file, "--csv", csv});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(csv));
    // Nothing beside the file either: no temporary left behind.
    size_t files = 0;
    // Only bad.gph is written in this test, so a second entry would be a leftover CSV or temporary
    // file.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 1u);
  }
}

TEST_F(GphCli, AMissingFileOrArgumentIsAClearFailure) {
  auto r = Gph({dir / "none.gph"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("none.gph"), std::string::npos) << r.err;
  // "gph" with no file at all.
  r = Gph({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("Укажите файл графиков"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace qdm
