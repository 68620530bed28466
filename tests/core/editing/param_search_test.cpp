// The parameter search without its window: the candidate entries, matching in
// any letter case, sorting, the OK rule and the grid row it brings forward.
#include "editing/param_search.h"

#include <gtest/gtest.h>

#include "description/param_item.h"
#include "description/param_list.h"
#include "util/errors.h"

namespace qdm {
namespace {

// Settings with two groups, a diagnostics group, meters and a calculated
// parameter (whose captions would match many searches).
ParamList MakeList() {
  ParamList list;
  auto add = [&list](uint8_t kind, const char* name, const char* caption) {
    TParamItem& item = list.Add(kind);
    item.Name = name;
    item.Caption = caption;
    list.IndexName(item);
  };
  add(kSettings, "", "*Двигатель");                     // 0
  add(kSettings, "IDLE", " Обороты холостого хода ");  // 1
  add(kSettings, "MAXRPM", "Максимальные обороты");    // 2
  add(kSettings, "", "*Защиты");                       // 3
  add(kSettings, "OVERSPEED", "Защита по оборотам");   // 4
  add(kSettings, "BLANK", "   ");                      // 5: never listed
  add(kDiagnostics, "", "*Счётчики");                  // 6
  add(kDiagnostics, "HOURS", "Наработка");             // 7
  add(kMeters, "RPM", "Обороты двигателя");            // 8
  add(kCalculated, "CALC_0", "Обороты в секунду");     // 9
  return list;
}

std::vector<size_t> Indexes(const std::vector<SearchCandidate>& found) {
  std::vector<size_t> out;
  for (const auto& c : found) out.push_back(c.index);
  return out;
}

TEST(ParamSearch, CandidatesNameClassGroupAndCaption) {
  const ParamList list = MakeList();
  const std::vector<SearchCandidate> expected = {
      {"[Настройка.*Двигатель]-Обороты холостого хода", 1},
      {"[Настройка.*Двигатель]-Максимальные обороты", 2},
      {"[Настройка.*Защиты]-Защита по оборотам", 4},
      {"[Диагностика.*Счётчики]-Наработка", 7},
  };
  EXPECT_EQ(SearchCandidates(list, SettingsAndDiagnostics()), expected);
}

TEST(ParamSearch, OtherClassesHaveNoGroup) {
  const ParamList list = MakeList();
  const std::vector<SearchCandidate> expected = {{"[Индикаторы.]-Обороты двигателя", 8},
                                                 {"[Счетные.]-Обороты в секунду", 9}};
  EXPECT_EQ(SearchCandidates(list, {kMeters, kCalculated}), expected);
}

TEST(ParamSearch, FilterMatchesInAnyCaseAndSorts) {
  const ParamList list = MakeList();
  const auto all = SearchCandidates(list, SettingsAndDiagnostics());
  struct Case {
    const char* text;
    std::vector<size_t> found;  // in the listed (alphabetical) order
  };
  const Case cases[] = {
      {"", {7, 2, 1, 4}},          // everything, sorted: Диагностика < Настройка, М < О
      {"обороты", {2, 1}},         // by caption, lower case; meters and calculated never
      {"ОБОРОТ", {2, 1, 4}},       // "оборотам" too
      {"защиты", {4}},             // by group
      {"диагност", {7}},           // by class page name
      {"настройка.*дв", {2, 1}},   // across class and group
      {"ё", {7}},                  // Cyrillic case folding includes Ё
      {"нет такого", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Indexes(FilterCandidates(all, c.text)), c.found);
  }
}

TEST(ParamSearch, OkRule) {
  struct Case {
    int listed, selected;
    int line;
    SearchFocus focus;
  };
  const Case cases[] = {
      {3, 1, 1, SearchFocus::None},          // the selected line
      {1, -1, 0, SearchFocus::None},         // the only line, not selected
      {1, 0, 0, SearchFocus::None},
      {0, -1, -1, SearchFocus::SearchEdit},  // nothing listed: back to the text
      {2, -1, -1, SearchFocus::SearchBox},   // several, none chosen: to the list
      {2, 5, -1, SearchFocus::SearchBox},    // a selection beyond the list is none
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.listed << " listed, selected " << c.selected);
    const SearchOkResult r = ChooseOnOk(c.listed, c.selected);
    EXPECT_EQ(r.line, c.line);
    EXPECT_EQ(r.Accepted(), c.line >= 0);
    EXPECT_EQ(r.focus, c.focus);
  }
}

struct FakeGrid : IDisplayControl {
  explicit FakeGrid(DisplayKind k) : kind(k) {}
  DisplayKind Kind() const override { return kind; }
  DisplayKind kind;
};

TEST(ParamSearch, TargetIsTheFirstGridRow) {
  FakeGrid meters(DisplayKind::MeterGrid), settings(DisplayKind::SettingGrid),
      diag(DisplayKind::DiagGrid);
  TParamItem item;
  item.AddDisplay(&meters, 3);
  item.AddDisplay(&settings, 0);  // row 0 is the caption row: not a place
  item.AddDisplay(&diag, 4);
  item.AddDisplay(&settings, 2);
  const TParamDispItem& target = SearchTarget(item);
  EXPECT_EQ(target.Control, &diag);
  EXPECT_EQ(target.Position, 4);
}

TEST(ParamSearch, AParameterInNoGridRowIsAnError) {
  FakeGrid meters(DisplayKind::MeterGrid);
  TParamItem item;
  item.AddDisplay(&meters, 3);
  try {
    SearchTarget(item);
    FAIL() << "no error";
  } catch (const EError& e) {
    EXPECT_STREQ(e.what(), kSearchFailed);
  }
}

}  // namespace
}  // namespace qdm
