// The settings and diagnostics page controls as loading a description builds
// them through the window's views: the page rule on real tabs and grids, the
// diagnostics tab only with "allowdiag" 1, and clearing.
#include <gtest/gtest.h>

#include <QTabWidget>

#include "app/context.h"
#include "unit/file_mode.h"
#include "unit/connection.h"
#include "unit/memory_ops.h"
#include "ui_test_support.h"
#include "unit/param_loader.h"
#include "editing_test_support.h"
#include "fake_shell.h"
#include "ui/editing/pages_builder.h"
#include "ui/editing/settings_editor.h"
#include "ui/editing/settings_grid.h"
#include "ui/gui_param_views.h"
#include "ui/monitor/meter_grid.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

// Parameters before the first header, two headers in a row, an array and a
// labelled value among the diagnostics.
constexpr const char* kDescription = R"([settings]
passwordAddr=1
MinVersion=1
MaxVersion=99
MinVersionLoad=1
MaxVersionLoad=99
sernumaddr=200
startaddr=0
Endaddr=99
FLASH_READ=1
FLASH_WRITE=2
VERSION_READ=7
VERSION_WRITE=8
RAM_READ=3
RAM_WRITE=4
EEPROM_READ=5
EEPROM_WRITE=6
allowdiag=1
[Params]
FIRST=Первый
SECOND=Второй
*Пустая=
*Группа=
THIRD=Третий
CURVE=Кривая
[Diagnostics]
TABLE=Таблица
STATE=Состояние
[Meters]
SPEED=Скорость
[FIRST]
addr0=1
addr0base=FLASH
[SECOND]
labels=нет;да
values=0;1
addr0=2
addr0base=FLASH
[THIRD]
addr0=3
addr0base=FLASH
[CURVE]
type=curve
item_count=4
addr0=10
addr0base=FLASH
[TABLE]
type=table
item_length=2
item_count=2
addr0=20
addr0base=FLASH
[STATE]
labels=стоп;ход
values=0;1
addr0=4
addr0base=FLASH
[SPEED]
addr0=5
addr0base=FLASH
)";

class PagesTest : public ::testing::Test {
 protected:
  PagesTest() {
    TViewTargets targets;
    targets.settingPages = &settings;
    targets.diagPages = &diagnostics;
    targets.logoPanel = &logo;
    targets.metGrid = &meters;
    targets.showDiagnostics = [this](bool visible) { diagnosticsShown = visible; };
    views = std::make_unique<TGuiParamViews>(editor, std::move(targets));
    ctx.views = views.get();
  }
  void Load(const std::string& text) {
    IniDocument doc;
    doc.LoadFromUtf8(text);
    LoadParamsFromDocument(ctx, std::move(doc));
  }
  std::vector<std::string> Tabs(QTabWidget& pages) {
    std::vector<std::string> out;
    for (int i = 0; i < pages.count(); ++i) out.push_back(pages.tabText(i).toStdString());
    return out;
  }
  // "caption:kind" of every row of page `index`.
  std::vector<std::string> Rows(QTabWidget& pages, int index) {
    std::vector<std::string> out;
    TSettingGrid* grid = PageGrid(pages, index);
    for (int r = 1; grid && r <= grid->DataRows() && grid->RowItem(r); ++r)
      out.push_back(grid->Text(0, r).toStdString() + ":" + grid->RowKind(r));
    return out;
  }

  test::EntryLog entry;
  test::HandTimer timer;
  TSettingsEditor editor{entry, timer};
  Context ctx;
  std::unique_ptr<TGuiParamViews> views;
  bool diagnosticsShown = false;
  QWidget logo;
  TMeterGrid meters;
  QTabWidget settings;
  QTabWidget diagnostics;
};

TEST_F(PagesTest, TheDescriptionsPagesFollowThePageRule) {
  Load(kDescription);
  EXPECT_EQ(Tabs(settings), (std::vector<std::string>{"Все настройки", "*Пустая", "*Группа"}));
  EXPECT_EQ(Rows(settings, 0), (std::vector<std::string>{"Первый:1", "Второй:2"}));
  EXPECT_TRUE(Rows(settings, 1).empty());
  EXPECT_EQ(PageGrid(settings, 1)->DataRows(), 1);  // an empty page keeps its empty row
  EXPECT_EQ(Rows(settings, 2), (std::vector<std::string>{"Третий:1", "Кривая:3"}));
  EXPECT_EQ(Tabs(diagnostics), (std::vector<std::string>{"Вся диагностика"}));
  // The array of the diagnostics gets a step button, never the array editor.
  EXPECT_EQ(Rows(diagnostics, 0), (std::vector<std::string>{"Таблица:1", "Состояние:2"}));
  EXPECT_EQ(PageGrid(diagnostics, 0)->Kind(), DisplayKind::DiagGrid);
  EXPECT_TRUE(diagnosticsShown);
  EXPECT_TRUE(logo.isHidden());
  EXPECT_EQ(meters.Text(0, 1), "Скорость");
  // Each row's parameter shows itself there.
  TParamItem* third = ctx.desc.params.FindParam("THIRD");
  ASSERT_EQ(third->Displays.size(), 1u);
  EXPECT_EQ(third->Displays[0]->Control, PageGrid(settings, 2));
  EXPECT_EQ(third->Displays[0]->Position, 1);
}

TEST_F(PagesTest, WithoutAllowdiagTheDiagnosticsStayHidden) {
  Load(ReplaceAll(kDescription, "allowdiag=1", "allowdiag=0"));
  EXPECT_FALSE(diagnosticsShown);
  EXPECT_EQ(diagnostics.count(), 0);
  EXPECT_EQ(settings.count(), 3);
}

TEST_F(PagesTest, ClearingRemovesEveryPageAndShowsTheLogo) {
  Load(kDescription);
  ClearParams(ctx, false);
  EXPECT_EQ(settings.count(), 0);
  EXPECT_EQ(diagnostics.count(), 0);
  EXPECT_FALSE(diagnosticsShown);
  EXPECT_FALSE(logo.isHidden());
  EXPECT_EQ(meters.DataRows(), 1);
  EXPECT_TRUE(meters.Text(0, 1).isEmpty());
}

// File mode: the grids write into the scratch copy of the calibration file,
// through the program's own value entry, with no unit and no link error.
TEST(FileModePages, ATypedValueGoesIntoTheScratchFile) {
  test::TempDir dir;
  Context ctx;
  ctx.file.workDir = dir.Path();
  qdm::test::ScriptedPrompt messages;
  messages.cancel = true;
  ctx.shell.prompt = &messages;
  TValueEntry entry(ctx);
  test::HandTimer timer;
  TSettingsEditor editor(entry, timer);
  QTabWidget settings, diagnostics;
  TViewTargets targets;
  targets.settingPages = &settings;
  targets.diagPages = &diagnostics;
  TGuiParamViews views(editor, std::move(targets));
  ctx.views = &views;
  SetFileOpen(ctx, true);
  ctx.file.scratch->WriteInteger(kDataSheet, "3", 7);
  IniDocument doc;
  doc.LoadFromUtf8(kDescription);
  LoadParamsFromDocument(ctx, std::move(doc));
  ReadCalibrations(ctx);
  TParamItem* third = ctx.desc.params.FindParam("THIRD");
  auto* grid = dynamic_cast<TSettingGrid*>(third->Displays.front()->Control);
  const int row = third->Displays.front()->Position;
  EXPECT_EQ(grid->Text(1, row), "7");
  grid->SetText(1, row, "9");
  EXPECT_TRUE(grid->CommitRow(row));
  EXPECT_TRUE(messages.said.empty());
  EXPECT_EQ(ctx.file.scratch->ReadInteger(kDataSheet, "3", -1), 9);
  EXPECT_EQ(grid->Text(1, row), "9");
  ClearParams(ctx, false);
  SetFileOpen(ctx, false);
}

}  // namespace
}  // namespace qdm::ui
