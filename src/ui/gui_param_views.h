// The main window's IParamViews: where loading and clearing a description put
// the parameter list on screen. Settings and diagnostics pages go into their
// page controls through the page builder, the chosen meters into MetGrid, the
// chosen gauges into GaugeBox; drawing of the settings panel is suspended
// while pages are rebuilt.
#pragma once

#include <functional>

#include "description/param_views.h"
#include "ui/editing/pages_builder.h"

class QTabWidget;
class QWidget;

namespace qdm {
class Context;
}

namespace qdm::ui {

class TGaugeStrip;
class TMeterGrid;
class TSettingsEditor;

struct TViewTargets {
  QWidget* settingPanel = nullptr;  // drawing suspended while rebuilding
  QTabWidget* settingPages = nullptr;  // SettingPageControl
  QWidget* logoPanel = nullptr;        // over the settings pages while there are none
  QTabWidget* diagPages = nullptr;     // DiagPageControl
  TMeterGrid* metGrid = nullptr;
  TGaugeStrip* gaugeBox = nullptr;
  // BuildGauges of the strip: its entries' limits need the loaded evaluator.
  std::function<void()> buildGauges;
  std::function<void(bool)> showDiagnostics;  // the "&Диагностика" tab
  std::function<TGridLook()> gridLook;        // the grids' look from the options
};

class TGuiParamViews : public IParamViews {
 public:
  TGuiParamViews(TSettingsEditor& editor, TViewTargets targets);

  void BeginUpdate() override;
  void EndUpdate() override;
  void BuildPages(ParamList& params, uint8_t kind) override;
  void ClearPages() override;
  void SetDiagnosticsVisible(bool visible) override;
  IDisplayControl* MeterGrid() override;
  void BuildMeterGrid(ParamList& params) override;
  IDisplayControl* GaugeBox() override;
  void BuildGauges(ParamList& params) override;
  void ClearMeters() override;
  void LayoutMetersTab() override;
  void ValueChanged(TParamItem& item) override;

 private:
  TSettingsEditor& editor_;
  TViewTargets targets_;
  int updates_ = 0;
};

}  // namespace qdm::ui
