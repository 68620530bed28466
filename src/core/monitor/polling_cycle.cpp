/*
 * Runs one polling tick and hands each value to its display controls. PollTick reads meters
 * parameters, then calculated ones, fixes the tick's graph time, and calls DistributeValue for
 * each polled parameter. DistributeValue picks the grid, gauge, chart or statistics path from the
 * control's kind. logThisTick is shared by the whole distribution pass: once one statistics entry
 * reaches its state, later statistics entries of the same tick are recorded too.
 */
#include "monitor/polling_cycle.h"

#include <climits>
#include <cmath>

#include "monitor/monitor_session.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/connection.h"
#include "description/display_control.h"
#include "monitor/chart_time_window.h"
#include "monitor/state_rule.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

uint32_t StateModeCount(const MonitorSession& ctx) {
  return static_cast<uint32_t>(ctx.options.STATEMODECOUNT);
}

// Gauge positions are values times 1000, rounded by RoundHalfEven and clamped to the int32 range;
// for example 12.3456 gives 12345.6 and then 12346. A NaN value puts the gauge at its minimum.
void ToGauge(MonitorSession& ctx, IGaugeStrip& box, const TParamItem& item) {
  int32_t progress = 0, minimum = 0;
  // The position is compared and written only when GaugeProgress reports a gauge for the name.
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
    // The read-out is the value with two decimals, the shell's decimal separator and the unit, or
    // kNoValueText for NaN; it too is written only when it differs from the shown text.
    std::string text = std::isnan(item.Value)
                           ? std::string(kNoValueText)
                           : FormatFixed(item.Value, 2, ctx.shell.decimalSeparator) + " " + item.Meas;
    if (text != caption) box.SetGaugeLabel(item.Name, text);
  }
}

void ToChart(MonitorSession& ctx, IChartCurves& chart, TParamDispItem& disp,
             const TParamItem& item) {
  // Points are added only while graphs are not stopped, the entry has a curve and the value is not
  // NaN.
  if (ctx.display.graphsStopCount != 0) return;
  const int curve = chart.FindCurve(&disp);
  if (curve < 0 || std::isnan(item.Value)) return;
  // Old points are trimmed first. The x comes from the window, given the curve's last x and the
  // tick's start. The axis is set only when following x moves it.
  const ChartTimeWindow window = ChartTimeWindow::FromOptions(ctx.options);
  // Long monitoring must not grow the curves without bound.
  if (const auto last = window.OldestToDelete(chart.MaxPointCount()))
    chart.DeleteOldestPoints(*last);
  const TimeAxis axis = chart.XAxis();
  // Outside PollTick tickGraphTime is unset, so the start falls back to the current graph time.
  const double tickStart = ctx.display.tickGraphTime.value_or(ctx.display.graphTime);
  const double x = window.NextX(chart.LastX(curve), axis, tickStart, ctx.display.graphTime);
  const TimeAxis followed = ChartTimeWindow::Follow(axis, x);
  if (followed.lo != axis.lo || followed.hi != axis.hi) chart.SetXAxis(followed);
  // ApplyStateRule also advances the entry's StateCount, so each call counts as one tick for the
  // state rule.
  const uint32_t colour = ApplyStateRule(disp, ctx.desc.parser.get(), StateModeCount(ctx));
  chart.AppendPoint(curve, x, item.Value, colour);
  chart.Repaint();
}

void ToStatistics(MonitorSession& ctx, IStatisticsColumns& grid, TParamDispItem& disp,
                  const TParamItem& item, bool& logThisTick) {
  // While statistics are paused the state counter is not advanced either.
  if (ctx.display.statPauseCount != 0) return;
  ApplyStateRule(disp, ctx.desc.parser.get(), StateModeCount(ctx));
  // Before any entry of this tick has reached its state, each statistics entry marks a gap, which
  // makes the next recorded row start a run; after that, every later entry records its value.
  if (StateReached(disp, StateModeCount(ctx))) logThisTick = true;
  StatisticsLog& log = ctx.display.statistics;
  if (!logThisTick) {
    log.MarkGap();
    return;
  }
  // The value goes into the column given by the entry's Position, and the grid shows the whole row
  // it landed in.
  const size_t row = log.Record(disp.Position, item.ValueText);
  const StatisticsLog::Row& shown = log.RowAt(row);
  grid.ShowRow(row, shown.cells, shown.startsRun);
}

// Only readable meters and calculated parameters are distributed; entries of other parameters are
// left as they are.
bool Polled(const TParamItem& item) {
  return item.Readable && (item.Kind == kMeters || item.Kind == kCalculated);
}

}  // namespace

void DistributeValue(MonitorSession& ctx, TParamItem& item, bool& logThisTick) {
  for (auto& d : item.Displays) {
    TParamDispItem& disp = *d;
    // Entries without a control or with a negative Position are skipped.
    if (!disp.Control || disp.Position < 0) continue;
    IDisplayControl& control = *disp.Control;
    if (IGridCells* cells = control.AsGridCells()) {
      cells->SetCellText(disp.Position, item.ValueText);
    } else if (IGaugeStrip* gauges = control.AsGaugeStrip()) {
      ToGauge(ctx, *gauges, item);
    } else if (IChartCurves* chart = control.AsChartCurves()) {
      ToChart(ctx, *chart, disp, item);
    } else if (IStatisticsColumns* stats = control.AsStatisticsColumns()) {
      ToStatistics(ctx, *stats, disp, item, logThisTick);
    }
  }
}

// The timer is off for the whole tick and is re-armed at the end only if the unit is still
// connected after the events ran.
TickResult PollTick(MonitorSession& ctx) {
  if (ctx.display.closing) return TickResult::Closing;
  bool logThisTick = false;
  if (ctx.pollTimer) ctx.pollTimer->SetEnabled(false);

  TickResult result = TickResult::Idle;
  try {
    if (ctx.unit.connected) {
      bool go = true;
      // With the link lost, the tick only checks whether the same unit answers. If it does, the
      // error count is reset and the tick goes on; otherwise the result stays Idle.
      if (ctx.LinkLost()) {
        go = CheckSameUnit(ctx);
        if (go) SetLinkErrors(ctx, 0);
      }
      if (go) {
        result = TickResult::Done;
        for (auto& p : ctx.desc.params) {
          TParamItem& item = *p;
          if (item.Kind != kMeters || !item.Readable) continue;
          // Each failed read adds one link error; reaching the lost state drops the rest of the
          // tick through EAbort, caught below as Abandoned.
          if (!ReadParamValue(ctx, item)) {
            SetLinkErrors(ctx, ctx.unit.linkErrors + 1);
            if (ctx.LinkLost()) throw EAbort();
          }
        }
        // After the read pass, so calculations see this tick's live values.
        for (auto& p : ctx.desc.params) {
          // The read result is ignored here, so failing calculated parameters never count as link
          // errors.
          if (p->Kind == kCalculated && p->Readable) ReadParamValue(ctx, *p);
        }
        ctx.display.tickGraphTime = ctx.display.graphTime;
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
  // Reset on every path, so a distribution outside a tick falls back to graphTime.
  ctx.display.tickGraphTime.reset();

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
