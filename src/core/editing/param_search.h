// The parameter search: finding a settings or diagnostics parameter by any
// part of its caption, its group or its class page, and the place (grid row)
// the window brings to the front for it.
//
//   SearchCandidates   one entry "[class.group]-caption" per parameter of the
//                      chosen classes, in list order, headers excluded;
//   FilterCandidates   the entries containing the search text, both in upper
//                      case, sorted alphabetically;
//   ChooseOnOk         the rule of the OK button: the selected line, or the
//                      only line, or a refusal that says where the focus goes;
//   SearchTarget       the first grid row of a settings or diagnostics grid
//                      that shows the parameter.
// The dialog (ui/editing/param_search_form.h) is a thin view over these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

class ParamList;
class TParamItem;
struct TParamDispItem;

inline constexpr const char* kNoSearchChoice = "Не выбран параметр для поиска";
inline constexpr const char* kSearchFailed = "Ошибка поиска параметра";

struct SearchCandidate {
  std::string text;  // "[class.group]-caption"
  size_t index = 0;  // of the parameter in the parameter list
  bool operator==(const SearchCandidate&) const = default;
};

// The classes the main window searches.
inline const std::vector<uint8_t>& SettingsAndDiagnostics() {
  static const std::vector<uint8_t> classes = {1, 2};
  return classes;
}

// Every parameter of `classes` with a non-blank caption, in list order. A
// settings or diagnostics header (caption starting with "*") names the group
// of the items after it; items of other classes have an empty group.
std::vector<SearchCandidate> SearchCandidates(const ParamList& params,
                                              const std::vector<uint8_t>& classes);

// The candidates whose text contains `text` (both in upper case, Cyrillic
// included), all of them for an empty text, sorted alphabetically.
std::vector<SearchCandidate> FilterCandidates(const std::vector<SearchCandidate>& candidates,
                                              std::string_view text);

// What OK does with `listed` lines of which line `selected` (-1: none) is
// chosen.
enum class SearchFocus { None, SearchEdit, SearchBox };
struct SearchOkResult {
  int line = -1;                          // the line taken; -1: refused
  SearchFocus focus = SearchFocus::None;  // where the focus goes on refusal
  bool Accepted() const { return line >= 0; }
};
SearchOkResult ChooseOnOk(int listed, int selected);

// The first display entry of `item` on a settings or diagnostics grid with a
// row of 1 or more. Throws EError kSearchFailed when there is none.
const TParamDispItem& SearchTarget(const TParamItem& item);

}  // namespace qdm
