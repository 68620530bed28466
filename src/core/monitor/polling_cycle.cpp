#include "monitor/polling_cycle.h"

#include <climits>
#include <cmath>

#include "monitor/monitor_session.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/connection.h"
#include "description/display_control.h"
#include "monitor/state_rule.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

uint32_t StateModeCount(const MonitorSession& ctx) {
  return static_cast<uint32_t>(ctx.options.STATEMODECOUNT);
}

void ToGauge(MonitorSession& ctx, IDisplayControl& box, const TParamItem& item) {
  int32_t progress = 0, minimum = 0;
  if (box.GaugeProgress(item.Name, progress, minimum)) {
    int32_t wanted = minimum;
    if (!std::isnan(item.Value)) {
      double scaled = RoundHalfEven(item.Value * 1000.0);
      if (scaled > INT32_MAX) scaled = INT32_MAX;
      if (scaled < INT32_MIN) scaled = INT32_MIN;
      wanted = static_cast<int32_t>(scaled);
    }
    // Unchanged positions are not written: every write repaints the gauge.
    if (wanted != progress) box.SetGaugeProgress(item.Name, wanted);
  }
  std::string caption;
  if (box.GaugeLabel(item.Name, caption)) {
    std::string text = std::isnan(item.Value)
                           ? std::string(kNoValueText)
                           : FormatFixed(item.Value, 2, ctx.shell.decimalSeparator) + " " + item.Meas;
    if (text != caption) box.SetGaugeLabel(item.Name, text);
  }
}

void ToGraph(MonitorSession& ctx, IDisplayControl& graph, TParamDispItem& disp, const TParamItem& item) {
  if (ctx.display.graphsStopCount != 0) return;
  int curve = graph.FindCurve(&disp);
  if (curve < 0 || std::isnan(item.Value)) return;
  const Options& o = ctx.options;
  // Long monitoring must not grow the curves without bound.
  if (o.GRAPHSAFETY == 1 && o.GRAPHSAFETYINTERVAL >= 0 &&
      graph.MaxPointCount() > static_cast<size_t>(o.GRAPHSAFETYINTERVAL) &&
      o.GRAPHSAFETYDELETE >= 0) {
    graph.DeleteOldestPoints(static_cast<size_t>(o.GRAPHSAFETYDELETE));
  }
  size_t count = graph.PointCount(curve);
  double lo = 0, hi = 0;
  graph.XAxisRange(lo, hi);
  double x = count == 0 ? ctx.display.graphTime + lo : graph.PointX(curve, count - 1);
  // The nominal period, not measured time: points stay evenly spaced.
  x += o.TIMER / 1000.0;
  if (ctx.display.graphTime < x) ctx.display.graphTime = x;
  if (x > hi) {
    double span = hi - lo;
    double centre = x + RoundHalfEven(span / 2);
    graph.SetXAxisRange(centre - span / 2, centre + span / 2);
  }
  uint32_t colour = ApplyStateRule(disp, ctx.desc.parser.get(), StateModeCount(ctx));
  graph.AppendPoint(curve, x, item.Value, colour);
  graph.Repaint();
}

void ToStatistics(MonitorSession& ctx, IDisplayControl& grid, TParamDispItem& disp,
                  const TParamItem& item, bool& logThisTick) {
  if (ctx.display.statPauseCount != 0) return;
  ApplyStateRule(disp, ctx.desc.parser.get(), StateModeCount(ctx));
  if (StateReached(disp, StateModeCount(ctx))) logThisTick = true;
  if (!logThisTick) {
    ctx.display.statNewRun = true;
    return;
  }
  int last = grid.RowCount() - 1;
  if (last < 1 || !grid.CellText(disp.Position, last).empty()) {
    grid.AppendRow();
    last = grid.RowCount() - 1;
  }
  if (ctx.display.statNewRun) grid.SetRunMark(last, true);
  grid.SetCell(disp.Position, last, item.ValueText);
  grid.SelectRow(last);
  ctx.display.statNewRun = false;
}

bool Polled(const TParamItem& item) {
  return item.Readable && (item.Kind == kMeters || item.Kind == kCalculated);
}

}  // namespace

void DistributeValue(MonitorSession& ctx, TParamItem& item, bool& logThisTick) {
  for (auto& d : item.Displays) {
    TParamDispItem& disp = *d;
    if (!disp.Control || disp.Position < 0) continue;
    IDisplayControl& control = *disp.Control;
    switch (control.Kind()) {
      case DisplayKind::SettingGrid:
      case DisplayKind::MeterGrid:
      case DisplayKind::DiagGrid:
        control.SetCellText(disp.Position, item.ValueText);
        break;
      case DisplayKind::GaugeBox:
        ToGauge(ctx, control, item);
        break;
      case DisplayKind::Graph:
        ToGraph(ctx, control, disp, item);
        break;
      case DisplayKind::StatGrid:
        ToStatistics(ctx, control, disp, item, logThisTick);
        break;
      case DisplayKind::Other:
        break;
    }
  }
}

TickResult PollTick(MonitorSession& ctx) {
  if (ctx.display.closing) return TickResult::Closing;
  bool logThisTick = false;
  if (ctx.pollTimer) ctx.pollTimer->SetEnabled(false);

  TickResult result = TickResult::Idle;
  try {
    if (ctx.unit.connected) {
      bool go = true;
      if (ctx.LinkLost()) {
        go = CheckSameUnit(ctx);
        if (go) SetLinkErrors(ctx, 0);
      }
      if (go) {
        result = TickResult::Done;
        for (auto& p : ctx.desc.params) {
          TParamItem& item = *p;
          if (item.Kind != kMeters || !item.Readable) continue;
          if (!ReadParamValue(ctx, item)) {
            SetLinkErrors(ctx, ctx.unit.linkErrors + 1);
            if (ctx.LinkLost()) throw EAbort();
          }
        }
        // After the read pass, so calculations see this tick's live values.
        for (auto& p : ctx.desc.params) {
          if (p->Kind == kCalculated && p->Readable) ReadParamValue(ctx, *p);
        }
        for (auto& p : ctx.desc.params) {
          if (Polled(*p)) DistributeValue(ctx, *p, logThisTick);
        }
      }
    }
  } catch (const EAbort&) {
    result = TickResult::Abandoned;
  } catch (...) {
    result = TickResult::Failed;
  }

  // The events may run any command (even a disconnect): decide about the
  // timer only afterwards.
  try {
    ctx.shell.view->ProcessEvents();
  } catch (...) {
  }
  if (ctx.pollTimer) ctx.pollTimer->SetEnabled(ctx.unit.connected);
  return result;
}

}  // namespace qdm
