// Pictures of the connected main window for docs/gui.md: the settings page
// with the drop-down list of a labelled value, the diagnostics page, the meters
// grid with live values, a refusal in the program's message box, the gauge
// strip under the meters grid and an extra live-data window with its gauges. Taken
// only when QDM_SCREENSHOT_DIR names a folder, on a real X server (the
// command is in docs/gui.md).
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "demo_window_start.h"
#include "shell/options.h"
#include "editing_sim_fixture.h"
#include "ui/gui_prompt.h"
#include "ui/main_window.h"
#include "ui/monitor/diag_form.h"
#include "ui/monitor/diag_windows.h"
#include "ui/monitor/display_sets.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/meters_panel.h"
#include "ui/widgets/gauge_strip.h"
#include "util/atomic_file.h"
#include "util/cp1251.h"

namespace qdm::ui {
namespace {

using test::DemoUnit;
using test::OnModal;
using test::SaveScreen;
using test::Settle;
using test::WaitFor;


TEST(Screenshots, ConnectedMainWindow) {
  const QString dir = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  DemoUnit unit;
  ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
  Options o;
  o.WAIT_COM_ANSWER = 300;
  StartUp s = test::DemoWindowStart(unit, o);
  TVrlSysForm window(s);
  window.show();
  window.move(20, 20);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.activateWindow();  // the focused cells show their highlight
  EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
  window.ConnBtn->click();
  ASSERT_TRUE(window.Ctx().unit.connected);
  TMeterGrid& meters = window.MeterGrid();
  ASSERT_TRUE(WaitFor([&] { return !meters.Text(1, meters.DataRows()).isEmpty(); }));

  // Settings: the protections page, the list of a labelled value open.
  TParamItem* overspeed = window.Ctx().desc.params.FindParam("OVERSPEED");
  auto* grid = dynamic_cast<TSettingGrid*>(overspeed->Displays.front()->Control);
  window.SettingPageControl->setCurrentIndex(1);
  grid->setFocus();
  ASSERT_TRUE(grid->SelectValueRow(overspeed->Displays.front()->Position));
  grid->RowAction(overspeed->Displays.front()->Position, false);
  Settle(400);
  SaveScreen(window, dir + "/settings.png");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

  // Diagnostics.
  window.PageControl2->setCurrentIndex(1);
  window.DiagPageControl->setCurrentIndex(1);
  Settle(400);
  SaveScreen(window, dir + "/diagnostics.png");

  // The meters grid with live values, the engine page beside it.
  window.PageControl2->setCurrentIndex(0);
  window.SettingPageControl->setCurrentIndex(0);
  meters.setFocus();
  Settle(600);
  SaveScreen(window, dir + "/meters.png");

  // A value past its limits, refused in the program's message box.
  GuiPrompt boxes(&window);
  window.Ctx().shell.prompt = &boxes;
  TParamItem* idle = window.Ctx().desc.params.FindParam("IDLE_RPM");
  auto* engine = dynamic_cast<TSettingGrid*>(idle->Displays.front()->Control);
  const int row = idle->Displays.front()->Position;
  engine->setFocus();
  ASSERT_TRUE(engine->SelectValueRow(row));
  bool shot = false;
  OnModal<QMessageBox>([&](QMessageBox* box) {
    Settle(400);
    SaveScreen(window, dir + "/message.png");
    shot = true;
    box->accept();
  });
  engine->SetText(1, row, "1500");
  engine->CommitRow(row);
  EXPECT_TRUE(shot);
}

TEST(Screenshots, GaugesAndAnExtraWindow) {
  const QString dir = qEnvironmentVariable("QDM_SCREENSHOT_DIR");
  if (dir.isEmpty()) GTEST_SKIP() << "QDM_SCREENSHOT_DIR is not set";
  DemoUnit unit;
  ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
  ASSERT_TRUE(WriteFileAtomic(unit.dir.File("qdm_gph.ini"),
                              Utf8ToCp1251("[GAUGES]\nRPM=0\nCOOLANT_T=0\nOIL_P=0\nBATT_U=0\n"
                                           "FUEL_LEVEL=0\n")));
  Options o;
  o.WAIT_COM_ANSWER = 300;
  StartUp s = test::DemoWindowStart(unit, o);
  TVrlSysForm window(s);
  window.Ctx().shell.decimalSeparator = ',';
  window.show();
  window.move(20, 20);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.ConnBtn->click();
  ASSERT_TRUE(window.Ctx().unit.connected);
  TGaugeStrip& strip = window.Meters().Strip();
  ASSERT_EQ(strip.GaugeCount(), 5);
  ASSERT_TRUE(WaitFor([&] { return strip.Writes() >= 10; }));
  Settle(600);
  SaveScreen(window, dir + "/gauges-connected.png");

  window.findChild<QToolButton*>("NewDiagWindow")->click();
  TDiagForm* form = window.DiagWindows().Forms().back();
  for (const char* name : {"GEN_U", "GEN_F", "GEN_I", "LOAD"})
    window.Ctx().desc.params.FindParam(name)->AddDisplay(&form->Strip(), -1);
  BuildGauges(form->Strip(), window.Ctx());
  form->move(120, 140);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
  ASSERT_TRUE(WaitFor([&] { return form->Strip().Writes() >= 8; }));
  Settle(600);
  SaveScreen(*form, dir + "/extra-window.png");
}

}  // namespace
}  // namespace qdm::ui
