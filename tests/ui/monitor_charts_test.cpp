// The live charts of a graph box, connected to the demo unit on the
// simulator: made from set-ups and the choice dialog, fed by polling ticks,
// selected, zoomed, cleared, deleted, saved and loaded as set-ups and as
// curve files, and two graph boxes keeping one time window. The picture of
// three live charts for docs/gui.md is taken only with QDM_SCREENSHOT_DIR.
#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

#include "editing_sim_fixture.h"
#include "graph/curve_file.h"
#include "graph/graph_stream.h"
#include "monitor/chart_setups.h"
#include "monitor/curve_files.h"
#include "monitor/polling_cycle.h"
#include "temp_dir.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/live_chart.h"

namespace qdm::ui {
namespace {

using test::OnModal;
using test::WaitFor;

constexpr uint32_t kGreen = 0x00FF00, kRed = 0x0000FF;

// Fixture on the connected simulator views: one graph box in the window, a 200 ms polling period
// so each tick moves chart time by 0.2 s, and a condition that must hold on 3 consecutive ticks
// before it colours.
class ChartsTest : public test::ConnectedViews {
 protected:
  ChartsTest() {
    panel = new TGraphsPanel(&window, &ctx);
    window.layout()->addWidget(panel);
    ctx.shell.keyboard = &keys;
    ctx.options.TIMER = 200;
    ctx.options.STATEMODECOUNT = 3;
    // The file chooser opens no dialog: it hands back chosenFile, and an empty chosenFile counts
    // as a cancelled choice.
    panel->ChooseFile = [this](const CurveFileDialog&, std::string& path) {
      path = chosenFile;
      return !path.empty();
    };
  }
  // Charts from a set-up, loaded as the user loads one.
  void LoadSetup(const ChartSetup& setup, TGraphsPanel* into = nullptr) {
    // The set-up is written under the name "test" and the name prompt is answered with it, so
    // LoadGraphs reads it as if the user had picked it; the pick is cleared afterwards so no later
    // prompt is answered by mistake.
    WriteChartSetup(ctx.program.ini, "test", setup, ctx.shell.decimalSeparator);
    prompt.pick = "test";
    (into ? into : panel)->Run(Command::LoadGraphs);
    prompt.pick.clear();
  }
  // An ASSERT in a void helper only returns from the helper, so a tick that does not end in Done
  // is recorded as a failure while the calling test goes on.
  void Tick() { ASSERT_EQ(PollTick(ctx), TickResult::Done); }
  static const graph::TCurve& Curve(TLiveChart* chart, int c = 0) {
    return *chart->Model().Curve(c);
  }
  // TimeAxis is used as a plain lo/hi pair for both axes, read from the chart model.
  static TimeAxis X(TLiveChart* c) { return {c->Model().XAxis.Min(), c->Model().XAxis.Max()}; }
  static TimeAxis Y(TLiveChart* c) { return {c->Model().YAxis.Min(), c->Model().YAxis.Max()}; }
  // The display entry that links a parameter to a curve is kept as the curve's data pointer; the
  // cast holds only for curves made from parameter entries, as every curve in these tests is.
  TParamDispItem* EntryOf(TLiveChart* chart, int curve = 0) {
    return static_cast<TParamDispItem*>(chart->Model().CurveData(curve));
  }

  qdm::test::FakeKeyboard keys;
  TGraphsPanel* panel;
  std::string chosenFile;
};

// Each of the nine tool buttons is found by object name, and its tool tip and accessible name both
// match its hint; the three read-out labels exist, and a new box has no charts.
TEST_F(ChartsTest, TheGraphBarHasItsNineButtonsAndTheReadOuts) {
  const char* names[] = {"MakeGraphBtn",   "LoadGraphsBtn", "SaveGraphsBtn",
                         "DeleteGraphBtn", "EditGraphBtn",  "GraphZInBtn",
                         "GraphZOutBtn",   "SaveCurvesBtn", "LoadCurvesBtn"};
  const char* hints[] = {"Создать график",
                         "Загрузить настройки графиков",
                         "Сохранить настройки графиков",
                         "Удалить график",
                         "Редактировать график",
                         "Увеличить",
                         "Уменьшить",
                         "Сохранить в файле",
                         "Загрузить из файла"};
  for (size_t i = 0; i < std::size(names); ++i) {
    auto* b = panel->ButtonBar()->findChild<QToolButton*>(names[i]);
    ASSERT_NE(b, nullptr) << names[i];
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(hints[i]));
    EXPECT_EQ(b->accessibleName(), QString::fromUtf8(hints[i]));
  }
  for (const char* name : {"XOutText", "YOutText", "CurveText"})
    EXPECT_NE(panel->ButtonBar()->findChild<QLabel*>(name), nullptr) << name;
  EXPECT_EQ(panel->AreaState().charts, 0);
}

TEST_F(ChartsTest, TheChoiceDialogMakesOneChartPerParameterOrOneTogether) {
  OnModal<TGraphDialog>([](TGraphDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Выбор графиков");
    EXPECT_TRUE(d->ShowTogether->isVisible());
    d->IndBox->item(0)->setCheckState(Qt::Checked);
    d->IndBox->item(1)->setCheckState(Qt::Checked);
    d->OkBtn->click();
  });
  panel->Run(Command::MakeGraph);
  ASSERT_EQ(panel->Charts().size(), 2u);
  TLiveChart* first = panel->Charts()[0];
  EXPECT_EQ(first->Model().GraphTitle, "Обороты двигателя");
  EXPECT_EQ(first->Model().XAxis.Title(), "Время, сек");
  EXPECT_EQ(Curve(first).penWidth, 2);
  // Making charts leaves the last new chart selected, whatever was selected before.
  EXPECT_EQ(panel->Selected(), panel->Charts()[1]);  // the last one made
  EXPECT_TRUE(panel->AreaState().chartSelected);

  OnModal<TGraphDialog>([](TGraphDialog* d) {
    d->IndBox->item(2)->setCheckState(Qt::Checked);
    d->IndBox->item(3)->setCheckState(Qt::Checked);
    d->ShowTogether->setChecked(true);
    d->OkBtn->click();
  });
  // With ShowTogether checked the two parameters share one chart, which has no title.
  panel->Run(Command::MakeGraph);
  ASSERT_EQ(panel->Charts().size(), 3u);
  EXPECT_EQ(panel->Charts()[2]->Model().CurveCount(), 2);
  EXPECT_EQ(panel->Charts()[2]->Model().GraphTitle, "");
  // A screen reader names a chart by its title, or by its curves when it has none.
  EXPECT_EQ(first->accessibleName().toStdString(), "Обороты двигателя");
  const TLiveChart* together = panel->Charts()[2];
  EXPECT_EQ(together->accessibleName().toStdString(),
            together->Model().Curve(0)->Name + ", " + together->Model().Curve(1)->Name);

  // Stacked from the top, the box's width, at least 150 high.
  for (size_t i = 0; i < 3; ++i) {
    // The expected y of chart i is i times the first chart's height, so this also checks that
    // every chart has the same height.
    EXPECT_EQ(panel->Charts()[i]->width(), panel->Box()->viewport()->width());
    EXPECT_GE(panel->Charts()[i]->height(), 150);
    EXPECT_EQ(panel->Charts()[i]->y(), int(i) * panel->Charts()[0]->height());
  }
}

// Select all followed by Cancel must leave no chart and no display entry aimed at the box, so
// entries are only added once the dialog is confirmed.
TEST_F(ChartsTest, ACancelledChoiceMakesNoChartAndLeavesNoEntry) {
  OnModal<TGraphDialog>([](TGraphDialog* d) {
    d->SelectAllBtn->click();
    d->CancelBtn->click();
  });
  panel->Run(Command::MakeGraph);
  EXPECT_TRUE(panel->Charts().empty());
  for (auto& p : ctx.desc.params)
    for (auto& d : p->Displays) EXPECT_NE(d->Control, &panel->BoxTarget());
}

// Point x values come from the count of polls and not from the clock: with TIMER 200 they are 0.2,
// 0.4, 0.6 and 0.8 even after the 30 ms delay, and graphTime ends at 0.8.
TEST_F(ChartsTest, PointsArePollingPeriodsApartWhateverTheRealTime) {
  LoadSetup({{{"RPM"}}});
  ASSERT_EQ(panel->Charts().size(), 1u);
  TLiveChart* chart = panel->Charts()[0];
  for (int i = 0; i < 4; ++i) {
    Tick();
    if (i == 1) QTest::qWait(30);  // a late tick changes nothing
  }
  const auto& points = Curve(chart).points;
  ASSERT_EQ(points.size(), 4u);
  for (size_t i = 1; i < points.size(); ++i) EXPECT_NEAR(points[i].x - points[i - 1].x, 0.2, 1e-9);
  EXPECT_NEAR(points[0].x, 0.2, 1e-9);
  EXPECT_NEAR(ctx.display.graphTime, 0.8, 1e-9);
}

TEST_F(ChartsTest, FiveHundredAndOnePointsDropTo250) {
  // Safety trimming: once a curve passes 500 points, 250 go from the front.
  ctx.options.GRAPHSAFETY = 1;
  ctx.options.GRAPHSAFETYINTERVAL = 500;
  ctx.options.GRAPHSAFETYDELETE = 250;
  LoadSetup({{{"RPM"}, {"OIL_P"}}});
  TLiveChart* chart = panel->Charts().at(0);
  // 500 points are preloaded on curve 0 at x = 0, 0.2 … 99.8 with y = i, one step short of the
  // limit.
  for (int i = 0; i < 500; ++i) chart->Model().AddPoint(0, i * 0.2, i, kGreen);
  // RPM's point makes 501; before OIL_P's point, 0..250 go from every curve.
  Tick();
  // Worked numbers: 500 + 1 = 501 points, and the 251 oldest (y 0..250) go, leaving 249 old points
  // plus the new one at x 100. OIL_P, trimmed while still empty, then gets its first point.
  ASSERT_EQ(Curve(chart).points.size(), 250u);
  EXPECT_DOUBLE_EQ(Curve(chart).points.front().y, 251);
  EXPECT_NEAR(Curve(chart).points.back().x, 100.0, 1e-9);
  EXPECT_EQ(Curve(chart, 1).points.size(), 1u);
  Tick();
  // At 251 points the curve is far below the limit, so the next tick only appends.
  EXPECT_EQ(Curve(chart).points.size(), 251u);
}

// With STATEMODECOUNT 3 a held condition colours only from its third hit in a row. In the expected
// colours, the lone RPM>0 on the second tick stays green; the run that starts on the fourth tick
// reaches its third hit on the sixth, so the sixth and seventh points are red; RPM<0 never
// colours.
TEST_F(ChartsTest, AConditionColoursOnlyFromItsThirdConsecutiveHit) {
  LoadSetup({{{"RPM", kGreen, "RPM<0", kRed}}});
  TLiveChart* chart = panel->Charts().at(0);
  TParamDispItem* entry = EntryOf(chart);
  ASSERT_NE(entry, nullptr);
  const char* held[] = {"RPM<0", "RPM>0", "RPM<0", "RPM>0", "RPM>0", "RPM>0", "RPM>0", "RPM<0"};
  for (const char* condition : held) {
    entry->StateExpr = condition;
    Tick();
  }
  std::vector<uint32_t> colours;
  for (const auto& p : Curve(chart).points) colours.push_back(p.color);
  EXPECT_EQ(colours,
            (std::vector<uint32_t>{kGreen, kGreen, kGreen, kGreen, kGreen, kRed, kRed, kGreen}));
}

TEST_F(ChartsTest, CtrlZoomChangesTheSelectedValueAxisAndPlainZoomEveryTimeAxis) {
  LoadSetup({{{"RPM"}}, {{"OIL_P"}}});
  ASSERT_EQ(panel->Charts().size(), 2u);
  TLiveChart* a = panel->Charts()[0];
  TLiveChart* b = panel->Charts()[1];
  Tick();
  panel->Select(a);
  const TimeAxis ya = Y(a), yb = Y(b), x = X(a);
  // Ctrl is read from the fake keyboard, so holding it here turns zoom into a value-axis zoom on
  // the selected chart only.
  keys.held.ctrl = true;
  panel->Run(Command::GraphZoomIn);
  // Zoom in halves the value span and centres it on the latest value, while the other chart and
  // the time axis stay as they were.
  EXPECT_NEAR(Y(a).hi - Y(a).lo, (ya.hi - ya.lo) / 2, 1e-9);
  EXPECT_NEAR((Y(a).hi + Y(a).lo) / 2, Curve(a).points.back().y, 1e-9);
  EXPECT_DOUBLE_EQ(Y(b).lo, yb.lo);
  EXPECT_DOUBLE_EQ(Y(b).hi, yb.hi);
  EXPECT_DOUBLE_EQ(X(a).hi, x.hi);

  keys.held.ctrl = false;
  // Without Ctrl, zoom out doubles the time span of every chart and keeps the left edge.
  panel->Run(Command::GraphZoomOut);
  for (TLiveChart* c : {a, b}) {
    EXPECT_DOUBLE_EQ(X(c).lo, x.lo);
    EXPECT_DOUBLE_EQ(X(c).hi, x.lo + (x.hi - x.lo) * 2);
  }
  // 120 ticks add 24 s of points, which runs past the right edge, so both time axes scroll and
  // stay equal.
  for (int i = 0; i < 120; ++i) Tick();  // past the right end: both move on alike
  EXPECT_DOUBLE_EQ(X(a).lo, X(b).lo);
  EXPECT_DOUBLE_EQ(X(a).hi, X(b).hi);
  EXPECT_GT(X(a).lo, 0);
}

TEST_F(ChartsTest, ReleasingSelectsDeleteRemovesAndTheLastIsSelected) {
  LoadSetup({{{"RPM"}}, {{"OIL_P"}}, {{"LOAD"}}});
  ASSERT_EQ(panel->Charts().size(), 3u);
  TLiveChart* second = panel->Charts()[1];
  // A click at (60, 40) selects the chart; a selected chart is drawn with an axis background other
  // than kSilver.
  QTest::mouseClick(second, Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_EQ(panel->Selected(), second);
  EXPECT_TRUE(second->Selected());
  EXPECT_NE(second->Model().Colors.AxisBkGnd, graph::kSilver);
  EXPECT_EQ(panel->Charts()[0]->Model().Colors.AxisBkGnd, graph::kSilver);
  // Deleting removes the selected chart and moves the selection to the last chart left.
  panel->Run(Command::DeleteGraph);
  ASSERT_EQ(panel->Charts().size(), 2u);
  EXPECT_EQ(panel->Selected(), panel->Charts()[1]);
  for (auto& d : ctx.desc.params.FindParam("OIL_P")->Displays)
    EXPECT_NE(d->Where, DisplayKind::Graph);  // its entry went with it
  Tick();                                     // nothing refers to the deleted chart
}

TEST_F(ChartsTest, ADoubleClickSelectsAndEditsTheChart) {
  LoadSetup({{{"RPM"}}, {{"OIL_P"}}});
  TLiveChart* first = panel->Charts()[0];
  bool asked = false;
  // Editing by double click hides ShowTogether and starts with the chart's own parameters checked;
  // swapping RPM for the fourth line replaces the chart's curve.
  OnModal<TGraphDialog>([&](TGraphDialog* d) {
    asked = true;
    EXPECT_FALSE(d->ShowTogether->isVisible());
    EXPECT_EQ(d->IndBox->item(0)->checkState(), Qt::Checked);  // RPM, on this chart
    EXPECT_EQ(d->IndBox->item(2)->checkState(), Qt::Unchecked);
    d->IndBox->item(0)->setCheckState(Qt::Unchecked);
    d->IndBox->item(3)->setCheckState(Qt::Checked);
    d->OkBtn->click();
  });
  QTest::mouseDClick(first, Qt::LeftButton, {}, QPoint(60, 40));
  EXPECT_TRUE(asked);
  EXPECT_EQ(panel->Selected(), first);
  ASSERT_EQ(first->Model().CurveCount(), 1);
  EXPECT_EQ(first->Model().Curve(0)->Name, "Напряжение аккумулятора");
  Tick();
  // The new curve is fed on the next tick, so its display entry was made.
  EXPECT_EQ(Curve(first).points.size(), 1u);
}

TEST_F(ChartsTest, ASetUpIsSavedAndLoadedBack) {
  prompt.pick = "Пуск";
  // With no charts, saving reports an error and writes nothing.
  panel->Run(Command::SaveGraphs);
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"Нет графиков для сохранения настройки"});

  const ChartSetup setup = {{{"RPM", 0x00FF00, "RPM>1000", 0x0000FF}, {"OIL_P", 0xFF0000, "", 255}},
                            {{"LOAD", 0x00FFFF, "", 255}}};
  LoadSetup(setup);
  ASSERT_EQ(panel->Charts().size(), 2u);
  prompt.pick = "Пуск";
  panel->Run(Command::SaveGraphs);
  // Saving the two loaded charts writes back exactly the set-up they came from.
  EXPECT_EQ(ReadChartSetup(ctx.program.ini, "Пуск", ctx.shell.decimalSeparator), setup);
  prompt.pick = "Пуск";
  panel->Run(Command::LoadGraphs);
  // Loading a set-up adds its charts after the existing ones, and the last new chart becomes
  // selected.
  ASSERT_EQ(panel->Charts().size(), 4u);  // added to the charts there were
  EXPECT_EQ(panel->Charts()[2]->Model().CurveCount(), 2);
  EXPECT_EQ(EntryOf(panel->Charts()[2])->StateExpr, "RPM>1000");
  EXPECT_EQ(panel->Selected(), panel->Charts()[3]);
}

TEST_F(ChartsTest, ACurveFileLoadedTwiceShowsEveryChartTwiceAndIsNotFed) {
  test::TempDir files;
  LoadSetup({{{"RPM"}, {"OIL_P"}}, {{"LOAD"}}});
  for (int i = 0; i < 3; ++i) Tick();
  chosenFile = files.File("run.gph");
  panel->Run(Command::SaveCurves);
  ASSERT_TRUE(prompt.errors.empty()) << prompt.errors.front();
  // Saving sets GRPHDIR to the folder of the chosen file; the expected text ends in a slash, so
  // files.Path() is taken to end with one.
  EXPECT_EQ(ctx.options.GRPHDIR + "/", files.Path());
  std::string written;
  graph::SaveToStream(panel->Charts()[0]->Model(), written);

  panel->Run(Command::LoadCurves);
  panel->Run(Command::LoadCurves);
  const auto charts = panel->Charts();
  ASSERT_EQ(charts.size(), 6u);
  std::string loaded;
  // A loaded chart serialises exactly like the live chart that was saved.
  graph::SaveToStream(charts[2]->Model(), loaded);
  EXPECT_EQ(loaded, written);
  EXPECT_EQ(charts[4]->Model().GraphTitle, charts[2]->Model().GraphTitle);
  Tick();
  // Each of the two loads adds a copy of both charts (charts 2 to 5). Charts loaded from a file
  // are not fed, so they keep 3 points while the live chart gets its 4th.
  for (size_t i = 2; i < 6; ++i) EXPECT_EQ(Curve(charts[i]).points.size(), 3u) << i;
  EXPECT_EQ(Curve(charts[0]).points.size(), 4u);
}

TEST_F(ChartsTest, ClearEmptiesTheChartsOfEveryBoxAndStopHoldsThem) {
  // A second box shares ctx with the first, and so shares its graph time and its stop count.
  auto* other = new TGraphsPanel(&window, &ctx);
  LoadSetup({{{"RPM"}}});
  LoadSetup({{{"OIL_P"}}}, other);
  for (int i = 0; i < 60; ++i) Tick();  // past the first page
  TLiveChart* a = panel->Charts()[0];
  TLiveChart* b = other->Charts()[0];
  EXPECT_EQ(Curve(b).points.size(), 60u);
  const double span = X(a).hi - X(a).lo;

  // While graphsStopCount is not zero, ticks add no points.
  ctx.display.graphsStopCount = 1;
  Tick();
  EXPECT_EQ(Curve(a).points.size(), 60u);
  ctx.display.graphsStopCount = 0;

  // Clearing from one box empties both, resets each time axis to 0..span and sets graphTime back
  // to 0.
  panel->Run(Command::ClearGraphs);
  for (TLiveChart* c : {a, b}) {
    EXPECT_TRUE(Curve(c).points.empty());
    EXPECT_DOUBLE_EQ(X(c).lo, 0);
    EXPECT_DOUBLE_EQ(X(c).hi, span);
  }
  EXPECT_EQ(ctx.display.graphTime, 0);
  Tick();  // both boxes start again at the same time
  EXPECT_NEAR(Curve(a).points[0].x, 0.2, 1e-9);
  EXPECT_NEAR(Curve(b).points[0].x, 0.2, 1e-9);
}

TEST_F(ChartsTest, AChartMovedByTheUserTakesTheChartsOfOtherBoxesAlong) {
  auto* other = new TGraphsPanel(&window, &ctx);
  other->resize(400, 300);
  LoadSetup({{{"RPM"}}});
  LoadSetup({{{"OIL_P"}}}, other);
  TLiveChart* a = panel->Charts()[0];
  TLiveChart* b = other->Charts()[0];
  // A new time range followed by onChange on one chart, as a user's pan does, must spread to the
  // charts of the other box.
  a->Model().XAxis.SetRange(30, 50);
  a->onChange();  // as after the user's pan, glide or zoom
  EXPECT_DOUBLE_EQ(X(b).lo, 30);
  EXPECT_DOUBLE_EQ(X(b).hi, 50);
  // A box that goes leaves the others alone.
  delete other;
  // After the other box is deleted, onChange and the next tick must not reach its freed charts.
  a->onChange();
  Tick();
  EXPECT_EQ(Curve(a).points.size(), 1u);
}

TEST_F(ChartsTest, ScreenshotOfThreeLiveChartsWithConditionalColours) {
  const QString dir = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
  // The test is skipped unless the output folder is given.
  if (dir.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  TGraphsPanel shown(nullptr, &ctx);
  shown.resize(760, 620);
  shown.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
  // Only two hits in a row are needed here, so the conditional colours show up sooner.
  ctx.options.STATEMODECOUNT = 2;
  // The noisy signals of the demo unit, so the curves move from read to read.
  LoadSetup({{{"GEN_U", kGreen, "GEN_U>400.3", kRed}},
             {{"EXHAUST_T", 0x00FFFF, "EXHAUST_T>432", 0xFF00FF}, {"GEN_F", 0xFFFF00, "", kRed}},
             {{"BATT_U", 0xFFFFFF, "BATT_U>27.41", kRed}, {"OIL_P", 0x0080FF, "OIL_P>3.52", kRed}}},
            &shown);
  ASSERT_EQ(shown.Charts().size(), 3u);
  for (int i = 0; i < 45; ++i) Tick();
  // Each chart's value axis around its curves, as Ctrl+zoom would centre it.
  for (TLiveChart* c : shown.Charts()) {
    // lo and hi start at opposite extremes so that the first point sets both of them.
    double lo = 1e300, hi = -1e300;
    for (int k = 0; k < c->Model().CurveCount(); ++k)
      for (const auto& p : Curve(c, k).points) lo = std::min(lo, p.y), hi = std::max(hi, p.y);
    // The 15% pad plus 0.01 keeps a flat curve from getting a zero range. For example, values from
    // 3.5 to 3.6 give a pad of 0.025 and an axis from 3.475 to 3.625.
    const double pad = (hi - lo) * 0.15 + 0.01;
    c->Model().YAxis.SetRange(lo - pad, hi + pad);
  }
  shown.Select(shown.Charts()[1]);
  QApplication::processEvents();
  // A grab of the shown box is saved as the picture; the test fails if the file cannot be written.
  ASSERT_TRUE(shown.grab().save(dir + "/live-charts.png"));
}

}  // namespace
}  // namespace qdm::ui
