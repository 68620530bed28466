// TXYGraph on the offscreen platform: the mouse (glide, pan of the graph and
// of curves, zoom up to MaxZoom, moving with a veto, inserting and deleting
// points, the read-outs), the bound controls, what the painting puts where,
// the off-screen image kept between paints, and the chart's exports.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QTest>

#include "graph/curve_file.h"
#include "ui/graph/xy_graph.h"
#include "ui_test_support.h"

namespace qdm::ui {
namespace {

using graph::TPointValue;
using test::TempDir;

// Builds the event with both the local point and its global position, then delivers it with
// sendEvent. The widget's handlers have run by the time this returns, so a test can check the
// chart's state right after each call without processing events.
void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button,
           Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier) {
  QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), button, buttons, mods);
  QApplication::sendEvent(w, &e);
}
// For a press, the pressed button is also among the held ones, as Qt reports it.
void Press(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonPress, pos, b, b);
}
// A move carries no button of its own; the held button goes in buttons, which is what makes it a
// drag and not a free move.
void MoveHeld(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, b);
}
void MoveFree(QWidget* w, QPoint pos) {
  Mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton);
}
// After a release no button is held any more.
void Release(QWidget* w, QPoint pos, Qt::MouseButton b = Qt::LeftButton) {
  Mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

// A 640 x 400 chart, 0..10 on both axes, with one curve of five points.
class Chart : public ::testing::Test {
 protected:
  // Points go to x 1, 3, 5, 7 and 9, all at y 5, so on the 0..10 axes point 2 sits at (5, 5), the
  // centre of the plot. The onChange counter is hooked last, so changes counts only what each test
  // does.
  Chart() {
    graph.resize(640, 400);
    graph.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&graph));
    curve = m().AddCurve("T", 0x00FF00);
    for (int i = 0; i < 5; ++i) m().AddPoint(curve, 1 + 2 * i, 5, 0x00FF00);
    graph.onChange = [this] { ++changes; };
  }
  graph::TXYGraphModel& m() { return graph.Model(); }
  // Uses the same conversions the graph uses, so a press at this pixel lands on the point's own
  // pixel.
  QPoint PixelOf(double x, double y) { return {graph::XToPixel(m(), x), graph::YToPixel(m(), y)}; }
  // A failed lookup is flagged, but a default TPointValue is still returned, so the test goes on.
  TPointValue Point(int i) {
    TPointValue v;
    EXPECT_TRUE(m().GetPoint(curve, i, v));
    return v;
  }

  TXYGraph graph;
  int curve = -1;
  int changes = 0;
};

TEST_F(Chart, RightClickGlidesTheCentresToTheClickedValues) {
  const QPoint at(200, 300);
  const double x = graph::PixelToX(m(), at.x()), y = graph::PixelToY(m(), at.y());
  int paints = 0;
  // The model's notifications are counted here, and each one repaints, so every step of the glide
  // shows up in paints.
  m().onChange = [&] {
    ++paints;
    graph.update();
  };
  // Press and release at the same pixel make a click, not a drag.
  Press(&graph, at, Qt::RightButton);
  Release(&graph, at, Qt::RightButton);
  EXPECT_NEAR(m().XAxis.Center(), x, 1e-9);
  EXPECT_NEAR(m().YAxis.Center(), y, 1e-9);
  EXPECT_NEAR(m().XAxis.Max() - m().XAxis.Min(), 10, 1e-9);  // the span stays
  EXPECT_EQ(paints, 10);                                     // one step at a time
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(graph.HintText(), "Zoom: Aspect");
}

// Screen y grows downwards, so the mouse going 20 px up shows as a Y offset of +20. The X offset
// is 57 after two moves of 30 and 27, so the moves add up. changes is 2: one per held move, and
// the release adds none.
TEST_F(Chart, LeftDragOffThePointsPansTheGraph) {
  const QPoint from(300, 100);
  const double before = graph::PixelToX(m(), from.x());
  Press(&graph, from);
  EXPECT_EQ(graph.HintText(), "Pan: Graph");
  MoveHeld(&graph, from + QPoint(30, -20));
  MoveHeld(&graph, from + QPoint(57, -20));
  Release(&graph, from + QPoint(57, -20));
  EXPECT_EQ(m().XAxis.PixelOffset(), 57);
  EXPECT_EQ(m().YAxis.PixelOffset(), 20);
  EXPECT_EQ(changes, 2);
  // What was under the mouse moved with it.
  EXPECT_NEAR(graph::PixelToX(m(), from.x() + 57), before, 1e-9);
  graph.RenderFrame();  // whole divisions become range shifts, the view stays
  // The tolerance is one unit per pixel, because turning pixel offsets into range shifts may round
  // to a pixel.
  EXPECT_NEAR(graph::PixelToX(m(), from.x() + 57), before, m().XAxis.UnitsPerPixel());
}

// Once it is bound, the pan list shows one row per curve. Row 1 is the second curve, "U". With
// curve panning on, a 40 px drag shifts only the checked curves, by 40 times UnitsPerPixel in axis
// units. The axis offset and the unchecked curve stay at zero.
TEST_F(Chart, PanCurvesMovesOnlyTheCheckedCurves) {
  QListWidget pan;
  TGraphControls controls;
  controls.PanListBox = &pan;
  graph.SetControls(controls);
  const int other = m().AddCurve("U", 0xFF0000);
  m().AddPoint(other, 0, 0, 0xFF0000);
  ASSERT_EQ(pan.count(), 2);
  pan.item(1)->setCheckState(Qt::Checked);
  graph.SetPanCurves(true);
  Press(&graph, {300, 100});
  EXPECT_EQ(graph.HintText(), "Pan: Curves");
  MoveHeld(&graph, {340, 100});
  Release(&graph, {340, 100});
  EXPECT_EQ(m().XAxis.PixelOffset(), 0);
  EXPECT_EQ(m().Curve(curve)->xOffset, 0);
  EXPECT_NEAR(m().Curve(other)->xOffset, 40 * m().XAxis.UnitsPerPixel(), 1e-12);
}

TEST_F(Chart, AutoZoomDragStopsAtMaxZoom) {
  m().AutoZoom = true;
  const QPoint at(graph::XToPixel(m(), 5), graph::YToPixel(m(), 5));
  Press(&graph, at, Qt::RightButton);  // glides onto the centre it already has
  for (int i = 1; i <= 60; ++i) MoveHeld(&graph, at + QPoint(3 * i, 0), Qt::RightButton);
  Release(&graph, at + QPoint(180, 0), Qt::RightButton);
  const double ratioX = 10 / (m().XAxis.Max() - m().XAxis.Min());
  const double ratioY = 10 / (m().YAxis.Max() - m().YAxis.Min());
  EXPECT_LE(ratioX, m().MaxZoom + 1e-9);
  EXPECT_GT(ratioX, m().MaxZoom - 0.5);
  EXPECT_NEAR(ratioY, ratioX, 1e-9);         // aspect: both axes
  EXPECT_NEAR(m().XAxis.Center(), 5, 0.02);  // the value under the centre pixel
  const int changesAtLimit = changes;
  MoveHeld(&graph, at + QPoint(200, 0), Qt::RightButton);
  EXPECT_EQ(changes, changesAtLimit);  // nothing more to zoom
  EXPECT_EQ(graph.HintText(), "Zoom: Aspect");

  // With aspect off and the view reset, a vertical drag zooms Y alone: 10 px up gives a Y factor
  // of 0.8, and X keeps 1.0.
  graph.SetAspect(false);
  m().ResetView();
  Press(&graph, at, Qt::RightButton);
  MoveHeld(&graph, at + QPoint(0, -10), Qt::RightButton);  // up: Y only
  EXPECT_EQ(m().XAxis.ZoomFactor(), 1.0);
  EXPECT_NEAR(m().YAxis.ZoomFactor(), 0.8, 1e-9);
  EXPECT_EQ(graph.HintText(), "Zoom: Free");
}

TEST_F(Chart, MovingAPointAsksFirstAndMayBeVetoed) {
  graph.SetEditMode(TEditMode::Move);
  int moved = 0, downs = 0;
  // This fires on the press over point 2, before any move, and carries the curve and the point
  // index.
  graph.onPointMouseDown = [&](TXYGraph* g, int c, Qt::KeyboardModifiers, int p) {
    EXPECT_EQ(g, &graph);
    EXPECT_EQ(c, curve);
    EXPECT_EQ(p, 2);
    ++downs;
  };
  // The handler may clear allow to refuse the move and may rewrite x and y. Forcing x to 5 throws
  // away the 7 px sideways part of each drag.
  graph.onMovePoint = [&](TXYGraph*, int, bool& allow, double& x, double& y, int p) {
    EXPECT_EQ(p, 2);
    if (y > 6) allow = false;  // the veto
    x = 5;                     // and the coordinates may change
  };
  // This is only raised for moves that were allowed, so y here never exceeds the veto limit.
  graph.onMovedPoint = [&](TXYGraph*, int, bool&, double&, double& y, int) {
    ++moved;
    EXPECT_LE(y, 6);
  };
  QPoint at = PixelOf(5, 5);
  Press(&graph, at);
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(graph.HintText(), "Mouse: Position");
  // PixelsPerUnit is cut to an int, so half of it is only about half a unit, hence the 0.05
  // tolerance below.
  const int pixelsPerUnit = static_cast<int>(m().YAxis.PixelsPerUnit());
  MoveHeld(&graph, at + QPoint(7, -pixelsPerUnit / 2));  // half a unit up: allowed
  EXPECT_NEAR(Point(2).y, 5.5, 0.05);
  EXPECT_EQ(Point(2).x, 5);
  EXPECT_EQ(moved, 1);
  EXPECT_EQ(graph.HintText(), "Edit: Move");
  // Three units up would put y near 8, above 6, so the handler vetoes it: the point keeps 5.5 and
  // moved stays 1.
  MoveHeld(&graph, at + QPoint(7, -pixelsPerUnit * 3));  // above 6: refused
  EXPECT_NEAR(Point(2).y, 5.5, 0.05);
  EXPECT_EQ(moved, 1);
  Release(&graph, at);
  EXPECT_EQ(changes, 0);  // editing is no view change
  // Releasing at the press pixel after an edit leaves the view unpanned.
  EXPECT_EQ(m().XAxis.PixelOffset(), 0);
}

// The press is 2 px right of and 2 px above point 2 and still hits it. The new point takes index 2
// with the values under the mouse, and the hit point moves to index 3. Going up 2 px adds 2 units
// per pixel to y.
TEST_F(Chart, InsertPutsANewPointBeforeTheHitOne) {
  graph.SetEditMode(TEditMode::Insert);
  Press(&graph, PixelOf(5, 5) + QPoint(2, -2));
  Release(&graph, PixelOf(5, 5));
  ASSERT_EQ(m().Curve(curve)->points.size(), 6u);
  // The values under the mouse, within the rounding of one pixel.
  EXPECT_NEAR(Point(2).x, 5 + 2 * m().XAxis.UnitsPerPixel(), m().XAxis.UnitsPerPixel());
  EXPECT_NEAR(Point(2).y, 5 + 2 * m().YAxis.UnitsPerPixel(), m().YAxis.UnitsPerPixel());
  EXPECT_EQ(Point(3).x, 5);
  // Off the points nothing is inserted.
  Press(&graph, PixelOf(5, 8));
  Release(&graph, PixelOf(5, 8));
  EXPECT_EQ(m().Curve(curve)->points.size(), 6u);
}

// Deleting point 3 (x 7) leaves four points, and the former point 4 (x 9) now holds index 3.
TEST_F(Chart, DeleteRemovesTheHitPoint) {
  graph.SetEditMode(TEditMode::Delete);
  Press(&graph, PixelOf(7, 5));
  Release(&graph, PixelOf(7, 5));
  ASSERT_EQ(m().Curve(curve)->points.size(), 4u);
  EXPECT_EQ(Point(3).x, 9);
  // x 8 lies halfway between two points, so the press hits nothing and the count stays.
  Press(&graph, PixelOf(8, 5));  // between points: nothing
  EXPECT_EQ(m().Curve(curve)->points.size(), 4u);
}

// Hit() shows the press found point 1, yet in View mode a 10 px drag pans the graph and leaves the
// point at x 3.
TEST_F(Chart, ViewModeAlwaysPansEvenOverAPoint) {
  graph.SetEditMode(TEditMode::View);
  const QPoint at = PixelOf(3, 5);
  Press(&graph, at);
  EXPECT_TRUE(graph.Hit());
  MoveHeld(&graph, at + QPoint(10, 0));
  Release(&graph, at + QPoint(10, 0));
  EXPECT_EQ(m().XAxis.PixelOffset(), 10);
  EXPECT_EQ(Point(1).x, 3);
}

// The read-outs show the mouse's values with three decimals. onMouseUp receives the release event
// itself, with its button.
TEST_F(Chart, ReadOutsShowTheValuesUnderTheMouseAndMouseUpIsRaised) {
  QLabel x, y;
  TGraphControls controls;
  controls.XOut = &x;
  controls.YOut = &y;
  graph.SetControls(controls);
  MoveFree(&graph, PixelOf(2, 8));
  EXPECT_EQ(x.text(), "2.000");
  EXPECT_EQ(y.text(), "8.000");
  EXPECT_EQ(graph.HintText(), "Mouse: Position");
  int ups = 0;
  graph.onMouseUp = [&](TXYGraph* g, QMouseEvent* e) {
    EXPECT_EQ(g, &graph);
    EXPECT_EQ(e->button(), Qt::LeftButton);
    ++ups;
  };
  Press(&graph, PixelOf(2, 8));
  Release(&graph, PixelOf(2, 8));
  EXPECT_EQ(ups, 1);
}

// Once bound, the view list holds one row per curve, and its check mark follows visible. A curve
// added as not visible starts unchecked, and a second "T" is renamed "T1". Unchecking a row hides
// its curve. The radio buttons follow SetEditMode, and clicking one sets the mode. Clicking the
// aspect box turns aspect off, and the hint says so.
TEST_F(Chart, BoundListsAndModeButtonsFollowTheGraph) {
  QListWidget view, pan;
  QRadioButton none, move, insert, del, cursor;
  QCheckBox aspect;
  TGraphControls controls;
  controls.ViewListBox = &view;
  controls.PanListBox = &pan;
  controls.ModeNone = &none;
  controls.ModeMove = &move;
  controls.ModeInsert = &insert;
  controls.ModeDelete = &del;
  controls.ModeCursor = &cursor;
  controls.AspectRatio = &aspect;
  graph.SetControls(controls);
  m().AddCurve("hidden", 0xFF, graph::TLineType::Straight, false);
  m().AddCurve("T", 0xFF);  // becomes "T1"
  ASSERT_EQ(view.count(), 3);
  EXPECT_EQ(view.item(2)->text(), "T1");
  EXPECT_EQ(view.item(0)->checkState(), Qt::Checked);
  EXPECT_EQ(view.item(1)->checkState(), Qt::Unchecked);
  EXPECT_EQ(pan.item(0)->checkState(), Qt::Unchecked);
  view.item(0)->setCheckState(Qt::Unchecked);
  EXPECT_EQ(m().Curve(curve)->visible, 0);

  graph.SetEditMode(TEditMode::Delete);
  EXPECT_TRUE(del.isChecked());
  insert.click();
  EXPECT_EQ(graph.EditMode(), TEditMode::Insert);
  aspect.click();
  EXPECT_FALSE(graph.Aspect());
  EXPECT_EQ(graph.HintText(), "Zoom: Free");
  // Removing curve 1 removes its row too, so "T1" moves up to row 1.
  m().DeleteCurve(1);
  ASSERT_EQ(view.count(), 2);
  EXPECT_EQ(view.item(1)->text(), "T1");
}

// Passes a curve colour through the same GraphColor the painting uses, so pixels compare exactly.
QRgb Rgb(uint32_t c) {
  return GraphColor(c).rgb();
}

// The points sit at x 1, 3, 5 and 7, so the midpoints of segments 0..2 fall at x 2, 4 and 6. Each
// is expected in the colour of the point on its left. The fourth colour starts no segment.
TEST_F(Chart, SegmentsTakeTheColourOfThePointTheyStartFrom) {
  m().ClearCurves();
  const int c = m().AddCurve("alt", 0xFFFFFF);
  const uint32_t colours[] = {0x0000FF, 0x00FF00, 0x0000FF, 0x00FF00};
  for (int i = 0; i < 4; ++i) m().AddPoint(c, 1 + 2 * i, 5, colours[i]);
  const QImage& image = graph.RenderFrame();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const QPoint mid = PixelOf(2 + 2 * i, 5);
    EXPECT_EQ(image.pixel(mid), Rgb(colours[i]));
  }
}

// (3, 399) is the bottom-left corner, outside the plot. The title search scans the top 28 rows for
// any pixel that is not the silver background.
TEST_F(Chart, NoCurvesPaintsAxesAndTitleOnly) {
  m().ClearCurves();
  const QImage& image = graph.RenderFrame();
  EXPECT_EQ(image.pixel(PixelOf(5, 5)), Rgb(graph::kBlack));  // plot background
  EXPECT_EQ(image.pixel(3, 399), Rgb(graph::kSilver));        // axis background
  EXPECT_EQ(m().PointCount(), 0);
  // The title is drawn somewhere along the top in its own colour.
  bool titleFound = false;
  for (int x = 0; x < 640 && !titleFound; ++x)
    for (int y = 0; y < 28 && !titleFound; ++y)
      titleFound = image.pixel(x, y) != Rgb(graph::kSilver);
  EXPECT_TRUE(titleFound);
}

// Point 1 is at (3, 5). The pixel 3 below its centre must already be yellow, so the highlight mark
// covers at least that far.
TEST_F(Chart, TheHighlightedPointIsYellow) {
  m().SetHighlight(curve, 1);
  EXPECT_EQ(graph.RenderFrame().pixel(PixelOf(3, 5) + QPoint(0, 3)), Rgb(graph::kYellow));
}

// RenderFrame returns the kept image. The same bits pointer after a new point and a new range
// means the buffer was painted again in place. Only a resize gives a new image, of the new size.
TEST_F(Chart, TheOffScreenImageIsKeptUnlessTheSizeChanges) {
  const uchar* bits = graph.RenderFrame().constBits();
  m().AddPoint(curve, 10, 1, 0xFF);
  m().XAxis.SetRange(-5, 50);
  EXPECT_EQ(graph.RenderFrame().constBits(), bits);
  graph.resize(500, 300);
  EXPECT_EQ(graph.RenderFrame().size(), QSize(500, 300));
}

// The CSV file must equal ChartCsv of the model. Its first 25 characters are the 16 of the header
// line and the 9 of "T,1,5,#00", the start of the first point row. Saves into a folder that does
// not exist must fail with error text and must not create that folder.
TEST_F(Chart, ExportsPngSvgAndCsvAndFailsCleanly) {
  TempDir dir;
  const QString png = QString::fromStdString(dir / "chart.png");
  const QString svg = QString::fromStdString(dir / "chart.svg");
  const QString csv = QString::fromStdString(dir / "chart.csv");
  ASSERT_TRUE(graph.SaveImage(png));
  QImage back(png);
  EXPECT_EQ(back.size(), QSize(640, 400));
  ASSERT_TRUE(graph.SaveImage(svg));
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readAll().contains("<svg"));
  ASSERT_TRUE(graph.ExportCsv(csv));
  EXPECT_EQ(dir.Read("chart.csv"), graph::ChartCsv(m()));
  EXPECT_EQ(dir.Read("chart.csv").substr(0, 25), "curve,x,y,color\nT,1,5,#00");

  QString error;
  EXPECT_FALSE(graph.SaveImage(QString::fromStdString(dir / "missing/x.png"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_FALSE(graph.ExportCsv(QString::fromStdString(dir / "missing/x.csv"), &error));
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir / "missing")));
  EXPECT_EQ(graph.SaveImageAction()->text(), "Сохранить изображение…");
  EXPECT_EQ(graph.ExportCsvAction()->text(), "Экспорт данных в CSV…");
}

}  // namespace
}  // namespace qdm::ui
