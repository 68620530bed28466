/*
 * Writes chosen values of a compared file back into the unit or the open file. MergeValues groups
 * the chosen differences by parameter, backs up a connected unit once before the first write, then
 * for each parameter re-reads its current value and writes B's value through SetValue. A failure
 * is stored in that parameter's MergeResult and the loop goes on.
 */
#include "app/image_merge.h"

#include <cmath>
#include <map>

#include "calib/backup_store.h"
#include "calib/image_words.h"
#include "description/param_item.h"
#include "editing/value_write.h"
#include "unit/unit_session.h"
#include "unit/value_io.h"
#include "util/errors.h"

namespace qdm {

ImageWords TargetImage(UnitSession& ctx) { return ToImageWords(ReadImagePairs(ctx)); }

std::vector<MergeResult> MergeValues(UnitSession& ctx, const std::vector<ParamDifference>& chosen) {
  // One entry per parameter, in the order first chosen.
  std::vector<std::string> order;
  std::map<std::string, std::vector<const ParamDifference*>> byParam;
  for (const ParamDifference& d : chosen) {
    // For an element such as "K[3]" the key is "K", so all chosen elements of one array end up in
    // a single write.
    const std::string name = d.element < 0 ? d.name : d.name.substr(0, d.name.find('['));
    if (!byParam.count(name)) order.push_back(name);
    byParam[name].push_back(&d);
  }
  std::vector<MergeResult> results;
  if (order.empty()) return results;
  // Only a unit is backed up, not an open file; an exception from the backup leaves this function
  // before any parameter is touched.
  if (!ctx.file.open) WriteUnitBackup(ctx);
  for (const std::string& name : order) {
    MergeResult result{name, ""};
    try {
      TParamItem* item = ctx.desc.params.FindParam(name);
      if (!item) throw EError("Нет параметра с именем " + name);
      // The comparison with the shown value needs what the target holds now.
      ReadParamValue(ctx, *item);
      for (const ParamDifference* d : byParam[name])
        if (std::isnan(d->valueB)) throw EError(kEmptyValue);
      if (item->IsArray) {
        // Starts from the values just read, so elements that were not chosen keep what the target
        // holds; an index outside the array is skipped.
        std::vector<double> numbers = item->Data;
        for (const ParamDifference* d : byParam[name]) {
          if (d->element >= 0 && static_cast<size_t>(d->element) < numbers.size())
            numbers[static_cast<size_t>(d->element)] = d->valueB;
        }
        SetValue(ctx, *item, numbers);
      } else {
        // A scalar takes the value of the first difference chosen for it.
        SetValue(ctx, *item, byParam[name].front()->valueB);
      }
    } catch (const EAbort&) {
      result.error = "Операция прервана";
    } catch (const std::exception& e) {
      result.error = e.what();
    }
    results.push_back(result);
  }
  return results;
}

}  // namespace qdm
