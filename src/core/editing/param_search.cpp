/*
 * Builds one search line per parameter, keeps the lines that match a typed text in sorted order,
 * decides what OK takes, and finds the grid row to show. SearchCandidates walks the list once and
 * carries the latest settings or diagnostics header as the group. FilterCandidates works only on
 * the texts that SearchCandidates produced, and each entry's index leads back to the list, where
 * SearchTarget looks for the item's grid row.
 */
#include "editing/param_search.h"

#include <algorithm>

#include "description/param_item.h"
#include "description/param_list.h"
#include "description/value_coding.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

bool InClasses(const std::vector<uint8_t>& classes, uint8_t kind) {
  return std::find(classes.begin(), classes.end(), kind) != classes.end();
}

bool HasGroups(uint8_t kind) {
  return kind == kSettings || kind == kDiagnostics;
}

}  // namespace

std::vector<SearchCandidate> SearchCandidates(const ParamList& params,
                                              const std::vector<uint8_t>& classes) {
  std::vector<SearchCandidate> out;
  std::string group;
  for (size_t i = 0; i < params.Count(); ++i) {
    const TParamItem& item = params[i];
    if (!InClasses(classes, item.Kind)) continue;
    const std::string caption = Trim(item.Caption);
    if (caption.empty()) continue;
    if (caption.front() == '*') {
      // The group keeps its '*' and lasts until the next such header; a header of another class is
      // only skipped. Example: header "*Pump" then item "Speed" gives a text ending
      // ".*Pump]-Speed".
      if (HasGroups(item.Kind)) group = caption;
      continue;
    }
    const std::string itemGroup = HasGroups(item.Kind) ? group : std::string();
    out.push_back({"[" + KindName(item.Kind) + "." + itemGroup + "]-" + caption, i});
  }
  return out;
}

std::vector<SearchCandidate> FilterCandidates(const std::vector<SearchCandidate>& candidates,
                                              std::string_view text) {
  const std::string wanted = UpperCase(text);
  std::vector<std::pair<std::string, SearchCandidate>> keyed;
  for (const SearchCandidate& c : candidates) {
    std::string key = UpperCase(c.text);
    if (wanted.empty() || key.find(wanted) != std::string::npos) keyed.emplace_back(key, c);
  }
  // Alphabetical without regard to case; equal texts keep their list order.
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    // Keys that are equal in upper case are ordered by their texts as written; only texts that are
    // exactly equal keep list order.
    return a.first != b.first ? a.first < b.first : a.second.text < b.second.text;
  });
  std::vector<SearchCandidate> out;
  out.reserve(keyed.size());
  for (auto& k : keyed) out.push_back(std::move(k.second));
  return out;
}

SearchOkResult ChooseOnOk(int listed, int selected) {
  if (selected >= 0 && selected < listed) return {selected, SearchFocus::None};
  if (listed == 1) return {0, SearchFocus::None};
  // Example: nothing listed refuses with focus to SearchEdit; three lines listed with none
  // selected refuses with focus to SearchBox.
  return {-1, listed == 0 ? SearchFocus::SearchEdit : SearchFocus::SearchBox};
}

const TParamDispItem& SearchTarget(const TParamItem& item) {
  for (const auto& d : item.Displays) {
    const DisplayKind kind = d->Control ? d->Control->Kind() : d->Where;
    const bool grid = kind == DisplayKind::SettingGrid || kind == DisplayKind::DiagGrid;
    // A display without a control is never taken, even when its Where names a grid, and row 0 is
    // passed over.
    if (grid && d->Control && d->Position >= 1) return *d;
  }
  throw EError(kSearchFailed);
}

}  // namespace qdm
