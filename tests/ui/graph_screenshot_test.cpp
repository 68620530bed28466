// The picture of a chart for docs/gui.md: three curves of a time chart, two of
// them with points in their condition colour, and the hint panel. Taken only
// when QDM_SCREENSHOT_DIR names a folder (the command is in docs/gui.md).
#include <gtest/gtest.h>

#include <QPixmap>
#include <QTest>
#include <cmath>

#include "ui/graph/xy_graph.h"

namespace qdm::ui {
namespace {

TEST(GraphScreenshots, ThreeCurvesWithConditionColours) {
  const QString dir = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  TXYGraph graph;
  graph.resize(720, 420);
  graph::TXYGraphModel& m = graph.Model();
  m.GraphTitle = "Двигатель";
  m.XAxis.SetTitle("Время, сек");
  m.YAxis.SetTitle("Значение");
  m.XAxis.SetRange(0, 40);
  m.YAxis.SetRange(0, 100);
  m.XAxis.SetDecimals(1);
  m.YAxis.SetDecimals(0);
  const int rpm = m.AddCurve("Обороты, x100", 0x00FF00, graph::TLineType::Straight, true, 0, 2);
  const int temp = m.AddCurve("Температура", 0x00C0FF, graph::TLineType::Straight, true, 0, 2);
  const int valve = m.AddCurve("Клапан", 0xFFFF00, graph::TLineType::VerticalFirst, true, 0, 2);
  for (int i = 0; i <= 200; ++i) {
    const double t = i * 0.2;
    const double r = 45 + 25 * std::sin(t / 4) + 6 * std::sin(t * 1.7);
    // Condition colour (red) while the value is above its limit.
    m.AddPoint(rpm, t, r, r > 65 ? 0x0000FF : 0x00FF00);
    const double c = 20 + t * 1.2 + 3 * std::sin(t);
    m.AddPoint(temp, t, c, c > 55 ? 0xFF00FF : 0x00C0FF);
    m.AddPoint(valve, t, (static_cast<int>(t / 5) % 2) ? 15 : 5, 0xFFFF00);
  }
  m.SetHighlight(rpm, 60);
  graph.SetHintVisible(true);
  graph.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&graph));
  // A press on the plot starts a pan: the hint panel tells so.
  QTest::mousePress(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(400, 80));
  QTest::mouseRelease(&graph, Qt::LeftButton, Qt::NoModifier, QPoint(400, 80));
  ASSERT_EQ(graph.HintText(), "Pan: Graph");
  const QPixmap shot = graph.grab();
  ASSERT_TRUE(shot.save(dir + "/graph-three-curves.png"));
}

}  // namespace
}  // namespace qdm::ui
