/*
 * Forwards the IParamViews calls to the widgets and callbacks held in TViewTargets, skipping any
 * that are null. BeginUpdate and EndUpdate nest through a counter, and only the outermost pair
 * switches drawing of the settings panel off and back on. Pages are built by ui::BuildPages with
 * the settings editor and the current grid look, while meters and gauges are handed to their own
 * controls.
 */
#include "ui/gui_param_views.h"

#include <QTabWidget>

#include "description/param_item.h"
#include "description/display_control.h"
#include "ui/monitor/meter_grid.h"
#include "ui/widgets/gauge_strip.h"

namespace qdm::ui {

TGuiParamViews::TGuiParamViews(TSettingsEditor& editor, TViewTargets targets)
    : editor_(editor), targets_(std::move(targets)) {}

void TGuiParamViews::BeginUpdate() {
  // For example, Begin, Begin, End, End disables drawing at the first call and enables it at the
  // last. An End at count zero is ignored.
  if (updates_++ == 0 && targets_.settingPanel) targets_.settingPanel->setUpdatesEnabled(false);
}

void TGuiParamViews::EndUpdate() {
  if (updates_ > 0 && --updates_ == 0 && targets_.settingPanel)
    targets_.settingPanel->setUpdatesEnabled(true);
}

void TGuiParamViews::BuildPages(ParamList& params, uint8_t kind) {
  // Any kind other than kDiagnostics builds into the settings pages.
  QTabWidget* pages = kind == kDiagnostics ? targets_.diagPages : targets_.settingPages;
  if (pages == nullptr) return;
  const TGridLook look = targets_.gridLook ? targets_.gridLook() : TGridLook{};
  BeginUpdate();
  ui::BuildPages(*pages, params, kind, editor_, look);
  // The logo is shown only while the settings pages are empty.
  if (targets_.logoPanel && kind == kSettings) targets_.logoPanel->setVisible(pages->count() == 0);
  EndUpdate();
}

void TGuiParamViews::ClearPages() {
  BeginUpdate();
  if (targets_.settingPages) ui::ClearPages(*targets_.settingPages);
  if (targets_.diagPages) ui::ClearPages(*targets_.diagPages);
  if (targets_.logoPanel) targets_.logoPanel->show();
  EndUpdate();
}

void TGuiParamViews::SetDiagnosticsVisible(bool visible) {
  if (targets_.showDiagnostics) targets_.showDiagnostics(visible);
}

IDisplayControl* TGuiParamViews::MeterGrid() { return targets_.metGrid; }

void TGuiParamViews::BuildMeterGrid(ParamList& params) {
  if (targets_.metGrid) targets_.metGrid->BuildMeterGrid(params);
}

IDisplayControl* TGuiParamViews::GaugeBox() { return targets_.gaugeBox; }

void TGuiParamViews::BuildGauges(ParamList& params) {
  (void)params;  // the strip's builder knows the list
  if (targets_.buildGauges) targets_.buildGauges();
}

void TGuiParamViews::ClearMeters() {
  if (targets_.metGrid) targets_.metGrid->ClearMeters();
  // The gauge strip is cleared by building it from an empty list at its current gauge height.
  if (targets_.gaugeBox) targets_.gaugeBox->Build({}, targets_.gaugeBox->GaugeHeight());
}

void TGuiParamViews::LayoutMetersTab() {
  if (targets_.metGrid) targets_.metGrid->MetersTabResize();
}

void TGuiParamViews::ValueChanged(TParamItem& item) {
  if (item.Displays.empty()) return;
  TParamDispItem& first = *item.Displays.front();
  IGridCells* cells = GridCellsOf(first.Control);
  // Only the first display of the item is updated. Controls without grid cells and positions below
  // 1 are ignored.
  if (cells != nullptr && first.Position >= 1) cells->SetCellText(first.Position, item.ValueText);
}

}  // namespace qdm::ui
