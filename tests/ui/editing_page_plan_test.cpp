// The page rule of the settings and diagnostics tabs on hand-made lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "description/param_list.h"
#include "ui/editing/page_plan.h"

namespace qdm::ui {
namespace {

// One hand-made row of a parameter list: kind is the class handed to ParamList::Add (1 settings, 2
// diagnostics in these tests), and an empty name marks a page header whose caption starts with
// '*'.
struct Line {
  uint8_t kind;
  std::string name;  // empty for a header
  std::string caption;
  bool array = false;
  std::string labels;
};

// Adds rows in the given order, which is the order PlanPages walks; only named rows are indexed,
// so headers can never be found by name.
void Fill(ParamList& list, const std::vector<Line>& lines) {
  for (const Line& l : lines) {
    TParamItem& item = list.Add(l.kind);
    item.Name = l.name;
    item.Caption = l.caption;
    item.IsArray = l.array;
    item.Labels = l.labels;
    if (!l.name.empty()) list.IndexName(item);
  }
}

// Page names and, per page, "caption:kind" of each row.
std::vector<std::string> Describe(const std::vector<TPagePlan>& pages) {
  // Turns each page into one string so a whole plan compares in one check, e.g. a page "Все
  // настройки" with one plain row "Альфа" gives "Все настройки | Альфа:1"; a page with no rows
  // ends in " |".
  std::vector<std::string> out;
  for (const auto& p : pages) {
    std::string s = p.name + " |";
    for (const auto& r : p.rows) s += " " + r.item->Caption + ":" + r.kind;
    out.push_back(s);
  }
  return out;
}

// Rows before any header go to a default page; a plain value gets kind 1, a labelled one 2 and an
// array 3.
TEST(PagePlan, ParametersBeforeTheFirstHeaderGoToTheFirstPage) {
  ParamList list;
  Fill(list, {{1, "A", "Альфа"},
              {1, "B", "Бета", false, "ВЫКЛ;ВКЛ"},
              {1, "", "*Группа"},
              {1, "C", "Гамма", true}});
  EXPECT_EQ(Describe(PlanPages(list, kSettings)),
            (std::vector<std::string>{"Все настройки | Альфа:1 Бета:2", "*Группа | Гамма:3"}));
}

// The first header opens a page that the second header closes at once; that empty page is still
// kept.
TEST(PagePlan, TwoConsecutiveHeadersMakeAnEmptyPage) {
  ParamList list;
  Fill(list, {{1, "", "*Первая"}, {1, "", "*Вторая"}, {1, "A", "Альфа"}});
  EXPECT_EQ(Describe(PlanPages(list, kSettings)),
            (std::vector<std::string>{"*Первая |", "*Вторая | Альфа:1"}));
}

// A header whose caption equals the current page's name starts no new page and stays as an
// ordinary row of kind 1.
TEST(PagePlan, AHeaderEqualToTheCurrentPageIsARow) {
  ParamList list;
  Fill(list, {{1, "", "*Группа"}, {1, "A", "Альфа"}, {1, "", "*Группа"}, {1, "B", "Бета"}});
  EXPECT_EQ(Describe(PlanPages(list, kSettings)),
            (std::vector<std::string>{"*Группа | Альфа:1 *Группа:1 Бета:1"}));
}

// Only class 2 rows reach the diagnostics plan, and an array there gets kind 1 instead of 3; class
// 3 rows land in neither plan.
TEST(PagePlan, DiagnosticsHaveTheirOwnFirstPageAndNoArrayButtons) {
  ParamList list;
  Fill(list, {{1, "S", "Настройка"},
              {2, "D", "Счётчик", true},
              {2, "E", "Ошибка", true, "НЕТ;ЕСТЬ"},
              {3, "M", "Обороты"}});
  EXPECT_EQ(Describe(PlanPages(list, kDiagnostics)),
            (std::vector<std::string>{"Вся диагностика | Счётчик:1 Ошибка:2"}));
  EXPECT_EQ(Describe(PlanPages(list, kSettings)),
            (std::vector<std::string>{"Все настройки | Настройка:1"}));
}

// A row with an empty caption is not taken for a header and is not merged with its neighbour.
TEST(PagePlan, AnItemWithAnEmptyCaptionKeepsARowOfItsOwn) {
  ParamList list;
  Fill(list, {{1, "A", ""}, {1, "B", "Бета"}});
  const auto pages = PlanPages(list, kSettings);
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].rows.size(), 2u);
  EXPECT_EQ(pages[0].rows[0].item->Name, "A");
  EXPECT_EQ(pages[0].rows[1].item->Name, "B");
}

// With no rows of the class there is no default page either.
TEST(PagePlan, NoItemsOfTheClassMakeNoPages) {
  ParamList list;
  Fill(list, {{3, "M", "Обороты"}});
  EXPECT_TRUE(PlanPages(list, kSettings).empty());
  EXPECT_TRUE(PlanPages(list, kDiagnostics).empty());
}

}  // namespace
}  // namespace qdm::ui
