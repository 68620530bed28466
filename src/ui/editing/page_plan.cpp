#include "ui/editing/page_plan.h"

#include "description/param_list.h"
#include "ui/editing/grid_button_state.h"

namespace qdm::ui {

std::vector<TPagePlan> PlanPages(ParamList& params, uint8_t kind) {
  std::vector<TPagePlan> pages;
  std::string current = kind == kDiagnostics ? kFirstDiagnosticsPage : kFirstSettingsPage;
  bool haveGrid = false;
  for (auto& owned : params) {
    TParamItem& item = *owned;
    if (item.Kind != kind) continue;
    const bool header = !item.Caption.empty() && item.Caption[0] == '*';
    if (header && item.Caption != current) {
      current = item.Caption;
      pages.push_back({current, {}});
      haveGrid = true;
      continue;
    }
    if (!haveGrid) {
      pages.push_back({current, {}});
      haveGrid = true;
    }
    // Every item gets a row of its own, also one with an empty caption: a row
    // that a later item overwrote would leave two display entries on one row,
    // and re-reading would then show one parameter's value beside another's
    // caption.
    pages.back().rows.push_back({&item, ButtonKind(item, kind)});
  }
  return pages;
}

}  // namespace qdm::ui
