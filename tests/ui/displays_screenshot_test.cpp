// Pictures of the gauge strip and the set dialog for docs/gui.md. Taken only
// when QDM_SCREENSHOT_DIR names a folder (the command is in docs/gui.md).
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPixmap>
#include <QTest>

#include "description/param_list.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/widgets/gauge_strip.h"

namespace qdm::ui {
namespace {

// The variable is read again by each test, and an empty result makes that test skip before any
// widget is created, so the suite runs with no display output unless a folder is given.
QString ShotDir() { return qEnvironmentVariable("QDM_SCREENSHOT_DIR"); }

TEST(DisplayScreenshots, GaugeStripWithThreeGauges) {
  if (ShotDir().isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  TGaugeStrip strip(nullptr, ',');
  strip.resize(640, 90);
  strip.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  // The gauges are built only after the window is exposed at 640×90. U is given NAN, so the saved
  // picture also shows a gauge that has no number.
  strip.Build({{"RPM", "Обороты двигателя", "об/мин", 0, 6000000},
               {"TEMP", "Температура охлаждающей жидкости", "°C", -40000, 150000},
               {"U", "Напряжение бортсети", "В", 2500, 10000}});
  strip.ShowValue("RPM", 2350);
  strip.ShowValue("TEMP", 87.4);
  strip.ShowValue("U", NAN);
  // The short wait lets queued paint events run before the grab, so the picture holds the values
  // just shown.
  QTest::qWait(50);
  // grab renders the widget into a pixmap. save returns false when the file cannot be written, and
  // that fails the test instead of leaving an old picture.
  ASSERT_TRUE(strip.grab().save(ShotDir() + "/gauge-strip.png"));
}

TEST(DisplayScreenshots, SetDialog) {
  if (ShotDir().isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  ParamList params;
  const char* captions[] = {"Обороты двигателя", "Температура охлаждающей жидкости",
                            "Напряжение бортсети", "Давление масла", "Положение дросселя",
                            "Расход топлива (расчет)"};
  for (int i = 0; i < 6; ++i) {
    // Items 0 to 4 are meter parameters and item 5 is calculated. The setup enables calculations,
    // so the dialog lists both kinds.
    TParamItem& p = params.Add(i == 5 ? kCalculated : kMeters);
    p.Name = "P" + std::to_string(i);
    p.Caption = captions[i];
    params.IndexName(p);
    // Items 0 and 2 start with a GaugeBox display. By the first lambda below, they open as members
    // of the set.
    if (i == 0 || i == 2) p.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
  }
  TGraphDialogSetup setup;
  setup.caption = kMeterSetCaption;
  setup.defaultColor = kSetDialogBlue;
  setup.calculations = true;
  // The dialog gets three parts. The first says which displays count as members, the second adds a
  // new GaugeBox display to an item, and the third is left empty.
  TGraphDialog d(nullptr, params,
                 {[](const TParamDispItem& e) { return e.Where == DisplayKind::GaugeBox; },
                  [](TParamItem& p) -> TParamDispItem& {
                    return p.AddDisplay(nullptr, DisplayKind::GaugeBox, -1);
                  },
                  {}},
                 setup);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  // Row 2 is selected so the picture shows a highlighted entry.
  d.IndBox->setCurrentRow(2);
  QTest::qWait(50);
  ASSERT_TRUE(d.grab().save(ShotDir() + "/set-dialog.png"));
}

}  // namespace
}  // namespace qdm::ui
