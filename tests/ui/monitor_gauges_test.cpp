// The gauge strip of the main window against the simulated demo unit: the
// gauges the program folder's "GAUGES" section names, stacked at the gauge
// height, with their limits, fed by the polling tick; the set dialogs of the
// strip and the meters grid behind double clicks, only when connected or in
// file mode; the choice written back; the splitter's limit.
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QSplitter>
#include <QTimer>
#include <cmath>

#include "description/param_item.h"
#include "monitor_live_fixture.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/meters_panel.h"
#include "ui/widgets/gauge.h"
#include "ui/widgets/gauge_strip.h"
#include "unit/connection.h"
#include "unit/file_mode.h"
#include "util/errors.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

using test::OnModal;
using test::WaitFor;

// Rejects every modal dialog that comes up while it lives, counting them.
class DialogGuard {
 public:
  DialogGuard() {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
        ++seen;
        d->reject();
      }
    });
    timer_.start(5);
  }
  int seen = 0;

 private:
  QTimer timer_;
};

// Checks the line of `caption` in the set dialog and confirms it.
void CheckAndConfirm(TGraphDialog* d, const QString& caption) {
  const auto found = d->IndBox->findItems(caption, Qt::MatchExactly);
  ASSERT_EQ(found.size(), 1);
  found.front()->setCheckState(found.front()->checkState() == Qt::Checked ? Qt::Unchecked
                                                                          : Qt::Checked);
  d->OkBtn->click();
}

class GaugesTest : public test::LiveWindowTest {
 protected:
  TGaugeStrip& Strip() { return window->Meters().Strip(); }
  int Top(const char* name, const char* suffix = kGaugeSuffix) {
    QWidget* w = Strip().Child(name, suffix);
    return w ? w->y() : -1;
  }
  QString Text(const char* name, const char* suffix) {
    QLabel* l = Strip().Label(name, suffix);
    return l ? l->text() : QString("(none)");
  }
  void DoubleClick(QWidget* w, QPoint at = QPoint(5, 5)) {
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, at);
  }
};

TEST_F(GaugesTest, ThreeGaugesStackAtFiveThirtyTwoFiftyNineInAStrip86High) {
  Open("[GAUGES]\nBATT_U=0\nRPM=0\nOIL_P=0\n");
  Connect();
  ASSERT_EQ(Strip().GaugeCount(), 3);
  // In the description's order, not the section's.
  EXPECT_EQ(Top("RPM"), 5);
  EXPECT_EQ(Top("OIL_P"), 32);
  EXPECT_EQ(Top("BATT_U"), 59);
  for (const char* suffix : {kGaugeTextSuffix, kGaugeLabelSuffix, kGaugeMinSuffix, kGaugeMaxSuffix})
    EXPECT_EQ(Top("OIL_P", suffix), 32) << suffix;
  EXPECT_EQ(Strip().Child("OIL_P", kGaugeSuffix)->height(), 22);
  EXPECT_EQ(window->GaugeBox->height(), 86);
  EXPECT_EQ(Text("RPM", kGaugeTextSuffix), "Обороты двигателя");
  EXPECT_EQ(Strip().Gauge("RPM")->MaxValue(), 3000000);
  const int positions[] = {0, 1, 2};
  const char* names[] = {"RPM", "OIL_P", "BATT_U"};
  for (int i = 0; i < 3; ++i) {
    const TParamItem* p = Ctx().desc.params.FindParam(names[i]);
    ASSERT_EQ(p->Displays.size(), 2u);  // the meters grid's and the strip's
    EXPECT_EQ(p->Displays[1]->Control, &Strip());
    EXPECT_EQ(p->Displays[1]->Position, positions[i]);
  }

  // The tick writes position and read-out.
  EXPECT_EQ(Tick(), TickResult::Done);
  const TParamItem* rpm = Ctx().desc.params.FindParam("RPM");
  EXPECT_EQ(Strip().Gauge("RPM")->Progress(), static_cast<int>(std::lround(rpm->Value * 1000)));
  EXPECT_EQ(Text("RPM", kGaugeLabelSuffix).toStdString(),
            FormatFixed(rpm->Value, 2, '.') + " об/мин");

  // A new gauge height lays the rows out again.
  Ctx().options.GAUGEHEIGHT = 30;
  window->RebuildGauges();
  EXPECT_EQ(Top("RPM"), 5);
  EXPECT_EQ(Top("OIL_P"), 40);
  EXPECT_EQ(Top("BATT_U"), 75);
  EXPECT_EQ(window->GaugeBox->height(), 110);
}

TEST_F(GaugesTest, NoGaugesSectionGivesNoGaugesAndAStrip20High) {
  Open();
  Connect();
  EXPECT_EQ(Strip().GaugeCount(), 0);
  EXPECT_EQ(window->GaugeBox->height(), 20);
  EXPECT_EQ(window->MeterGrid().DataRows(), 14);  // every live parameter instead
}

TEST_F(GaugesTest, LowerLimitTwoAndAHalfWithTheLocalesSeparator) {
  for (char sep : {'.', ','}) {
    SCOPED_TRACE(sep);
    separator = sep;
    Open("[GAUGES]\nOIL_P=0\n");
    Connect();
    const QString s(sep);
    EXPECT_EQ(Text("OIL_P", kGaugeMinSuffix), "2" + s + "5");
    EXPECT_EQ(Text("OIL_P", kGaugeMaxSuffix), "6");
    EXPECT_EQ(Text("OIL_P", kGaugeLabelSuffix), "2" + s + "50 бар");  // before any tick
    TGauge& gauge = *Strip().Gauge("OIL_P");
    EXPECT_EQ(gauge.MinValue(), 2500);
    // A minimum above the maximum is refused and leaves the gauge as it was.
    EXPECT_THROW(gauge.SetMinValue(6001), EError);
    EXPECT_EQ(gauge.MinValue(), 2500);
    EXPECT_EQ(gauge.MaxValue(), 6000);
    window.reset();
  }
}

TEST_F(GaugesTest, NoValueShowsNoValueWithTheGaugeAtItsMinimum) {
  Open("[CALCS]\nNOVAL=Без значения$$sqrt(0-1)\n[GAUGES]\nNOVAL=0\nOIL_P=0\n");
  Connect();
  ASSERT_EQ(Strip().GaugeCount(), 2);
  Strip().Gauge("NOVAL")->SetProgress(5000);
  EXPECT_EQ(Tick(), TickResult::Done);
  EXPECT_EQ(Text("NOVAL", kGaugeLabelSuffix), "НЕТ ЗНАЧ!");
  EXPECT_EQ(Strip().Gauge("NOVAL")->Progress(), 0);
  EXPECT_NE(Text("OIL_P", kGaugeLabelSuffix), "НЕТ ЗНАЧ!");
}

TEST_F(GaugesTest, DoubleClicksDoNothingUnlessConnectedOrInFileMode) {
  Open("[GAUGES]\nRPM=0\n");
  QSignalSpy gaugeRequests(&window->Meters(), &TMetersPanel::GaugeSetRequested);
  QSignalSpy meterRequests(&window->Meters(), &TMetersPanel::MeterSetRequested);
  {
    DialogGuard guard;
    DoubleClick(window->GaugeBox->viewport());
    DoubleClick(window->MetGrid->viewport());
    ASSERT_TRUE(WaitFor([&] { return gaugeRequests.count() == 1 && meterRequests.count() == 1; }));
    EXPECT_EQ(guard.seen, 0);
  }

  SetFileOpen(Ctx(), true);  // an offline settings file counts for the main window
  QString caption;
  OnModal<TGraphDialog>([&](TGraphDialog* d) {
    caption = d->windowTitle();
    d->reject();
  });
  DoubleClick(window->GaugeBox->viewport());
  ASSERT_TRUE(WaitFor([&] { return !caption.isEmpty(); }));
  EXPECT_EQ(caption, "Настройка индикаторов");
  SetFileOpen(Ctx(), false);
}

TEST_F(GaugesTest, TheGaugeSetDialogRebuildsTheStripAndTheChoiceIsStored) {
  Open("[GAUGES]\nRPM=0\n");
  Connect();
  ASSERT_EQ(Strip().GaugeCount(), 1);
  bool done = false;
  OnModal<TGraphDialog>([&](TGraphDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Настройка индикаторов");
    EXPECT_FALSE(d->CalcBtn->isVisible());
    CheckAndConfirm(d, "Давление масла");
    done = true;
  });
  DoubleClick(Strip().Label("RPM"));  // on a read-out as on the empty strip
  ASSERT_TRUE(WaitFor([&] { return done && Strip().GaugeCount() == 2; }));
  EXPECT_EQ(Top("OIL_P"), 32);
  EXPECT_EQ(window->GaugeBox->height(), 59);
  EXPECT_TRUE(Ctx().desc.displaySetsChanged);

  window->DiscBtn->click();
  IniDocument saved;
  ASSERT_TRUE(saved.LoadFromFile(unit.dir.File("qdm_gph.ini")));
  EXPECT_EQ(saved.ReadSection("GAUGES"), (std::vector<std::string>{"RPM", "OIL_P"}));
  EXPECT_EQ(saved.ReadSection("METERS").size(), 14u);
  EXPECT_EQ(Strip().GaugeCount(), 0);  // gone with the description
}

TEST_F(GaugesTest, TheMetersSetDialogOffersCalculationsAndRebuildsTheGrid) {
  Open();
  Connect();
  TMeterGrid& grid = window->MeterGrid();
  ASSERT_EQ(grid.DataRows(), 14);
  bool done = false;
  OnModal<TGraphDialog>([&](TGraphDialog* d) {
    EXPECT_EQ(d->windowTitle(), "Настройка измерителей");
    EXPECT_TRUE(d->CalcBtn->isVisible());
    EXPECT_TRUE(d->CalcBtn->isEnabled());
    CheckAndConfirm(d, "Обороты двигателя");
    done = true;
  });
  DoubleClick(grid.viewport(), grid.visualRect(grid.model()->index(2, 1)).center());
  ASSERT_TRUE(done);
  EXPECT_EQ(grid.DataRows(), 13);
  EXPECT_EQ(grid.Text(0, 1), "Температура охлаждающей жидкости");
  EXPECT_TRUE(Ctx().desc.displaySetsChanged);
}

TEST_F(GaugesTest, TheSplitterKeepsFiftyPixelsOfTheTabAboveTheStrip) {
  Open();
  Connect();
  QSplitter* splitter = window->Splitter2;
  const int page = window->MetersTab->height();
  splitter->setSizes({0, page});
  EXPECT_LE(window->GaugeBox->height(), page - 50);
  EXPECT_GE(window->GaugeBox->height(), page - 50 - 1);
}

}  // namespace
}  // namespace qdm::ui
