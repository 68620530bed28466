/*
 * Turns the page plan into tab pages. Each page holds one TSettingGrid in a margin-free layout,
 * coloured and sized from TGridLook. The plan's rows are added in order, so grid row n is the
 * plan's n-th row of that page. ClearPages and PageGrid work on the same tab widget later.
 */
#include "ui/editing/pages_builder.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "description/param_list.h"
#include "ui/editing/page_plan.h"
#include "ui/editing/settings_grid.h"

namespace qdm::ui {

namespace {

TSettingGrid* CreatePage(QTabWidget& pageControl, const std::string& caption, uint8_t kind,
                         TSettingsEditor& editor, const TGridLook& look) {
  // The page has no parent until addTab puts it under the tab widget.
  auto* page = new QWidget();
  page->setObjectName("SettingPage");
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* grid = new TSettingGrid(kind, editor, page);
  layout->addWidget(grid);
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Text, look.textColor);
  grid->setPalette(pal);
  grid->ApplyGridOptions(look.font, look.valColWidth, look.rowHeight);
  // A "&" in a caption is text, not an accelerator.
  QString title = QString::fromStdString(caption);
  title.replace("&", "&&");
  pageControl.addTab(page, title);
  return grid;
}

}  // namespace

void BuildPages(QTabWidget& pageControl, ParamList& params, uint8_t kind, TSettingsEditor& editor,
                const TGridLook& look) {
  for (const TPagePlan& plan : PlanPages(params, kind)) {
    TSettingGrid* grid = CreatePage(pageControl, plan.name, kind, editor, look);
    // AddRow numbers the rows in the order they come, so this order fixes each parameter's grid
    // row.
    for (const TPageRow& row : plan.rows) grid->AddRow(*row.item, row.kind);
  }
}

void ClearPages(QTabWidget& pageControl) {
  // Pages are taken from the last one backwards. removeTab does not delete a page, so each page is
  // deleted here, and its grid goes with it.
  while (pageControl.count() > 0) {
    QWidget* page = pageControl.widget(pageControl.count() - 1);
    pageControl.removeTab(pageControl.count() - 1);
    delete page;
  }
}

TSettingGrid* PageGrid(QTabWidget& pageControl, int index) {
  QWidget* page = pageControl.widget(index);
  // findChild finds the grid that CreatePage placed under the page; an index with no page gives
  // null.
  return page ? page->findChild<TSettingGrid*>() : nullptr;
}

}  // namespace qdm::ui
