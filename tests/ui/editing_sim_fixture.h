// A connected program without the main window: the core's Context on the unit
// simulator with the demo unit, and the GUI's own views of it (settings and
// diagnostics page controls, the meters grid, the settings editor with the
// program's value entry). Messages are recorded instead of shown, and the grid
// buttons' auto-repeat runs on a hand-driven timer.
#pragma once

#include <gtest/gtest.h>

#include <QTabWidget>
#include <QVBoxLayout>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "demo_unit.h"
#include "fake_shell.h"
#include "app/context.h"
#include "editing_test_support.h"
#include "unit/connection.h"
#include "ui/editing/drop_down.h"
#include "ui/editing/pages_builder.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/settings_grid.h"
#include "ui/gui_param_views.h"
#include "ui/monitor/meter_grid.h"
#include "ui_test_support.h"

namespace qdm::ui::test {

using qdm::test::DemoUnit;

class ConnectedViews : public ::testing::Test {
 protected:
  explicit ConnectedViews(std::vector<std::string> simArgs = {}) : unit(std::move(simArgs)) {
    auto* layout = new QVBoxLayout(&window);
    settingPages = new QTabWidget(&window);
    diagPages = new QTabWidget(&window);
    metGrid = new TMeterGrid(&window);
    layout->addWidget(settingPages);
    layout->addWidget(diagPages);
    layout->addWidget(metGrid);
    TViewTargets targets;
    targets.settingPanel = &window;
    targets.settingPages = settingPages;
    targets.diagPages = diagPages;
    targets.metGrid = metGrid;
    targets.showDiagnostics = [this](bool visible) { diagnosticsShown = visible; };
    targets.gridLook = [this] { return TGridLook{window.font(), Qt::black, 90, 19}; };
    views = std::make_unique<TGuiParamViews>(editor, std::move(targets));

    ctx.program.dir = unit.dir.Path();
    ctx.file.workDir = unit.dir.Path();
    ctx.options.WAIT_COM_ANSWER = 300;
    ctx.shell.prompt = &prompt;
    ctx.shell.view = &view;
    ctx.views = views.get();
  }

  void SetUp() override {
    ASSERT_TRUE(unit.sim->Running()) << unit.sim->Error();
    ctx.unit.port.Config().overridePath = unit.sim->Device();
    window.resize(500, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    Connect(ctx, true);
    ASSERT_TRUE(ctx.unit.connected) << (prompt.said.empty() ? "" : prompt.said.back());
  }
  void TearDown() override {
    if (editor.HasDropDown()) editor.DropDown().hide();
    if (ctx.unit.connected) Connect(ctx, false);
  }

  // The grid and row that show parameter `name`.
  std::pair<TSettingGrid*, int> RowOf(const std::string& name) {
    TParamItem* item = ctx.desc.params.FindParam(name);
    if (item == nullptr || item->Displays.empty()) return {nullptr, 0};
    auto* grid = dynamic_cast<TSettingGrid*>(item->Displays.front()->Control);
    return {grid, item->Displays.front()->Position};
  }
  // Brings the page of `grid` to the front, focuses it and selects `row`.
  void Select(TSettingGrid* grid, int row) {
    for (QTabWidget* pages : {settingPages, diagPages})
      for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i)->isAncestorOf(grid)) pages->setCurrentIndex(i);
    grid->setFocus();
    ASSERT_TRUE(WaitFor([&] { return grid->hasFocus(); }));
    ASSERT_TRUE(grid->SelectValueRow(row));
  }

  DemoUnit unit;
  Context ctx;
  qdm::test::ScriptedPrompt prompt;  // `said`: messages and questions, in order
  qdm::test::RecordingView view;
  TValueEntry entry{ctx};
  HandTimer repeat;
  TSettingsEditor editor{entry, repeat};
  std::unique_ptr<TGuiParamViews> views;
  bool diagnosticsShown = false;
  // Last, so the grids go before the editor they use.
  QWidget window;
  QTabWidget* settingPages;
  QTabWidget* diagPages;
  TMeterGrid* metGrid;
};

}  // namespace qdm::ui::test
