// monitor: polls the unit as the window does and prints one CSV line per tick.
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <ostream>
#include <thread>

#include "app/context.h"
#include "cli_commands.h"
#include "cli_session.h"
#include "description/param_item.h"
#include "unit/connection.h"
#include "monitor/polling_cycle.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

std::atomic<bool> gStop{false};
extern "C" void OnStopSignal(int) { gStop = true; }

// CSV wants one notation whatever the locale: "." and an empty field for no value.
std::string CsvNumber(double x) { return std::isnan(x) ? std::string() : FormatGeneral(x, '.'); }

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

// Sleeps `ms` in short steps so a signal ends the run promptly.
void Pause(int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!gStop && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
        std::chrono::milliseconds(50), until - std::chrono::steady_clock::now()));
  }
}

}  // namespace

int RunMonitor(CliSession& s, const std::vector<std::string>& args) {
  if (!args.empty()) throw EError("Лишние аргументы: " + args.front());
  s.OpenUnit();
  Context& ctx = s.ctx();
  std::vector<TParamItem*> columns;
  for (auto& p : ctx.desc.params)
    if (p->Readable && (p->Kind == kMeters || p->Kind == kCalculated)) columns.push_back(p.get());

  for (size_t i = 0; i < columns.size(); ++i)
    s.out() << (i ? "," : "") << CsvField(columns[i]->Name);
  s.out() << std::endl;

  gStop = false;
  auto oldInt = std::signal(SIGINT, OnStopSignal);
  auto oldTerm = std::signal(SIGTERM, OnStopSignal);
  const int interval = s.options().interval.value_or(ctx.options.TIMER);
  const long count = s.options().count.value_or(0);  // 0: until interrupted
  long unread = 0;  // live values a tick could not read
  for (long tick = 0; !gStop && (count == 0 || tick < count); ++tick) {
    if (tick) Pause(interval);
    if (gStop) break;
    PollTick(ctx);
    const bool lost = ctx.LinkLost();
    for (size_t i = 0; i < columns.size(); ++i) {
      // A live value this tick did not read is left empty, never repeated
      // from an earlier tick as if it were current.
      const TParamItem& item = *columns[i];
      const bool missing = item.Kind == kMeters && !item.ValueKnown;
      if (missing && !lost) ++unread;
      s.out() << (i ? "," : "") << (lost || missing ? std::string() : CsvNumber(item.Value));
    }
    s.out() << std::endl;
  }
  std::signal(SIGINT, oldInt);
  std::signal(SIGTERM, oldTerm);
  if (ctx.LinkLost()) {
    s.err() << kDeviceLinkError << '\n';
    return kExitFailed;
  }
  if (unread > 0) {
    s.err() << "Ошибка чтения из устройства: не прочитано значений: " << unread << '\n';
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace qdm::cli
