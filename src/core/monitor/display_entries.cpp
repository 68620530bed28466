/*
 * Strips from each parameter's display list the entries tied to a closing window's controls, one
 * erase-remove pass per parameter.
 */
#include "monitor/display_entries.h"

#include <algorithm>

#include "description/param_item.h"
#include "description/param_list.h"

namespace qdm {

size_t RemoveDisplaysOn(ParamList& params, const std::vector<const IDisplayControl*>& controls) {
  size_t removed = 0;
  for (auto& p : params) {
    auto& displays = p->Displays;
    const auto gone = std::remove_if(displays.begin(), displays.end(), [&](const auto& d) {
      // Entries with no control are never removed, even when `controls` holds a null.
      return d->Control != nullptr &&
             std::find(controls.begin(), controls.end(), d->Control) != controls.end();
    });
    removed += static_cast<size_t>(displays.end() - gone);
    displays.erase(gone, displays.end());
  }
  return removed;
}

}  // namespace qdm
