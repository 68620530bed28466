#include "app/window_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/key_table.h"

namespace qdm {
namespace {

using Numbers = std::vector<int>;

TEST(WindowList, ANewWindowIsNumberedOneAboveTheLargestOpenOne) {
  // Each step opens (+) or closes (-) a window; then the open numbers.
  struct Step {
    int close;  // 0: open a window instead
    int opened;
    Numbers open;
  } steps[] = {
      {0, 1, {1}},
      {0, 2, {1, 2}},
      {0, 3, {1, 2, 3}},
      {3, 0, {1, 2}},
      {0, 3, {1, 2, 3}},  // the largest comes back
      {2, 0, {1, 3}},
      {0, 4, {1, 3, 4}},  // a gap does not
      {1, 0, {3, 4}},
      {3, 0, {4}},
      {4, 0, {}},
      {0, 1, {1}},  // none open: 1 again
  };
  TWindowList list;
  for (const Step& s : steps) {
    SCOPED_TRACE(::testing::Message() << "close " << s.close << " open " << s.opened);
    if (s.close != 0) {
      EXPECT_TRUE(list.Close(s.close));
    } else {
      EXPECT_EQ(list.Open(), s.opened);
    }
    EXPECT_EQ(list.Numbers(), s.open);
  }
}

TEST(WindowList, ClosingAWindowThatIsNotOpenChangesNothing) {
  TWindowList list;
  list.Open();
  EXPECT_FALSE(list.Close(2));
  EXPECT_FALSE(list.Close(kMainWindowNumber));
  EXPECT_EQ(list.Numbers(), Numbers{1});
  EXPECT_TRUE(list.IsOpen(1));
  EXPECT_FALSE(list.IsOpen(2));
}

TEST(WindowList, F10GoesToTheNextWindowInOpeningOrderAndBackToTheMainWindow) {
  TWindowList list;
  EXPECT_EQ(list.Next(kMainWindowNumber), kMainWindowNumber);  // only the main window
  for (int i = 0; i < 4; ++i) list.Open();
  list.Close(2);
  list.Open();  // 5, opened last though 3 and 4 are larger than 2
  ASSERT_EQ(list.Numbers(), (Numbers{1, 3, 4, 5}));
  const std::pair<int, int> hops[] = {
      {kMainWindowNumber, 1}, {1, 3}, {3, 4}, {4, 5}, {5, kMainWindowNumber},
      {2, kMainWindowNumber},  // a window that is gone
  };
  for (const auto& [from, to] : hops) {
    SCOPED_TRACE(from);
    EXPECT_EQ(list.Next(from), to);
  }
}

TEST(WindowList, NamesCaptionsAndMenuItems) {
  EXPECT_EQ(LiveWindowCaption(3), "Динамические данные_3");
  EXPECT_EQ(LiveWindowName(3), "DiagForm_3");
  EXPECT_EQ(WindowMenuItemName(12), "mi_DiagForm_12");
  const std::pair<const char*, std::optional<int>> items[] = {
      {"MainWindow", kMainWindowNumber},
      {"mi_DiagForm_12", 12},
      {"mi_DiagForm_", std::nullopt},
      {"mi_DiagForm_0", std::nullopt},
      {"mi_DiagForm_-1", std::nullopt},
      {"mi_DiagForm_3x", std::nullopt},
      {"DiagForm_3", std::nullopt},
      {"mi_Other_3", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& [name, window] : items) {
    SCOPED_TRACE(name);
    EXPECT_EQ(WindowOfMenuItem(name), window);
  }
}

// The live-data windows' own keys: every row is consumed even when its
// command cannot run, as the window's key preview relies on.
TEST(WindowList, EveryKeyOfALiveDataWindowIsConsumedButAltLWithoutDiagnostics) {
  CommandStates disabled;
  for (const CommandInfo& info : AllCommands()) disabled[info.id].enabled = false;
  KeyContext context;
  context.window = WindowKind::LiveData;
  for (const KeyBinding& row : KeyTable()) {
    if (row.window != WindowKind::LiveData) continue;
    SCOPED_TRACE(ChordText(row));
    Modifiers mods;
    mods.ctrl = row.mods.ctrl == Held::Yes;
    mods.shift = row.mods.shift == Held::Yes;
    mods.alt = row.mods.alt == Held::Yes;
    const KeyOutcome out = LookUpKey({row.key, mods}, context, disabled);
    EXPECT_FALSE(out.run);
    EXPECT_EQ(out.consumed, row.command != Command::ShowDiagnosticsTab);
  }
}

}  // namespace
}  // namespace qdm
