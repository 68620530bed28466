// Where the parameter list is shown. Loading and clearing the description call
// these; the GUI builds its tab pages, meters grid and gauges here, the
// command-line tool records what it needs, tests observe the calls. Every
// method has a do-nothing default so a view implements only what it shows.
#pragma once

#include <cstdint>

namespace qdm {

class IDisplayControl;
class ParamList;
class TParamItem;

class IParamViews {
 public:
  virtual ~IParamViews() = default;
  // Suspends and resumes drawing while pages or grids are rebuilt.
  virtual void BeginUpdate() {}
  virtual void EndUpdate() {}
  // Settings (kind 1) and diagnostics (kind 2) pages from the list's items.
  virtual void BuildPages(ParamList& params, uint8_t kind) { (void)params; (void)kind; }
  virtual void ClearPages() {}
  virtual void SetDiagnosticsVisible(bool visible) { (void)visible; }
  // The controls that display entries of the meters grid and the gauge strip
  // point at (null when this view has none).
  virtual IDisplayControl* MeterGrid() { return nullptr; }
  virtual IDisplayControl* GaugeBox() { return nullptr; }
  virtual void BuildMeterGrid(ParamList& params) { (void)params; }
  virtual void BuildGauges(ParamList& params) { (void)params; }
  // The meters grid back to one empty row, every gauge removed.
  virtual void ClearMeters() {}
  virtual void LayoutMetersTab() {}
  // The parameters are about to go: the graph curves that show them may let
  // go of them here. (A curve hears of an entry's end in any case:
  // IDisplayControl::DisplayItemGone.)
  virtual void DetachGraphs(ParamList& params) { (void)params; }
  // A settings or diagnostics parameter got a new value text (re-read).
  virtual void ValueChanged(TParamItem& item) { (void)item; }
};

}  // namespace qdm
