/*
 * Builds gauge strips from the display entries and runs the set dialogs for a gauge strip or the
 * meters grid, each narrowed through TargetOf to the entries of one control. The dialog opens only
 * when CanChooseDisplaySet allows it. A confirmed dialog rebuilds the display and, for the main
 * window's sets, marks them changed.
 */
#include "ui/monitor/display_sets.h"

#include "description/param_item.h"
#include "monitor/monitor_session.h"
#include "monitor/param_choice.h"
#include "ui/dialogs/calc_edit_dialog.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/monitor/meter_grid.h"
#include "ui/widgets/gauge_strip.h"

namespace qdm::ui {
namespace {

// The entries of one control: those pointing at it, new ones made for it.
TParamChoiceTarget TargetOf(IDisplayControl* control) {
  // Entries match by the control they point at, and new entries are added pointing at it; the
  // third part is left empty.
  return {[control](const TParamDispItem& d) { return d.Control == control; },
          [control](TParamItem& p) -> TParamDispItem& { return p.AddDisplay(control, -1); },
          {}};
}

bool MayChoose(const MonitorSession& ctx, bool fileModeCounts) {
  return CanChooseDisplaySet(ctx.unit.connected, ctx.file.open, fileModeCounts);
}

}  // namespace

void BuildGauges(TGaugeStrip& strip, MonitorSession& ctx) {
  strip.SetDecimalSeparator(ctx.shell.decimalSeparator);
  strip.BuildFor(ctx.desc.params, ctx.desc.parser.get(), ctx.options.GAUGEHEIGHT);
}

void ArrangeGauges(TGaugeStrip& strip, const MonitorSession& ctx) {
  strip.Arrange(ctx.options.GAUGEHEIGHT);
}

bool ChooseGauges(QWidget* parent, MonitorSession& ctx, TGaugeStrip& strip, SetOwner owner) {
  // An open file counts towards allowing the dialog only for the main window's strip.
  if (!MayChoose(ctx, owner == SetOwner::MainWindow)) return false;
  TGraphDialogSetup setup;
  setup.caption = kGaugeSetCaption;
  setup.defaultColor = kSetDialogBlue;
  TGraphDialog dialog(parent, ctx.desc.params, TargetOf(&strip), setup);
  if (!dialog.Run()) return false;
  if (owner == SetOwner::MainWindow) ctx.desc.displaySetsChanged = true;
  BuildGauges(strip, ctx);
  return true;
}

bool ChooseMeters(QWidget* parent, MonitorSession& ctx, TMeterGrid& grid, IPrompt& prompt) {
  if (!MayChoose(ctx, true)) return false;
  TGraphDialogSetup setup;
  setup.caption = kMeterSetCaption;
  setup.defaultColor = kSetDialogBlue;
  setup.calculations = true;
  TGraphDialog dialog(parent, ctx.desc.params, TargetOf(&grid), setup);
  bool calculated = false;
  QObject::connect(&dialog, &TGraphDialog::CalculationsRequested, &dialog,
                   [&dialog, &ctx, &prompt, &calculated] {
                     TCalcEditDialog::EditCalculated(&dialog, &ctx, prompt);
                     // Set even if the dialog is cancelled afterwards, since the calculated
                     // parameters may have changed.
                     calculated = true;
                   });
  const bool confirmed = dialog.Run();
  if (confirmed) ctx.desc.displaySetsChanged = true;
  // Calculated parameters that went took their rows' entries with them.
  if (confirmed || calculated) grid.BuildMeterGrid(ctx.desc.params);
  return confirmed;
}

}  // namespace qdm::ui
