// The gauge control and the gauge strip on real widgets.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "ui/widgets/gauge.h"
#include "ui/widgets/gauge_strip.h"
#include "ui_test_support.h"
#include "util/errors.h"

namespace qdm::ui {
namespace {

using test::WaitFor;

// Compares only the RGB part: QColor built from a QRgb ignores its alpha, so an image pixel
// matches an opaque colour whatever its alpha byte.
bool SameRgb(QRgb pixel, const QColor& color) { return QColor(pixel).rgb() == color.rgb(); }

TEST(Gauge, StartsWithTheControlDefaults) {
  TGauge g;
  EXPECT_EQ(g.size(), QSize(100, 100));
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 100);
  EXPECT_EQ(g.Progress(), 0);
  EXPECT_EQ(g.Kind(), TGaugeKind::gkHorizontalBar);
  EXPECT_TRUE(g.ShowText());
  EXPECT_EQ(g.BorderStyle(), TGaugeBorderStyle::bsSingle);
  EXPECT_EQ(g.ForeColor(), QColor(Qt::black));
  EXPECT_EQ(g.BackColor(), QColor(Qt::white));
  // Opaque painting tells Qt the gauge covers its whole rectangle, so the background is not erased
  // before each paint.
  EXPECT_TRUE(g.testAttribute(Qt::WA_OpaquePaintEvent));
}

TEST(Gauge, MinValueAboveMaxValueIsRefusedAndLeavesTheGauge) {
  TGauge g;
  g.SetProgress(40);
  // 101 lies above the maximum 100 and -1 below the minimum 0, so both setters throw.
  EXPECT_THROW(g.SetMinValue(101), EError);
  EXPECT_THROW(g.SetMaxValue(-1), EError);
  EXPECT_EQ(g.MinValue(), 0);
  EXPECT_EQ(g.MaxValue(), 100);
  // A refused limit leaves the range and the progress as they were.
  EXPECT_EQ(g.Progress(), 40);
}

TEST(Gauge, ThePictureIsRedrawnOnANewPercentageAndItsImageOnlyOnANewSize) {
  TGauge g;
  g.resize(200, 22);
  g.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&g));
  // The first call fixes the baseline, since showing the gauge may already have painted.
  g.Picture();
  const int pictures = g.PictureCount();
  EXPECT_EQ(g.ImageAllocations(), 1);
  g.SetRange(0, 1000);
  // 505 and 509 of 1000 fall in the same whole percentage, so only the first call redraws; 700 is
  // a new one.
  g.SetProgress(505);
  g.Picture();
  EXPECT_EQ(g.PictureCount(), pictures + 1);
  g.SetProgress(509);  // still 50 %
  g.Picture();
  EXPECT_EQ(g.PictureCount(), pictures + 1);
  g.SetProgress(700);
  g.Picture();
  EXPECT_EQ(g.PictureCount(), pictures + 2);
  // The image is reused across redraws and allocated again only when the size changes.
  EXPECT_EQ(g.ImageAllocations(), 1);
  g.resize(300, 22);
  g.Picture();
  EXPECT_EQ(g.ImageAllocations(), 2);
}

TEST(Gauge, EachKindPaintsItsShare) {
  struct Case {
    TGaugeKind kind;
    int progress;
    // A point with a negative x means the kind has no coloured share to probe.
    QPoint fore, back;  // a point in ForeColor, one in BackColor
  } cases[] = {
      {TGaugeKind::gkHorizontalBar, 50, {20, 50}, {80, 50}},
      {TGaugeKind::gkVerticalBar, 50, {50, 80}, {50, 20}},
      {TGaugeKind::gkPie, 25, {70, 30}, {30, 70}},     // the sector right of twelve
      {TGaugeKind::gkNeedle, 50, {49, 60}, {20, 70}},  // the needle stands upright
      {TGaugeKind::gkText, 50, {-1, -1}, {20, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    TGauge g;
    g.SetKind(c.kind);
    // Text is turned off so the percentage cannot cover the probed points.
    g.SetShowText(false);
    g.SetForeColor(Qt::red);
    g.SetBackColor(Qt::white);
    g.SetProgress(c.progress);
    const QImage& picture = g.Picture();
    if (c.fore.x() >= 0) {
      EXPECT_TRUE(SameRgb(picture.pixel(c.fore), Qt::red));
    }
    EXPECT_TRUE(SameRgb(picture.pixel(c.back), Qt::white));
    // The single border paints pixel (0,0) in black for every kind.
    EXPECT_TRUE(SameRgb(picture.pixel(0, 0), Qt::black));  // the single border
  }
}

TEST(Gauge, PercentageTextStaysReadableOverBothColours) {
  auto darkPixels = [](TGauge& g) {
    const QImage& p = g.Picture();
    int n = 0;
    // The two-pixel margin leaves out the border, which is black and would count as dark.
    for (int y = 2; y < p.height() - 2; ++y)
      for (int x = 2; x < p.width() - 2; ++x) n += qGray(p.pixel(x, y)) < 128;
    return n;
  };
  TGauge g;
  g.resize(200, 40);
  // At 0 % the bar is all background white, so any dark pixel must come from the text.
  g.SetProgress(0);  // all white: the text shows dark
  EXPECT_GT(darkPixels(g), 0);
  g.SetShowText(false);
  // With text off no dark pixel remains, which proves the dark ones were the text.
  EXPECT_EQ(darkPixels(g), 0);
  g.SetShowText(true);
  // At 100 % the bar is all ForeColor, by default black, so the text must turn light to be seen.
  g.SetProgress(100);  // all black: the text shows light
  const QImage& p = g.Picture();
  int light = 0;
  for (int y = 2; y < p.height() - 2; ++y)
    for (int x = 2; x < p.width() - 2; ++x) light += qGray(p.pixel(x, y)) > 128;
  EXPECT_GT(light, 0);
}

// A shown strip, wide enough for its halves.
struct GaugeStripTest : ::testing::Test {
  // The strip uses ',' as the decimal separator in its labels.
  TGaugeStrip strip{nullptr, ','};
  void SetUp() override {
    strip.resize(600, 40);
    strip.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&strip));
  }
  static std::vector<TGaugeSpec> Three() {
    // Limits are the value times 1000: 0..6000000 is 0..6000, -40000..150000 is -40..150,
    // 2500..10000 is 2.5..10, as 90.5 becoming progress 90500 shows below.
    return {{"RPM", "Обороты", "об/мин", 0, 6000000},
            {"TEMP", "Температура", "°C", -40000, 150000},
            {"U", "Напряжение", "В", 2500, 10000}};
  }
};

TEST_F(GaugeStripTest, ThreeGaugesStackAtFiveThirtyTwoFiftyNine) {
  strip.Build(Three(), 22);
  EXPECT_EQ(strip.GaugeCount(), 3);
  // Rows of 22 start 27 apart (22 plus a gap of 5) at 5, 32 and 59; the last ends at 81 and a
  // bottom gap of 5 gives 86.
  EXPECT_EQ(strip.StripHeight(), 86);
  EXPECT_EQ(strip.height(), 86);
  // The halves split the client width at build time (600: the empty strip
  // had no scroll bar); the rows settle once the strip has its new height.
  const int half = 300;
  EXPECT_TRUE(WaitFor([&] { return strip.Gauge("U")->width() == half - 30; }));
  const char* names[] = {"RPM", "TEMP", "U"};
  const int tops[] = {5, 32, 59};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(names[i]);
    for (const char* suffix :
         {kGaugeTextSuffix, kGaugeSuffix, kGaugeLabelSuffix, kGaugeMinSuffix, kGaugeMaxSuffix}) {
      QWidget* w = strip.Child(names[i], suffix);
      ASSERT_NE(w, nullptr) << suffix;
      EXPECT_EQ(w->y(), tops[i]) << suffix;
      EXPECT_EQ(w->height(), 22) << suffix;
      EXPECT_EQ(w->toolTip(), QString(kGaugeStripHint)) << suffix;
    }
    TGauge* g = strip.Gauge(names[i]);
    // The gauge starts 5 past the half and ends 25 short of the right edge: 305 and width 270; the
    // minimum label is 5 further in at 310.
    EXPECT_EQ(g->x(), half + 5);
    EXPECT_EQ(g->width(), half - 30);
    EXPECT_EQ(g->ForeColor(), QColor(0, 255, 0));
    EXPECT_FALSE(g->ShowText());
    EXPECT_EQ(strip.Child(names[i], kGaugeTextSuffix)->x(), 5);
    EXPECT_EQ(strip.Child(names[i], kGaugeMinSuffix)->x(), half + 10);
    QWidget* max = strip.Child(names[i], kGaugeMaxSuffix);
    // The maximum label's right edge stays 5 inside the gauge's right edge.
    EXPECT_EQ(max->x() + max->width(), g->x() + g->width() - 5);
  }
  // A new gauge height lays the same gauges out again.
  strip.Arrange(30);
  // With rows of 30 the tops are 5, 40 and 75; 75 + 30 + 5 gives 110.
  EXPECT_EQ(strip.Gauge("U")->y(), 75);
  EXPECT_EQ(strip.StripHeight(), 110);
}

TEST_F(GaugeStripTest, NoGaugesLeaveAStripTwentyHighAndARebuildDropsTheOldControls) {
  strip.Build(Three());
  strip.Build({});
  EXPECT_EQ(strip.GaugeCount(), 0);
  // An empty strip keeps a height of 20 rather than shrinking to nothing.
  EXPECT_EQ(strip.StripHeight(), 20);
  EXPECT_EQ(strip.height(), 20);
  EXPECT_EQ(strip.Gauge("RPM"), nullptr);
  // No widget of the earlier three gauges survives the rebuild.
  EXPECT_TRUE(strip.widget()->findChildren<QWidget*>().isEmpty());
}

TEST_F(GaugeStripTest, LowerLimitTwoAndAHalfWithTheLocaleSeparator) {
  // With no upper limit given, the range here comes out as 2500..10000, that is 2.5 to 10.
  const TGaugeRange range = GaugeRangeOf(2.5, std::nullopt);
  strip.Build({{"U", "Напряжение", "В", range.minimum, range.maximum}});
  // The minimum shows only the digits it needs, "2,5", while the read-out uses two decimals and
  // the unit.
  EXPECT_EQ(strip.Label("U", kGaugeMinSuffix)->text(), "2,5");
  EXPECT_EQ(strip.Label("U", kGaugeMaxSuffix)->text(), "10");
  EXPECT_EQ(strip.Label("U")->text(), "2,50 В");
  EXPECT_EQ(strip.Gauge("U")->MinValue(), 2500);
  EXPECT_EQ(strip.Gauge("U")->MaxValue(), 10000);
}

TEST_F(GaugeStripTest, NaNPutsTheGaugeAtItsMinimumAndShowsNoValue) {
  strip.Build(Three());
  ASSERT_TRUE(strip.ShowValue("TEMP", 90.5));
  EXPECT_EQ(strip.Gauge("TEMP")->Progress(), 90500);
  EXPECT_EQ(strip.Label("TEMP")->text(), "90,50 °C");
  // NaN moves the gauge to its minimum of -40000 and replaces the read-out with the no-value text.
  ASSERT_TRUE(strip.ShowValue("TEMP", NAN));
  EXPECT_EQ(strip.Gauge("TEMP")->Progress(), -40000);
  EXPECT_EQ(strip.Label("TEMP")->text(), "НЕТ ЗНАЧ!");
  // An unknown name returns false and changes nothing.
  EXPECT_FALSE(strip.ShowValue("MISSING", 1.0));
}

TEST_F(GaugeStripTest, ValuesAreWrittenOnlyWhenTheyChange) {
  strip.Build(Three());
  EXPECT_EQ(strip.Writes(), 0);
  strip.ShowValue("U", 3.25);
  // 3.25 gives a new position 3250 and a new text, so two writes.
  EXPECT_EQ(strip.Writes(), 2);  // position and read-out
  strip.ShowValue("U", 3.25);
  EXPECT_EQ(strip.Writes(), 2);
  // 3.2514 gives position 3251 but the text stays "3,25 В", so only the position is written.
  strip.ShowValue("U", 3.2514);  // a new position, the same text
  EXPECT_EQ(strip.Writes(), 3);
  // The position is held at the maximum 10000, while the text still shows the value itself.
  strip.ShowValue("U", 99);  // clamped at the maximum, read-out shows the value
  EXPECT_EQ(strip.Gauge("U")->Progress(), 10000);
  EXPECT_EQ(strip.Label("U")->text(), "99,00 В");
}

TEST_F(GaugeStripTest, MinValueAboveMaxValueIsRefusedOnAStripGauge) {
  strip.Build(Three());
  TGauge* g = strip.Gauge("U");
  EXPECT_THROW(g->SetMinValue(10001), EError);
  EXPECT_EQ(g->MinValue(), 2500);
  EXPECT_EQ(g->MaxValue(), 10000);
}

TEST_F(GaugeStripTest, ADoubleClickAnywhereAsksForTheSetDialogThroughAQueuedEvent) {
  strip.Build(Three());
  QSignalSpy asked(&strip, &TGaugeStrip::SetRequested);
  QWidget* targets[] = {strip.Label("RPM"), strip.Label("TEMP", kGaugeTextSuffix),
                        strip.Gauge("U"), strip.widget()};
  int expected = 0;
  for (QWidget* target : targets) {
    SCOPED_TRACE(target->objectName().toStdString());
    QTest::mouseDClick(target, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // Right after the click the count is unchanged, because the request is posted and arrives only
    // when events are processed.
    EXPECT_EQ(asked.count(), expected);  // not from inside the mouse handler
    ++expected;
    EXPECT_TRUE(WaitFor([&] { return asked.count() == expected; }));
  }
}

TEST_F(GaugeStripTest, AWiderStripWidensCaptionAndGaugeAndKeepsTheMaximumAtTheRight) {
  strip.Build(Three());
  TGauge* g = strip.Gauge("RPM");
  // At 600 wide the gauge is 270, as laid out at build time.
  ASSERT_TRUE(WaitFor([&] { return g->width() == 270; }));  // settled at 600
  strip.resize(800, strip.height());
  EXPECT_TRUE(WaitFor([&] { return g->width() == 470; }));
  // Widening by 200 adds 200 to the gauge's width while its left edge stays at 305.
  EXPECT_EQ(g->x(), 305);
  EXPECT_EQ(strip.Child("RPM", kGaugeTextSuffix)->width(), 490);
  QWidget* max = strip.Child("RPM", kGaugeMaxSuffix);
  EXPECT_EQ(max->x() + max->width(), g->x() + g->width() - 5);
}

TEST_F(GaugeStripTest, EveryControlHasAnAccessibleName) {
  strip.Build(Three());
  for (QWidget* w : strip.widget()->findChildren<QWidget*>()) {
    SCOPED_TRACE(w->objectName().toStdString());
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    ASSERT_NE(iface, nullptr);
    EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
  }
  // A gauge is named by its parameter's caption.
  EXPECT_EQ(QAccessible::queryAccessibleInterface(strip.Gauge("RPM"))->text(QAccessible::Name),
            "Обороты");
}

}  // namespace
}  // namespace qdm::ui
