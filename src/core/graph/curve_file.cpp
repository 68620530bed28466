/*
 * Reads and writes curve files and builds CSV text from chart models. ReadCurveFile checks the
 * leading count against the bytes left, then loads each chart with LoadFromStream from one shared
 * position, collecting messages and stopping at the first failure. WriteCurveFile writes the count
 * and then each chart's stream. Both CSV writers use AppendChart, which prefixes each point line
 * with the chart number when several charts are exported.
 */
#include "graph/curve_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graph/graph_stream.h"

namespace qdm::graph {
namespace {

std::string FileDamaged(const std::string& what) {
  return "Файл графиков повреждён: " + what;
}

// Shortest text that reads back as the same double; empty for no value.
std::string Number(double v) {
  // NaN and infinities become an empty field.
  if (!std::isfinite(v)) return {};
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  // A conversion failure gives an empty field rather than a cut number.
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string CsvField(const std::string& s) {
  // Fields with a comma, quote or line break are quoted with inner quotes doubled: a"b becomes
  // "a""b".
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (char ch : s) {
    if (ch == '"') q += '"';
    q += ch;
  }
  return q + '"';
}

void AppendChart(std::string& out, const TXYGraphModel& chart, const std::string& prefix) {
  for (int ci = 0; ci < chart.CurveCount(); ++ci) {
    const TCurve& c = *chart.Curve(ci);
    const std::string name = CsvField(c.Name);
    for (const TGraphPoint& p : c.points) {
      out += prefix;
      out += name;
      out += ',';
      // Offsets are added here, so the CSV carries plotted values rather than stored ones.
      out += Number(p.x + c.xOffset);
      out += ',';
      out += Number(p.y + c.yOffset);
      out += ',';
      out += ColorHex(p.color);
      out += '\n';
    }
  }
}

}  // namespace

TCurveFile ReadCurveFile(std::string_view bytes) {
  TCurveFile file;
  if (bytes.size() < 4) {
    file.error = FileDamaged("нет числа графиков");
    return file;
  }
  int32_t count = 0;
  // Read in host byte order, the same order WriteCurveFile writes.
  std::memcpy(&count, bytes.data(), 4);
  // Every chart takes at least its fixed sections.
  if (count < 0 || static_cast<uint64_t>(count) * kGraphFixedBytes > bytes.size() - 4) {
    file.error = FileDamaged("неверное число графиков (" + std::to_string(count) + ")");
    return file;
  }
  size_t pos = 4;
  std::vector<std::unique_ptr<TXYGraphModel>> charts;
  charts.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) {
    auto chart = std::make_unique<TXYGraphModel>();
    TStreamLoad load = LoadFromStream(*chart, bytes, pos);
    if (!load.ok) {
      file.error = FileDamaged("график " + std::to_string(i + 1) + ": " + load.error);
      // Messages from charts read before the failure are dropped, so a refusal carries only the
      // error.
      file.messages.clear();
      return file;
    }
    for (auto& m : load.messages) file.messages.push_back(std::move(m));
    charts.push_back(std::move(chart));
  }
  // Charts are handed over only once every one has loaded.
  file.charts = std::move(charts);
  file.ok = true;
  return file;
}

std::string WriteCurveFile(const std::vector<const TXYGraphModel*>& charts) {
  std::string out;
  const int32_t count = static_cast<int32_t>(charts.size());
  out.append(reinterpret_cast<const char*>(&count), 4);
  for (const TXYGraphModel* chart : charts) SaveToStream(*chart, out);
  return out;
}

std::string ColorHex(uint32_t color) {
  char buf[8];
  // Red is the low byte: 0x0000FF gives "#FF0000".
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", color & 0xFF, (color >> 8) & 0xFF,
                (color >> 16) & 0xFF);
  return buf;
}

std::string ChartCsv(const TXYGraphModel& chart) {
  std::string out = "curve,x,y,color\n";
  AppendChart(out, chart, {});
  return out;
}

std::string ChartsCsv(const std::vector<const TXYGraphModel*>& charts) {
  std::string out = "chart,curve,x,y,color\n";
  for (size_t i = 0; i < charts.size(); ++i)
    AppendChart(out, *charts[i], std::to_string(i + 1) + ",");
  return out;
}

}  // namespace qdm::graph
