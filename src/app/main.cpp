// qdm-config: the configurator's main window.
//   qdm-config [--dir FOLDER] [--port DEVICE] [--trace FILE] [--screenshot FILE.png] [CONNECT]
// --trace writes every exchange with the unit into FILE (link/exchange_trace.h).
// --screenshot saves a picture of the window once it is up and quits (for the docs).
#include <QApplication>
#include <QStringList>
#include <QTimer>
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "link/exchange_trace.h"
#include "shell/options.h"
#include "shell/program_dir.h"
#include "shell/program_folders.h"
#include "shell/shell_state.h"
#include "ui/main_window.h"
#include "ui/widgets/accessibility.h"
#include "util/text.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  qdm::ui::InstallAccessibleNames(app);
  // Qt adopts the user's locale; the core formats and parses numbers itself
  // and takes the decimal separator from LocaleDecimalSeparator.
  std::setlocale(LC_NUMERIC, "C");
  QApplication::setApplicationName(QString::fromUtf8(qdm::kApplicationTitle));

  std::vector<std::string> args;
  QString screenshot;
  const QStringList qtArgs = QApplication::arguments();  // Qt's own options removed
  for (qsizetype i = 1; i < qtArgs.size(); ++i) {
    if (qtArgs[i] == "--screenshot" && i + 1 < qtArgs.size())
      screenshot = qtArgs[++i];
    else
      args.push_back(qtArgs[i].toStdString());
  }
  const qdm::CommandLine cl = qdm::ParseCommandLine(args);
  if (!cl.error.empty() || !cl.unknown.empty()) {
    const std::string why = cl.error.empty() ? "unknown option " + cl.unknown.front() : cl.error;
    std::fprintf(stderr,
                 "qdm-config: %s\nusage: qdm-config [--dir FOLDER] [--port DEVICE] [--trace FILE] "
                 "[CONNECT]\n",
                 why.c_str());
    return 2;
  }

  qdm::ui::StartUp start;
  start.programDir = qdm::ResolveProgramDir(cl.dir);
  start.userDataDir = qdm::UserDataDir();
  start.portOverride = cl.port;
  start.optionsPath = qdm::DefaultOptionsPath();
  start.connectAtStart = cl.connect;
  // The serial devices of this computer are offered in the options and when
  // a search finds no unit on ports 1..4.
  start.deviceRoot = std::string(1, '/');  // "/" as a literal trips a false GCC 12 warning

  qdm::ExchangeTrace trace;  // outlives the window, whose link writes to it
  if (!cl.trace.empty()) {
    std::string why;
    if (!trace.Open(cl.trace, std::string("qdm-config ") + qdm::kProgramVersion, &why)) {
      std::fprintf(stderr, "qdm-config: не удалось открыть файл трассировки %s: %s\n",
                   cl.trace.c_str(), why.c_str());
      return 2;
    }
  }

  qdm::ui::TVrlSysForm window(start);
  if (trace.IsOpen()) window.Ctx().unit.frames.SetTrace(&trace);
  window.Ctx().shell.decimalSeparator = qdm::LocaleDecimalSeparator();
  window.show();
  if (!screenshot.isEmpty()) {
    QTimer::singleShot(1500, &window,
                       [&] { QApplication::exit(window.grab().save(screenshot) ? 0 : 1); });
  }
  return app.exec();
}
