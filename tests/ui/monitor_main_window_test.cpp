// The connected main window against the simulated demo unit: connecting and
// disconnecting by button and key with the lamp, the state line (painted at
// once), the caption and the buttons of each state; a pulled cable and its
// recovery; live meters on the polling timer; re-reading; the program's
// message box; file mode left by CloseBtn; the stop-graphs counter.
#include <QLabel>
#include <algorithm>
#include <QMessageBox>
#include <QSplitter>
#include <QTest>
#include <QToolButton>

#include "demo_window_start.h"
#include "unit/file_mode.h"
#include "shell/options.h"
#include "editing_sim_fixture.h"
#include "ui/gui_prompt.h"
#include "ui/main_window.h"
#include "monitor/chart_setups.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/live_chart.h"
#include "ui/monitor/meter_grid.h"
#include "ui/monitor/poll_timer.h"
#include "ui/widgets/threaded_timer.h"

namespace qdm::ui {
namespace {

using test::DemoUnit;
using test::OnModal;
using test::WaitFor;

// Lamp colours: red while there is no working link, green while connected.
const QColor kRed(255, 0, 0);
// Compared exactly against the indicator's Window palette colour.
const QColor kGreen(0, 255, 0);

// Every text the state line was painted with, in order.
class PaintLog : public QObject {
 public:
  // Installs itself on the label at construction, so logging starts before the window is shown.
  // The label must outlive the log, which is why `TearDown` resets `paints` first.
  explicit PaintLog(QLabel* label) : label_(label) { label->installEventFilter(this); }
  // The text is read at paint time, so a text that was set and replaced before any paint never
  // appears. That is how the tests prove each step was painted at once. A repaint with an
  // unchanged text is not logged again.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint &&
        (texts.empty() || texts.back() != label_->text().toStdString()))
      texts.push_back(label_->text().toStdString());
    return false;
  }
  // True if the text was painted at any point since the log was last cleared.
  bool Saw(const std::string& text) const {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  std::vector<std::string> texts;

 private:
  QLabel* label_;
};

class ConnectedWindow : public ::testing::Test {
 protected:
  // The arguments go to the simulator. `PulledCable` uses them to make the unit go silent.
  explicit ConnectedWindow(std::vector<std::string> simArgs = {}) : unit(std::move(simArgs)) {}

  // The window on the demo unit; `device` replaces the simulator's device.
  void Open(bool connectAtStart = false, const std::string& device = {}) {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    Options o;
    o.WAIT_COM_ANSWER = 300;
    o.TIMER = timer;
    StartUp s = test::DemoWindowStart(unit, o, device);
    // When true the window connects by itself once up, as the connect-at-start test waits for.
    s.connectAtStart = connectAtStart;
    window = std::make_unique<TVrlSysForm>(s);
    window->Ctx().shell.prompt = &prompt;
    paints = std::make_unique<PaintLog>(window->StateText);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    paints.reset();
    window.reset();
  }

  Context& Ctx() { return window->Ctx(); }
  // The lamp is the indicator's background colour.
  QColor Lamp() const { return window->ConnectIndicator->palette().color(QPalette::Window); }
  std::string State() const { return window->StateText->text().toStdString(); }
  TMeterGrid& Meters() { return window->MeterGrid(); }
  std::string Caption() const { return window->windowTitle().toStdString(); }

  DemoUnit unit;
  int timer = 200;
  qdm::test::ScriptedPrompt prompt;
  std::unique_ptr<TVrlSysForm> window;
  std::unique_ptr<PaintLog> paints;
};

// Walks the whole link: disconnected look, connect by button with each step of the road painted,
// connected look, then disconnect. Each state is checked through lamp, caption, buttons, pages and
// timer.
TEST_F(ConnectedWindow, ConnectAndDisconnectShowEveryStateOfTheLink) {
  Open();
  const std::string base = "QDM-System Конфигуратор 1.7b";
  EXPECT_EQ(Lamp(), kRed);
  EXPECT_EQ(Caption(), base);
  EXPECT_TRUE(window->ConnBtn->isEnabled());
  EXPECT_FALSE(window->DiscBtn->isEnabled());
  EXPECT_FALSE(window->ReReadBtn->isEnabled());
  // Tab 1 of `PageControl2` is hidden while no unit is connected.
  EXPECT_FALSE(window->PageControl2->isTabVisible(1));

  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  // A successful connect gives no message.
  EXPECT_TRUE(prompt.said.empty());
  // Each text of the road was painted while the road went on.
  EXPECT_TRUE(paints->Saw("Поиск на " + unit.sim->Device()));
  EXPECT_TRUE(paints->Saw("Чтение идентификаторов блока"));
  EXPECT_TRUE(paints->Saw("Чтение калибровок"));
  EXPECT_EQ(State(), "");
  EXPECT_EQ(Lamp(), kGreen);
  // While connected the caption carries the description file's path in brackets.
  EXPECT_EQ(Caption(), base + " [" + unit.dir.Path() + "qdm-demo.bin]");
  EXPECT_EQ(window->VersionText->text().toStdString(), "DGU-100 DEMO       00042 от 12/05/25 [v.17]");
  EXPECT_EQ(window->VersionText->toolTip().toStdString(),
            "DGU-100 DEMO       00042\r\nДата выпуска: 12/05/25\r\nВерсия прошивки: 17");
  EXPECT_FALSE(window->ConnBtn->isEnabled());
  EXPECT_TRUE(window->DiscBtn->isEnabled());
  EXPECT_TRUE(window->PSearchBtn->isEnabled());
  EXPECT_TRUE(window->ReReadBtn->isEnabled());
  EXPECT_TRUE(window->SaveBtn->isEnabled());
  EXPECT_EQ(window->SettingPageControl->count(), 4);
  EXPECT_FALSE(window->LogoPanel->isVisible());
  EXPECT_TRUE(window->PageControl2->isTabVisible(1));  // "allowdiag" is 1
  EXPECT_EQ(window->DiagPageControl->count(), 2);
  EXPECT_EQ(window->PageControl2->currentIndex(), 0);
  // Polling runs only while connected; after disconnect it is off again.
  EXPECT_TRUE(window->IndTimer().Enabled());

  // Cleared so that only the disconnect's paints are checked.
  paints->texts.clear();
  window->DiscBtn->click();
  EXPECT_FALSE(Ctx().unit.connected);
  EXPECT_TRUE(paints->Saw("Завершение связи"));
  EXPECT_EQ(State(), "Нет соединения");
  EXPECT_EQ(Lamp(), kRed);
  EXPECT_EQ(Caption(), base);
  EXPECT_TRUE(window->VersionText->text().isEmpty());
  EXPECT_TRUE(window->VersionText->toolTip().isEmpty());
  EXPECT_TRUE(window->ConnBtn->isEnabled());
  EXPECT_FALSE(window->DiscBtn->isEnabled());
  EXPECT_FALSE(window->PSearchBtn->isEnabled());
  EXPECT_FALSE(window->ReReadBtn->isEnabled());
  EXPECT_EQ(window->SettingPageControl->count(), 0);
  EXPECT_TRUE(window->LogoPanel->isVisible());
  EXPECT_FALSE(window->PageControl2->isTabVisible(1));
  EXPECT_FALSE(window->IndTimer().Enabled());
  // The meters go back to the single empty row a new grid starts with.
  EXPECT_EQ(Meters().DataRows(), 1);
}

// Sent to the window itself. F9 with nothing connected changes nothing, F8 and Return connect, F9
// disconnects.
TEST_F(ConnectedWindow, KeysConnectAndDisconnect) {
  Open();
  QTest::keyClick(window.get(), Qt::Key_F9);  // nothing to disconnect
  EXPECT_FALSE(Ctx().unit.connected);
  QTest::keyClick(window.get(), Qt::Key_F8);
  ASSERT_TRUE(Ctx().unit.connected);
  QTest::keyClick(window.get(), Qt::Key_F9);
  EXPECT_FALSE(Ctx().unit.connected);
  QTest::keyClick(window.get(), Qt::Key_Return);
  EXPECT_TRUE(Ctx().unit.connected);
}

// Connecting happens after the window is up, so the test polls for it up to the given limit rather
// than checking at once.
TEST_F(ConnectedWindow, TheConnectArgumentConnectsOnceTheWindowIsUp) {
  Open(true);
  EXPECT_TRUE(WaitFor([&] { return Ctx().unit.connected; }, 10000));
}

// A device path that does not exist makes the search fail.
TEST_F(ConnectedWindow, NoUnitGivesTheMessageAndLeavesTheWindowDisconnected) {
  Open(false, unit.dir.File("no-such-tty"));
  window->ConnBtn->click();
  EXPECT_FALSE(Ctx().unit.connected);
  ASSERT_EQ(prompt.said.size(), 1u);
  // `rfind` from 0 returns 0 only when the message begins with that text, so this is a prefix
  // test.
  EXPECT_EQ(prompt.said[0].rfind("Устройство не обнаружено", 0), 0u);
  EXPECT_EQ(State(), "Нет соединения");
  EXPECT_EQ(Lamp(), kRed);
  EXPECT_TRUE(window->ConnBtn->isEnabled());
  EXPECT_FALSE(window->DiscBtn->isEnabled());
}

// A second copy of the description gives two candidates, so the window must ask which to use. With
// `cancel` set the one pick is cancelled: no connection and no message follow.
TEST_F(ConnectedWindow, CancellingTheDescriptionChoiceShowsNothing) {
  std::filesystem::copy_file(unit.dir.File("qdm-demo.bin"), unit.dir.File("qdm-demo-2.bin"));
  prompt.cancel = true;
  Open();
  window->ConnBtn->click();
  EXPECT_FALSE(Ctx().unit.connected);
  EXPECT_EQ(prompt.picks.size(), 1u);
  EXPECT_TRUE(prompt.said.empty());
  EXPECT_TRUE(window->ConnBtn->isEnabled());
}

// With `timer` at 50 the poll timer's interval is 50. The test waits for a first value in row 1,
// then for that value to change, which needs live ticks. It also checks the value shown in row 11
// and that at least two ticks ran.
TEST_F(ConnectedWindow, MetersChangeOnTheTicksOfTheThreadedTimer) {
  timer = 50;
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  EXPECT_EQ(window->IndTimer().Interval(), 50u);
  EXPECT_EQ(Meters().Text(0, 1), "Обороты двигателя");
  // Waits because values arrive only on ticks after the connect.
  ASSERT_TRUE(WaitFor([&] { return !Meters().Text(1, 1).isEmpty(); }));
  const QString first = Meters().Text(1, 1);
  // The engine speed is a sine wave on the unit: it moves from tick to tick.
  EXPECT_TRUE(WaitFor([&] { return Meters().Text(1, 1) != first; }));
  EXPECT_EQ(Meters().Text(1, 11), "РАБОТА");
  EXPECT_GE(window->IndTimer().Timer().TickCount(), 2u);
}

TEST_F(ConnectedWindow, ReReadShowsWhatTheUnitHoldsNow) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  // The grid cell showing this setting is found through its first display: `Control` is the grid
  // and `Position` is its row.
  TParamItem* item = Ctx().desc.params.FindParam("START_ATTEMPTS");
  ASSERT_NE(item, nullptr);
  auto* grid = dynamic_cast<TSettingGrid*>(item->Displays.front()->Control);
  const int row = item->Displays.front()->Position;
  EXPECT_EQ(grid->Text(1, row), "3");
  // Another program changed the word behind this one's back.
  ASSERT_TRUE(Ctx().unit.frames.Exchange(2, 2, 7));
  window->ReReadBtn->click();
  EXPECT_EQ(grid->Text(1, row), "7");
  EXPECT_TRUE(paints->Saw("Чтение калибровок"));
}

// A real `GuiPrompt` replaces the scripted one so the program's own message box appears. A value
// outside the allowed range is refused, and the cell returns to its previous value.
TEST_F(ConnectedWindow, ARefusedValueIsShownInTheProgramsMessageBox) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  GuiPrompt boxes(window.get());
  Ctx().shell.prompt = &boxes;
  TParamItem* item = Ctx().desc.params.FindParam("IDLE_RPM");
  auto* grid = dynamic_cast<TSettingGrid*>(item->Displays.front()->Control);
  const int row = item->Displays.front()->Position;
  grid->setFocus();
  ASSERT_TRUE(grid->SelectValueRow(row));
  QString shown;
  // The handler is registered before the commit because the box is modal: `CommitRow` would not
  // return until something closes it. The handler keeps the text and accepts.
  OnModal<QMessageBox>([&](QMessageBox* box) {
    shown = box->text();
    box->accept();
  });
  grid->SetText(1, row, "5000");
  grid->CommitRow(row);
  EXPECT_EQ(shown.toStdString(), "Некорректное значение!\r\nДопустимое значение от 600 до 1200");
  EXPECT_EQ(grid->Text(1, row), "800");
}

// Opening file mode directly enables `CloseBtn`. Clicking it leaves file mode and disables the
// button again.
TEST_F(ConnectedWindow, CloseBtnLeavesFileMode) {
  Open();
  SetFileOpen(Ctx(), true);
  EXPECT_TRUE(window->CloseBtn->isEnabled());
  window->CloseBtn->click();
  EXPECT_FALSE(Ctx().file.open);
  EXPECT_FALSE(window->CloseBtn->isEnabled());
}

// The user's click raises the counter to 1 and checks the button. The program call with true then
// toggles the checked button back off first, so the counter drops to 0 and the hint is the one for
// stopping.
TEST_F(ConnectedWindow, StopGraphsIsACounterBehindItsButton) {
  Open();
  window->GraphsStopBtn->click();
  EXPECT_EQ(Ctx().display.graphsStopCount, 1);
  EXPECT_TRUE(window->GraphsStopBtn->isChecked());
  window->GraphsStopBtnClick(true);  // the program's own pause on top
  EXPECT_EQ(Ctx().display.graphsStopCount, 0);
  EXPECT_FALSE(window->GraphsStopBtn->isChecked());
  EXPECT_EQ(window->GraphsStopBtn->toolTip().toStdString(), "Остановить графики");
}

// The settings panel is pushed to its minimum width. Moving focus into one of its grids must then
// widen it to half the central widget, within one pixel.
TEST_F(ConnectedWindow, EnteringASettingsPanelPushedToItsMinimumOpensItToHalfTheWindow) {
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  // Focus starts outside the panel so that focusing the grid is an entry into the panel.
  Meters().setFocus();
  // The width the splitter can share between its two sides, without the handle.
  const int across = window->Splitter1->width() - TVrlSysForm::kSplitterWidth;
  window->Splitter1->setSizes({TVrlSysForm::kSettingMinWidth, across - TVrlSysForm::kSettingMinWidth});
  ASSERT_EQ(window->SettingPanel->width(), TVrlSysForm::kSettingMinWidth);
  auto* grid = window->SettingPageControl->currentWidget()->findChild<TSettingGrid*>();
  ASSERT_NE(grid, nullptr);
  grid->setFocus();
  EXPECT_TRUE(WaitFor([&] { return window->SettingPanel->width() > TVrlSysForm::kSettingMinWidth; }));
  EXPECT_NEAR(window->SettingPanel->width(), window->centralWidget()->width() / 2, 1);
}

// The cable is pulled after 300 requests (well after the connection) for 8
// requests: three unanswered meter reads (each sent twice) declare the link
// lost, two unanswered version checks (sent once) follow, then the unit
// answers again.
class PulledCable : public ConnectedWindow {
 protected:
  // The two arguments: the simulator goes silent after 300 requests, for 8 requests.
  PulledCable() : ConnectedWindow({"--silence-after", "300", "--silence-for", "8"}) {}
};

// Fast ticks bring the silence soon. While the link is lost, re-reading is off but disconnecting
// is still possible. On recovery the calibrations are read exactly once more, counted by the
// simulator's log lines with the given prefix.
TEST_F(PulledCable, TheLampTurnsRedAndRecoveryRereadsTheCalibrations) {
  timer = 20;
  Open();
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  const size_t readsAtConnect = unit.Lines("R op=1 addr=0 ").size();
  ASSERT_TRUE(WaitFor([&] { return Lamp() == kRed; }, 30000));
  EXPECT_EQ(State(), "Ошибка связи с устройством");
  // Three link errors, one per unanswered meter read.
  EXPECT_EQ(Ctx().unit.linkErrors, 3);
  EXPECT_FALSE(window->ReReadBtn->isEnabled());
  EXPECT_TRUE(window->DiscBtn->isEnabled());
  ASSERT_TRUE(WaitFor([&] { return Lamp() == kGreen; }, 30000));
  EXPECT_EQ(State(), "");
  EXPECT_TRUE(paints->Saw("Ошибка связи с устройством"));
  EXPECT_TRUE(window->ReReadBtn->isEnabled());
  // Sound again: every calibration was read once more.
  EXPECT_EQ(unit.Lines("R op=1 addr=0 ").size(), readsAtConnect + 1);
  EXPECT_TRUE(Ctx().unit.connected);
}

// The graph bar of the main window runs its commands in the graphs tab, and
// the polling timer feeds the charts until ClearGraphsBtn and GraphsStopBtn.
TEST_F(ConnectedWindow, TheGraphBarMakesChartsThePollingFeeds) {
  timer = 50;
  Open();
  auto* make = window->findChild<QToolButton*>("MakeGraphBtn");
  auto* load = window->findChild<QToolButton*>("LoadGraphsBtn");
  auto* remove = window->findChild<QToolButton*>("DeleteGraphBtn");
  ASSERT_TRUE(make && load && remove);
  EXPECT_FALSE(load->isEnabled());  // nothing to chart before a description
  window->ConnBtn->click();
  ASSERT_TRUE(Ctx().unit.connected);
  EXPECT_TRUE(load->isEnabled());
  EXPECT_FALSE(remove->isEnabled());

  // Writes a set-up named "run" into the program's settings, with one chart of RPM and one of
  // OIL_P.
  WriteChartSetup(Ctx().program.ini, "run", {{{"RPM"}}, {{"OIL_P"}}}, Ctx().shell.decimalSeparator);
  prompt.pick = "run";
  load->click();
  TGraphsPanel& graphs = window->Graphs();
  ASSERT_EQ(graphs.Charts().size(), 2u);
  EXPECT_TRUE(remove->isEnabled());  // the last chart is selected
  TLiveChart* chart = graphs.Charts()[0];
  ASSERT_TRUE(WaitFor([&] { return chart->MaxPointCount() >= 2; }));

  // Stopping then clearing empties the charts. They must stay empty over many exchanges and fill
  // again after the stop is undone.
  window->GraphsStopBtn->click();
  EXPECT_EQ(Ctx().display.graphsStopCount, 1);
  window->findChild<QToolButton*>("ClearGraphsBtn")->click();
  EXPECT_EQ(chart->MaxPointCount(), 0u);
  // Two ticks at least: the stopped charts stay empty.
  const size_t ticks = Ctx().unit.frames.ExchangeCount();
  // Many exchanges past the count taken above, so several polling ticks have passed while stopped.
  ASSERT_TRUE(WaitFor([&] { return Ctx().unit.frames.ExchangeCount() > ticks + 40; }));
  EXPECT_EQ(chart->MaxPointCount(), 0u);
  window->GraphsStopBtn->click();
  EXPECT_EQ(Ctx().display.graphsStopCount, 0);
  ASSERT_TRUE(WaitFor([&] { return chart->MaxPointCount() >= 1; }));

  // Removes the selected chart, leaving one.
  remove->click();
  EXPECT_EQ(graphs.Charts().size(), 1u);
  // Disconnects before the fixture destroys the window.
  window->DiscBtn->click();
}

}  // namespace
}  // namespace qdm::ui
