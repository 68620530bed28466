// The processor load of the main window while it polls: the demo unit on the
// simulator, 14 meters, 4 gauges and 3 live charts of 4 curves, the polling
// timer at 200 ms, one tab in front. Prints the program's own processor time
// (user + system, every thread; the simulator is another process) over the
// wall time, as a percentage of one core, and the ticks done.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bin/gui_poll_load [seconds] [graphs|meters]
//
// Not a test: it runs for a minute by default and its figure depends on the
// machine.
#include <sys/resource.h>

#include <QApplication>
#include <QEventLoop>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "description/param_views.h"
#include "fake_shell.h"
#include "monitor/chart_setups.h"
#include "shell/options.h"
#include "sim_process.h"
#include "ui/main_window.h"
#include "ui/monitor/graphs_panel.h"
#include "ui/monitor/live_chart.h"
#include "ui/monitor/meters_panel.h"
#include "ui/widgets/gauge_strip.h"
#include "util/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using qdm::test::SimProcess;

constexpr int kTimerMs = 200;
constexpr int kCharts = 3, kCurvesPerChart = 4;
constexpr const char* kGauges = "[GAUGES]\nRPM=0\nCOOLANT_T=0\nOIL_P=0\nBATT_U=0\n";

double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto s = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return s(u.ru_utime) + s(u.ru_stime);
}

// Counts the paint events of the widgets it watches: the figure is only
// worth something when the shown displays were really drawn.
class PaintCounter : public QObject {
 public:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
  long paints = 0;
};

int Fail(const std::string& why) {
  std::fprintf(stderr, "gui_poll_load: %s\n", why.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  const std::string tab = argc > 2 ? argv[2] : "graphs";
  if (seconds <= 0 || (tab != "graphs" && tab != "meters"))
    return Fail("usage: gui_poll_load [seconds] [graphs|meters]");

  SimProcess::Setup setup;
  setup.modelPath = QDM_SOURCE_DIR "/demo/demo-unit.ini";
  setup.log = false;
  SimProcess sim(setup);
  if (!sim.Running()) return Fail(sim.Error());

  // The program folder: the demo descriptions, the gauges, the options.
  const std::string dir = sim.Dir() + "/program/";
  fs::create_directory(dir);
  for (const char* name : {"qdm-demo.bin", "qdm-demo-old.bin"})
    fs::copy_file(fs::path(QDM_BIN_DIR) / name, dir + name);
  if (!qdm::WriteFileAtomic(dir + "qdm_gph.ini", kGauges)) return Fail("cannot write qdm_gph.ini");
  qdm::Options o;
  o.TIMER = kTimerMs;
  o.WAIT_COM_ANSWER = 300;
  if (!qdm::SaveOptions(o, dir + "qdm-config.ini")) return Fail("cannot write the options");

  qdm::ui::StartUp s;
  s.programDir = dir;
  s.workDir = dir;
  s.portOverride = sim.Device();
  s.optionsPath = dir + "qdm-config.ini";
  qdm::ui::TVrlSysForm window(s);
  qdm::test::ScriptedPrompt prompt;
  qdm::Context& ctx = window.Ctx();
  ctx.shell.prompt = &prompt;
  window.resize(1024, 768);
  window.show();
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
       !window.windowHandle()->isExposed() && std::chrono::steady_clock::now() < until;)
    app.processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (!window.windowHandle()->isExposed()) return Fail("the window was not shown on the screen");
  window.ConnBtn->click();
  if (!ctx.unit.connected)
    return Fail("no connection: " + (prompt.said.empty() ? std::string() : prompt.said.back()));

  // Three charts of four meters each, loaded as the user loads a set-up.
  std::vector<std::string> meters;
  for (const auto& p : ctx.desc.params)
    if (p->ShownIn(qdm::DisplayKind::MeterGrid, ctx.views->MeterGrid())) meters.push_back(p->Name);
  if (meters.size() < size_t(kCharts * kCurvesPerChart))
    return Fail("too few meters: " + std::to_string(meters.size()));
  qdm::ChartSetup charts(kCharts);
  for (int i = 0; i < kCharts * kCurvesPerChart; ++i)
    charts[i / kCurvesPerChart].push_back({meters[i]});
  qdm::WriteChartSetup(ctx.program.ini, "load", charts, ctx.shell.decimalSeparator);
  prompt.pick = "load";
  window.findChild<QToolButton*>("LoadGraphsBtn")->click();
  qdm::ui::TGraphsPanel& graphs = window.Graphs();
  if (graphs.Charts().size() != size_t(kCharts)) return Fail("the charts were not made");
  const int gauges = window.Meters().Strip().GaugeCount();
  if (tab == "graphs")
    window.PageControl1->setCurrentWidget(&graphs);
  else
    window.PageControl1->setCurrentWidget(&window.Meters());

  PaintCounter painted;
  for (qdm::ui::TLiveChart* chart : graphs.Charts()) chart->installEventFilter(&painted);
  window.MetGrid->viewport()->installEventFilter(&painted);
  window.GaugeBox->viewport()->installEventFilter(&painted);

  // Settle for a second, then measure. (A local loop: quitting the
  // application would close the window.)
  auto run = [](int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
  };
  run(1000);
  const double graphTime0 = ctx.display.graphTime;
  const uint64_t exchanges0 = ctx.unit.frames.ExchangeCount();
  const long paints0 = painted.paints;
  const double cpu0 = CpuSeconds();
  const auto wall0 = std::chrono::steady_clock::now();
  run(seconds * 1000);
  const double cpu = CpuSeconds() - cpu0;
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
  const double ticks = (ctx.display.graphTime - graphTime0) * 1000.0 / kTimerMs;
  const bool still = ctx.unit.connected;

  double load[3] = {0, 0, 0};
  getloadavg(load, 3);
  std::printf(
      "platform=%s tab=%s meters=%zu gauges=%d charts=%zu x %d curves timer=%d ms\n"
      "wall=%.1f s cpu=%.3f s load=%.2f%% of one core ticks=%.0f exchanges=%llu "
      "paints=%ld points/curve=%zu loadavg=%.2f %.2f %.2f%s\n",
      qPrintable(QGuiApplication::platformName()), tab.c_str(), meters.size(), gauges,
      graphs.Charts().size(), kCurvesPerChart, kTimerMs, wall, cpu, 100.0 * cpu / wall, ticks,
      static_cast<unsigned long long>(ctx.unit.frames.ExchangeCount() - exchanges0),
      painted.paints - paints0, graphs.Charts()[0]->MaxPointCount(), load[0], load[1], load[2],
      still ? "" : " (THE LINK WAS LOST)");
  window.DiscBtn->click();
  return still ? 0 : 1;
}
