// The binary stream: a round trip into an empty graph, the fields at their
// byte offsets, damaged streams refused with their message and without harm,
// and an unreadable curve skipped while the load goes on.
#include "graph/graph_stream.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

#include "graph/graph_geometry.h"
#include "util/cp1251.h"

namespace qdm::graph {
namespace {

// Reads a T from the given byte offset in host byte order, which is how these tests read the
// stream's numbers.
template <typename T>
T At(const std::string& s, size_t offset) {
  T v;
  std::memcpy(&v, s.data() + offset, sizeof(T));
  return v;
}

// Overwrites sizeof(T) bytes at the offset, planting a bad value in a saved stream.
template <typename T>
void Poke(std::string& s, size_t offset, T v) {
  std::memcpy(s.data() + offset, &v, sizeof(T));
}

// Reads a short text field: one length byte, then that many bytes of CP1251 text, converted back
// to UTF-8 for comparison.
std::string ShortAt(const std::string& s, size_t offset) {
  return Cp1251ToUtf8(s.substr(offset + 1, static_cast<uint8_t>(s[offset])));
}

// Every part of the graph away from its default.
void Fill(TXYGraphModel& g) {
  // The first two positions are taken off the width to give the X axis length: 640 − 45 − 12 =
  // 583.
  g.Positions = {45, 12, 20, 25, 2, 7, 40, 5};
  g.SetSize(640, 400);
  g.GraphTitle = "Обороты двигателя";
  g.MaxZoom = 8;
  g.XAxis.SetTitle("Время, сек");
  g.XAxis.SetRange(-5, 35);
  g.XAxis.SetMainTicks(4);
  g.XAxis.SetSubTicks(2);
  g.XAxis.SetMainTickLen(7);
  g.XAxis.SetSubTickLen(3);
  g.XAxis.SetDecimals(1);
  g.XAxis.SetShowSubGrid(true);
  g.XAxis.SetPixelOffset(-13);
  g.YAxis.SetTitle("об/мин");
  g.YAxis.SetRange(0, 6000);
  g.YAxis.SetShowMainGrid(false);
  // Three Y steps give the Y zoom factor 1 − 3 × 0.02 = 0.94, which the byte-offset test reads
  // back.
  g.Zoom(0, 3, false);
  g.ZoomState = 0.75;
  g.Colors = {0x102030, 0x405060, 0x708090, 0xA0B0C0, 0xD0E0F0};
  g.Fonts.AxisScale = {"DejaVu Sans", 6, kFontItalic, kNavy};
  g.Fonts.AxisTitle = {"Liberation Serif", 9, kFontBold | kFontUnderline, kMaroon};
  g.Fonts.GraphTitle = {"Шрифт", 12, kFontStrikeOut, kMaroon};
  // A visible curve with pen style 0 and width 2. Every third of its 50 points is blue, and it
  // also carries one label and two marks, so every record kind appears.
  const int a = g.AddCurve("Давление", 0x00FF00, TLineType::Straight, true, 0, 2);
  g.Curve(a)->xOffset = 0.5;
  g.Curve(a)->yOffset = -2;
  g.Curve(a)->font = {"Courier", 11, kFontBold, kWhite};
  g.Curve(a)->markerSize = 6;
  for (int i = 0; i < 50; ++i) g.AddPoint(a, i * 0.2, i * i, i % 3 ? 0x00FF00u : 0x0000FFu);
  g.AddLabel(a, {3, "пик", 4, -6, 0x00FFFF});
  g.AddMark(a, 7, 2, 0xFF00FF);
  g.AddMark(a, 9, 0, 0x00FFFF);
  // A hidden curve with pen style 2 and one point, followed by a curve with no points at all.
  const int b = g.AddCurve("T", 0xFFFFFF, TLineType::Straight, false, 2, 1);
  g.AddPoint(b, 1, 2, 0xABCDEF);
  g.AddCurve("empty", 0x123456);
}

// Compares every stored axis field plus the scale values derived from them.
void ExpectSameAxis(const TAxis& a, const TAxis& b) {
  const TAxis::Record x = a.ToRecord(), y = b.ToRecord();
  EXPECT_EQ(x.title, y.title);
  EXPECT_EQ(x.length, y.length);
  EXPECT_EQ(x.min, y.min);
  EXPECT_EQ(x.max, y.max);
  EXPECT_EQ(x.resetMin, y.resetMin);
  EXPECT_EQ(x.resetMax, y.resetMax);
  EXPECT_EQ(x.zoomFactor, y.zoomFactor);
  EXPECT_EQ(x.mainTicks, y.mainTicks);
  EXPECT_EQ(x.subTicks, y.subTicks);
  EXPECT_EQ(x.mainTickLen, y.mainTickLen);
  EXPECT_EQ(x.subTickLen, y.subTickLen);
  EXPECT_EQ(x.decimals, y.decimals);
  EXPECT_EQ(x.showMainGrid, y.showMainGrid);
  EXPECT_EQ(x.showSubGrid, y.showSubGrid);
  EXPECT_EQ(x.pixelOffset, y.pixelOffset);
  EXPECT_EQ(a.PixelsPerUnit(), b.PixelsPerUnit());
  EXPECT_EQ(a.UnitsPerPixel(), b.UnitsPerPixel());
}

// These three fields make up the whole 41-byte font record; the font colour is not stored in it.
void ExpectSameFont(const TGraphFont& a, const TGraphFont& b) {
  EXPECT_EQ(a.name, b.name);
  EXPECT_EQ(a.size, b.size);
  EXPECT_EQ(a.style, b.style);
}

TEST(GraphStream, RoundTripIntoAnEmptyGraphGivesTheSameChart) {
  TXYGraphModel src;
  Fill(src);
  std::string bytes;
  SaveToStream(src, bytes);

  TXYGraphModel dst;
  dst.SetSize(640, 400);
  size_t pos = 0;
  const TStreamLoad load = LoadFromStream(dst, bytes, pos);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_TRUE(load.messages.empty());
  // The load consumes exactly the saved bytes and reports three curves added, with no messages.
  EXPECT_EQ(pos, bytes.size());
  EXPECT_EQ(load.curvesAdded, 3);

  EXPECT_EQ(dst.GraphTitle, src.GraphTitle);
  EXPECT_EQ(dst.MaxZoom, src.MaxZoom);
  EXPECT_EQ(dst.ZoomState, src.ZoomState);
  ExpectSameAxis(dst.XAxis, src.XAxis);
  ExpectSameAxis(dst.YAxis, src.YAxis);
  EXPECT_EQ(dst.Colors, src.Colors);
  EXPECT_EQ(dst.Positions, src.Positions);
  ExpectSameFont(dst.Fonts.AxisScale, src.Fonts.AxisScale);
  ExpectSameFont(dst.Fonts.AxisTitle, src.Fonts.AxisTitle);
  ExpectSameFont(dst.Fonts.GraphTitle, src.Fonts.GraphTitle);
  ASSERT_EQ(dst.CurveCount(), src.CurveCount());
  for (int i = 0; i < src.CurveCount(); ++i) {
    SCOPED_TRACE(i);
    const TCurve& a = *src.Curve(i);
    const TCurve& b = *dst.Curve(i);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.visible, a.visible);
    EXPECT_EQ(b.color, a.color);
    EXPECT_EQ(b.penWidth, a.penWidth);
    EXPECT_EQ(b.penStyle, a.penStyle);
    EXPECT_EQ(b.xOffset, a.xOffset);
    EXPECT_EQ(b.yOffset, a.yOffset);
    ExpectSameFont(b.font, a.font);
    EXPECT_EQ(b.markerSize, a.markerSize);
    EXPECT_EQ(b.points, a.points);
    EXPECT_EQ(b.labels, a.labels);
    EXPECT_EQ(b.marks, a.marks);
    EXPECT_EQ(b.lineType, TLineType::Straight);
  }
  // And the same bytes again.
  std::string again;
  // Saving the loaded graph must produce the same bytes again, so a load neither loses nor changes
  // anything.
  SaveToStream(dst, again);
  EXPECT_EQ(again, bytes);
}

TEST(GraphStream, FieldsSitAtTheirByteOffsets) {
  TXYGraphModel g;
  Fill(g);
  std::string s;
  SaveToStream(g, s);
  const TCurve& a = *g.Curve(0);
  // The size is 496 fixed bytes, 120 for each curve header, 24 per point (50 + 1 + 0 points), 52
  // for the one label and 12 for each mark.
  ASSERT_EQ(s.size(), kGraphFixedBytes + 3 * kCurveHeaderBytes + 51 * kPointBytes + kLabelBytes +
                          2 * kMarkBytes);
  // Header.
  EXPECT_EQ(ShortAt(s, 0), "Обороты двигателя");
  EXPECT_EQ(At<double>(s, 40), 0.75);
  EXPECT_EQ(At<double>(s, 48), 8.0);
  EXPECT_EQ(At<int32_t>(s, 56), 3);
  // X axis at 64.
  EXPECT_EQ(ShortAt(s, 64), "Время, сек");
  // An axis record is laid out as: a 33-byte title field, then length, Min, Max, reset Min and Max
  // and zoom factor, then one byte each for main and sub ticks, their lengths, decimals and the
  // two grid flags, then derived doubles and the pixel offset, 128 bytes in all.
  EXPECT_EQ(At<int32_t>(s, 97), 640 - 45 - 12);
  EXPECT_EQ(At<double>(s, 101), -5.0);
  EXPECT_EQ(At<double>(s, 109), 35.0);
  EXPECT_EQ(At<double>(s, 117), -5.0);
  EXPECT_EQ(At<double>(s, 125), 35.0);
  EXPECT_EQ(At<double>(s, 133), 1.0);
  EXPECT_EQ(s[141], 4);
  EXPECT_EQ(s[142], 2);
  EXPECT_EQ(s[143], 7);
  EXPECT_EQ(s[144], 3);
  EXPECT_EQ(s[145], 1);
  EXPECT_EQ(s[146], 1);
  EXPECT_EQ(s[147], 1);
  EXPECT_EQ(At<double>(s, 148), g.XAxis.PixelsPerUnit());
  // The main step: 40 units over 4 main ticks.
  EXPECT_EQ(At<double>(s, 156), 10.0);
  EXPECT_EQ(At<double>(s, 164), g.XAxis.UnitsPerPixel());
  // The tick count: 4 main ticks × 2 sub-ticks.
  EXPECT_EQ(At<int32_t>(s, 172), 8);
  EXPECT_EQ(At<double>(s, 176), g.XAxis.PixelsPerSubTick());
  EXPECT_EQ(At<int32_t>(s, 184), -13);
  // Y axis at 192.
  EXPECT_EQ(ShortAt(s, 192), "об/мин");
  // The Y record repeats the X layout 128 bytes later, so its zoom factor sits at 192 + (133 − 64)
  // and its main-grid flag at 192 + 82.
  EXPECT_NEAR(At<double>(s, 192 + 69), 0.94, 1e-12);
  EXPECT_EQ(s[192 + 82], 0);
  // Colours at 320, positions at 340.
  EXPECT_EQ(At<uint32_t>(s, 320), 0x102030u);
  EXPECT_EQ(At<uint32_t>(s, 336), 0xD0E0F0u);
  EXPECT_EQ(At<int32_t>(s, 340), 45);
  EXPECT_EQ(At<int32_t>(s, 360), 7);
  EXPECT_EQ(At<int32_t>(s, 368), 5);
  // Fonts at 372, 41 bytes each.
  EXPECT_EQ(ShortAt(s, 372), "DejaVu Sans");
  // A font is a 36-byte name field, a 4-byte size at +36 and a style byte at +40.
  EXPECT_EQ(At<int32_t>(s, 408), 6);
  EXPECT_EQ(s[412], kFontItalic);
  EXPECT_EQ(ShortAt(s, 413), "Liberation Serif");
  EXPECT_EQ(s[453], kFontBold | kFontUnderline);
  EXPECT_EQ(ShortAt(s, 454), "Шрифт");
  EXPECT_EQ(At<int32_t>(s, 490), 12);
  // First curve at 496.
  EXPECT_EQ(ShortAt(s, 496), "Давление");
  // The curve header has the name field, a visible byte at +33, the colour at +36, pen width and
  // style bytes at +40 and +41, and the point, label and mark counts at +44, +48 and +52. The X
  // and Y offsets follow at +56 and +64, the font at +72 and the marker size at +113.
  EXPECT_EQ(s[529], 1);
  EXPECT_EQ(At<uint32_t>(s, 532), 0x00FF00u);
  EXPECT_EQ(s[536], 2);
  EXPECT_EQ(s[537], 0);
  EXPECT_EQ(At<int32_t>(s, 540), 50);
  EXPECT_EQ(At<int32_t>(s, 544), 1);
  EXPECT_EQ(At<int32_t>(s, 548), 2);
  EXPECT_EQ(At<double>(s, 552), 0.5);
  EXPECT_EQ(At<double>(s, 560), -2.0);
  EXPECT_EQ(ShortAt(s, 568), "Courier");
  EXPECT_EQ(At<int32_t>(s, 604), 11);
  EXPECT_EQ(s[608], kFontBold);
  EXPECT_EQ(s[609], 6);
  // Its points from 616, 24 bytes each; then the label and the marks.
  EXPECT_EQ(At<double>(s, 616 + 24 * 2), a.points[2].x);
  EXPECT_EQ(At<double>(s, 616 + 24 * 2 + 8), a.points[2].y);
  EXPECT_EQ(At<uint32_t>(s, 616 + 24 * 3 + 16), 0x0000FFu);
  const size_t label = 616 + 24 * 50;
  // A label is 52 bytes: an int, a text field at +4, ints at +40 and +44 and a colour at +48. A
  // mark is 12 bytes: an int, a byte at +4 and a colour at +8, so the second curve starts 24 bytes
  // after the marks begin.
  EXPECT_EQ(At<int32_t>(s, label), 3);
  EXPECT_EQ(ShortAt(s, label + 4), "пик");
  EXPECT_EQ(At<int32_t>(s, label + 40), 4);
  EXPECT_EQ(At<int32_t>(s, label + 44), -6);
  EXPECT_EQ(At<uint32_t>(s, label + 48), 0x00FFFFu);
  const size_t marks = label + 52;
  EXPECT_EQ(At<int32_t>(s, marks), 7);
  EXPECT_EQ(s[marks + 4], 2);
  EXPECT_EQ(At<uint32_t>(s, marks + 8), 0xFF00FFu);
  EXPECT_EQ(At<int32_t>(s, marks + 12), 9);
  // Second curve.
  const size_t second = marks + 24;
  EXPECT_EQ(ShortAt(s, second), "T");
  EXPECT_EQ(s[second + 33], 0);  // not visible
  EXPECT_EQ(s[second + 41], 2);  // pen style
}

// The graph title and curve names are cut to 31 bytes when saved, and the cut name is what loads
// back.
TEST(GraphStream, LongTextsAreCutToTheirFields) {
  TXYGraphModel g;
  g.GraphTitle = std::string(40, 'x');
  g.AddCurve(std::string(45, 'c'), kWhite);
  std::string s;
  SaveToStream(g, s);
  EXPECT_EQ(static_cast<uint8_t>(s[0]), 31);
  EXPECT_EQ(static_cast<uint8_t>(s[kGraphFixedBytes]), 31);
  TXYGraphModel back;
  size_t pos = 0;
  ASSERT_TRUE(LoadFromStream(back, s, pos).ok);
  EXPECT_EQ(back.Curve(0)->Name, std::string(31, 'c'));
}

// Loading appends curves after the ones already there and renames clashes by the suffix rule, so
// two loads of curve A next to an existing A give A1 and A2.
TEST(GraphStream, LoadingAppendsCurvesWithSuffixes) {
  TXYGraphModel src;
  src.AddCurve("A", kWhite);
  std::string s;
  SaveToStream(src, s);
  TXYGraphModel dst;
  dst.AddCurve("A", kWhite);
  size_t pos = 0;
  ASSERT_TRUE(LoadFromStream(dst, s, pos).ok);
  pos = 0;
  ASSERT_TRUE(LoadFromStream(dst, s, pos).ok);
  ASSERT_EQ(dst.CurveCount(), 3);
  EXPECT_EQ(dst.Curve(1)->Name, "A1");
  EXPECT_EQ(dst.Curve(2)->Name, "A2");
}

// A name length of 60 runs past the name field, so only that curve is skipped, with one
// kErrorReadingStream message. The load still reaches the stream's end, so the bad curve's bytes
// are stepped over and the next curve reads from its own bytes.
TEST(GraphStream, AnUnreadableCurveIsSkippedAndTheNextOneLoads) {
  TXYGraphModel src;
  const int a = src.AddCurve("bad", kWhite);
  src.AddPoint(a, 1, 1, kWhite);
  const int b = src.AddCurve("good", kWhite);
  src.AddPoint(b, 2, 3, 0x0000FF);
  std::string s;
  SaveToStream(src, s);
  s[kGraphFixedBytes] = 60;  // the first curve's name length runs past its field
  TXYGraphModel dst;
  size_t pos = 0;
  const TStreamLoad load = LoadFromStream(dst, s, pos);
  ASSERT_TRUE(load.ok) << load.error;
  EXPECT_EQ(load.messages, std::vector<std::string>{kErrorReadingStream});
  ASSERT_EQ(dst.CurveCount(), 1);
  EXPECT_EQ(dst.Curve(0)->Name, "good");
  EXPECT_EQ(dst.Curve(0)->points, (std::vector<TGraphPoint>{{2, 3, 0x0000FF}}));
  EXPECT_EQ(pos, s.size());
}

struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
  const char* message;  // part of the refusal
};

// Each case damages a copy of a full stream. The load must fail with the common prefix and the
// case's fragment, pos must stay 0, and the target graph must keep its one curve, default title
// and axis, so nothing is applied until the whole stream has been checked.
TEST(GraphStream, DamagedStreamsAreRefusedAndLeaveTheGraphAlone) {
  TXYGraphModel src;
  Fill(src);
  std::string good;
  SaveToStream(src, good);
  const size_t curve0 = kGraphFixedBytes;
  // The offsets follow the layout. Offset 56 is the curve count, 48 the zoom limit, 101 and 109
  // the X Min and Max, 192 + 77 the Y main ticks, 340 the first position, and 413 the length byte
  // of the second font's name. curve0 + 44, + 48 and + 52 are the first curve's counts, and curve0
  // + 120 + 600 cuts that curve after 25 of its 50 points. Dropping the last byte cuts the header
  // of the third, empty curve.
  const Damage cases[] = {
      {"empty", [](std::string& s) { s.clear(); }, "(заголовок)"},
      {"cut in header", [](std::string& s) { s.resize(10); }, "(заголовок)"},
      {"cut in X axis", [](std::string& s) { s.resize(64 + 10); }, "(ось X)"},
      {"cut in Y axis", [](std::string& s) { s.resize(192 + 5); }, "(ось Y)"},
      {"cut in colours", [](std::string& s) { s.resize(320 + 3); }, "(цвета)"},
      {"cut in positions", [](std::string& s) { s.resize(340 + 1); }, "(положения)"},
      {"cut in fonts", [](std::string& s) { s.resize(372 + 50); }, "(шрифты)"},
      {"cut in curve header", [=](std::string& s) { s.resize(curve0 + 60); },
       "неверное число кривых"},
      {"cut in points", [=](std::string& s) { s.resize(curve0 + 120 + 600); }, "(кривая 1)"},
      {"cut in last curve", [](std::string& s) { s.pop_back(); }, "(кривая 3)"},
      {"negative curve count", [](std::string& s) { Poke<int32_t>(s, 56, -1); },
       "неверное число кривых (-1)"},
      {"curve count past the bytes", [](std::string& s) { Poke<int32_t>(s, 56, 2000000000); },
       "неверное число кривых (2000000000)"},
      {"negative point count", [=](std::string& s) { Poke<int32_t>(s, curve0 + 44, -1); },
       "неверное число точек"},
      {"point count past the bytes",
       [=](std::string& s) { Poke<int32_t>(s, curve0 + 44, 0x7FFFFFFF); }, "(кривая 1)"},
      {"label count past the bytes",
       [=](std::string& s) { Poke<int32_t>(s, curve0 + 48, 100000000); }, "(кривая 1)"},
      {"negative mark count", [=](std::string& s) { Poke<int32_t>(s, curve0 + 52, -7); },
       "неверное число точек"},
      {"title length past its field", [](std::string& s) { s[0] = 32; }, "длина заголовка графика"},
      {"axis title length past its field", [](std::string& s) { s[192] = char(200); }, "(ось Y)"},
      {"font name length past its field", [](std::string& s) { s[413] = 40; }, "имени шрифта"},
      {"axis Min above Max", [](std::string& s) { Poke<double>(s, 101, 99.0); },
       "неверные значения (ось X)"},
      {"axis without main ticks", [](std::string& s) { s[192 + 77] = 0; },
       "неверные значения (ось Y)"},
      {"axis Max not a number", [](std::string& s) { Poke<double>(s, 109, NAN); },
       "неверные значения (ось X)"},
      {"margin far outside any control", [](std::string& s) { Poke<int32_t>(s, 340, 2000000000); },
       "неверные положения"},
      {"zoom limit not a number", [](std::string& s) { Poke<double>(s, 48, NAN); },
       "предел увеличения"},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::string s = good;
    d.apply(s);
    TXYGraphModel g;
    g.AddCurve("kept", kWhite);
    size_t pos = 0;
    const TStreamLoad load = LoadFromStream(g, s, pos);
    EXPECT_FALSE(load.ok);
    EXPECT_NE(load.error.find("Поток графика повреждён"), std::string::npos) << load.error;
    EXPECT_NE(load.error.find(d.message), std::string::npos) << load.error;
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(g.CurveCount(), 1);
    EXPECT_EQ(g.GraphTitle, "Graph-Title");
    EXPECT_EQ(g.XAxis.Max(), 10);
  }
}

// Every proper prefix of a valid stream, the empty one included, must fail and add no curve; n
// stops short of the full size.
TEST(GraphStream, EveryTruncationIsRefusedWithoutCrashing) {
  TXYGraphModel src;
  Fill(src);
  std::string good;
  SaveToStream(src, good);
  for (size_t n = 0; n < good.size(); ++n) {
    TXYGraphModel g;
    size_t pos = 0;
    const TStreamLoad load = LoadFromStream(g, std::string_view(good).substr(0, n), pos);
    ASSERT_FALSE(load.ok) << n;
    ASSERT_EQ(g.CurveCount(), 0) << n;
  }
}

// A fixed-seed linear congruential generator makes the 2000 rounds repeatable. Each round
// overwrites 1 to 8 random bytes, and one round in four also truncates.
TEST(GraphStream, RandomDamageNeverCrashesOrHangs) {
  TXYGraphModel src;
  Fill(src);
  std::string good;
  SaveToStream(src, good);
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
  for (int round = 0; round < 2000; ++round) {
    std::string s = good;
    const int flips = 1 + next() % 8;
    for (int k = 0; k < flips; ++k) s[next() % s.size()] = static_cast<char>(next() >> 24);
    if (next() % 4 == 0) s.resize(next() % s.size());
    TXYGraphModel g;
    g.SetSize(640, 400);
    size_t pos = 0;
    const TStreamLoad load = LoadFromStream(g, s, pos);
    // A refused stream must leave both the graph and pos as they were.
    if (!load.ok) {
      ASSERT_EQ(g.CurveCount(), 0);
      ASSERT_EQ(pos, 0u);
      continue;
    }
    ASSERT_LE(pos, s.size());
    // The source had 3 curves and the graph started empty, so no more than 3 can load.
    ASSERT_LE(g.CurveCount(), 3);
    // Whatever was accepted can be drawn and saved again.
    std::vector<TCurveRun> runs;
    std::vector<TPixel> pixels;
    // Whatever was accepted is run through drawing, ticks and saving, to check that the values
    // work there as well.
    for (int i = 0; i < g.CurveCount(); ++i) BuildCurveRuns(g, *g.Curve(i), runs, pixels);
    AxisTicks(g.XAxis);
    AxisTicks(g.YAxis);
    std::string again;
    SaveToStream(g, again);
  }
}

}  // namespace
}  // namespace qdm::graph
