// The page rule of the settings and diagnostics tabs, as plain data: which
// pages exist, in order, and which parameter fills which row with which button.
//
// Items of one class are walked in list order. A header (caption beginning with
// "*") that differs from the current page name opens a page of that caption
// and takes no row; any other item becomes the next row of the current page,
// opening the first page ("Все настройки" / "Вся диагностика") when none is
// open yet. A header equal to the current page name is an ordinary row. The
// GUI turns the plan into tab pages and grids (TPagesBuilder).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdm {
class ParamList;
class TParamItem;
}  // namespace qdm

namespace qdm::ui {

inline constexpr const char* kFirstSettingsPage = "Все настройки";
inline constexpr const char* kFirstDiagnosticsPage = "Вся диагностика";

struct TPageRow {
  TParamItem* item = nullptr;
  char kind = '1';  // the button cell's kind
};

struct TPagePlan {
  std::string name;
  std::vector<TPageRow> rows;  // grid rows 1, 2, ...
};

// `kind` is 1 (settings) or 2 (diagnostics).
std::vector<TPagePlan> PlanPages(ParamList& params, uint8_t kind);

}  // namespace qdm::ui
