// The curve file command of qdm-cli: gph FILE.gph [--csv OUT.csv]. Prints each
// chart of a curve file (title, axis ranges, per curve its name, colour, point
// count and X range) and, with --csv, writes every point. No display and no
// unit are needed. A damaged file, or a curve in it that cannot be read,
// fails the command (exit 1) and writes no CSV at all.
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "cli_commands.h"
#include "cli_prompt.h"
#include "cli_session.h"
#include "graph/curve_file.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

void PrintChart(std::ostream& out, int number, const graph::TXYGraphModel& chart, char sep) {
  auto num = [sep](double v) { return FormatGeneral(v, sep); };
  out << "График " << number << ": " << TerminalText(chart.GraphTitle) << '\n';
  for (const graph::TAxis* axis : {&chart.XAxis, &chart.YAxis})
    out << "  " << (axis == &chart.XAxis ? 'X' : 'Y') << ": " << num(axis->Min()) << " .. "
        << num(axis->Max()) << " (" << TerminalText(axis->Title()) << ")\n";
  for (int i = 0; i < chart.CurveCount(); ++i) {
    const graph::TCurve& c = *chart.Curve(i);
    out << "  Кривая \"" << TerminalText(c.Name) << "\": цвет " << graph::ColorHex(c.color)
        << ", точек " << c.points.size();
    double lo = INFINITY, hi = -INFINITY;
    for (const graph::TGraphPoint& p : c.points) {
      const double x = p.x + c.xOffset;
      if (!std::isfinite(x)) continue;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    if (lo <= hi) out << ", X от " << num(lo) << " до " << num(hi);
    out << '\n';
  }
}

int Gph(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 1) throw EError("Укажите файл графиков (.gph)");
  std::string bytes, why;
  if (!ReadWholeFile(args[0], bytes, &why)) throw EError(why);
  const graph::TCurveFile file = graph::ReadCurveFile(bytes);
  if (!file.ok) throw EError(args[0] + ": " + file.error);

  std::vector<const graph::TXYGraphModel*> charts;
  for (size_t i = 0; i < file.charts.size(); ++i) {
    charts.push_back(file.charts[i].get());
    PrintChart(s.out(), static_cast<int>(i + 1), *file.charts[i], s.ctx().shell.decimalSeparator);
  }
  if (!file.messages.empty()) {
    for (const std::string& m : file.messages) s.err() << m << '\n';
    // Some curves were left out: a CSV of the rest would pass for the whole file.
    if (!s.options().csv.empty()) s.err() << "CSV не записан: файл прочитан не полностью\n";
    return kExitFailed;
  }
  if (!s.options().csv.empty() && !WriteFileAtomic(s.options().csv, graph::ChartsCsv(charts), &why))
    throw EError(why);
  return kExitOk;
}

}  // namespace

void RegisterGraphCommands(CommandTable& t) {
  t.push_back({"gph", "gph ФАЙЛ.gph [--csv ФАЙЛ.csv]",
               "графики файла кривых: заголовок, диапазоны осей, кривые; с --csv все точки "
               "(chart,curve,x,y,color)",
               Gph});
}

}  // namespace qdm::cli
