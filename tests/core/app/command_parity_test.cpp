// The command states computed from the facts as this test reads them against
// those the program computes from its own state (ProgramStateOf), through real
// transitions on the simulator: every window and tool reads the same facts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/commands.h"
#include "app/context.h"
#include "app/program_facts.h"
#include "unit/file_mode.h"
#include "unit/param_loader.h"
#include "unit/connection.h"
#include "sim_process.h"
#include "unit_fixture.h"
#include "util/text.h"

namespace qdm {
namespace {

// The facts as the program holds them today.
ProgramState FactsOf(const Context& ctx) {
  // Every fact not set below, such as graphsStopCount, statPauseCount or statisticsSet, keeps its
  // default, so the parity check covers only the link, file and diagnostics facts.
  ProgramState p;
  p.connected = ctx.unit.connected;
  // The tests drive LinkLost() by setting the link error count to options.LOST_COUNT and back to
  // 0.
  p.linkLost = ctx.LinkLost();
  p.fileOpen = ctx.file.open;
  // A description is loaded (its evaluator lives exactly as long) and allows
  // the diagnostics tab.
  p.diagnosticsAllowed =
      ctx.desc.parser != nullptr && ctx.desc.document.ReadInteger("settings", "allowdiag", 0) == 1;
  return p;
}

// For each command whose enabling depends on link or file, compares what the pure rule gives from
// FactsOf with what CommandStateOf reads from the live context; `when` names the step in any
// failure. The diagnostics tab is checked by visibility against the shell's flag instead.
void ExpectSameButtons(const Context& ctx, const char* when) {
  SCOPED_TRACE(when);
  const ShellState& s = ctx.shell.state;
  const CommandStates c = ComputeCommandStates(FactsOf(ctx));
  EXPECT_EQ(c.Enabled(Command::Connect), CommandStateOf(ctx, Command::Connect).enabled);
  EXPECT_EQ(c.Enabled(Command::Disconnect), CommandStateOf(ctx, Command::Disconnect).enabled);
  EXPECT_EQ(c.Enabled(Command::LoadSettings), CommandStateOf(ctx, Command::LoadSettings).enabled);
  EXPECT_EQ(c.Enabled(Command::SaveSettings), CommandStateOf(ctx, Command::SaveSettings).enabled);
  EXPECT_EQ(c.Enabled(Command::CloseFile), CommandStateOf(ctx, Command::CloseFile).enabled);
  EXPECT_EQ(c.Enabled(Command::ReRead), CommandStateOf(ctx, Command::ReRead).enabled);
  EXPECT_EQ(c.Enabled(Command::ParamSearch), CommandStateOf(ctx, Command::ParamSearch).enabled);
  EXPECT_EQ(c.Enabled(Command::MakeGraph), CommandStateOf(ctx, Command::MakeGraph).enabled);
  EXPECT_EQ(c.Enabled(Command::LoadGraphs), CommandStateOf(ctx, Command::LoadGraphs).enabled);
  EXPECT_EQ(c.Enabled(Command::MakeStat), CommandStateOf(ctx, Command::MakeStat).enabled);
  EXPECT_EQ(c.Enabled(Command::LoadStat), CommandStateOf(ctx, Command::LoadStat).enabled);
  EXPECT_EQ(c[Command::ShowDiagnosticsTab].visible, s.diagnosticsVisible);
}

// Mixes in ConnectingSession, which supplies the ctx, dir and sim members used below.
struct CommandParity : ::testing::Test, test::ConnectingSession {
  void SetUp() override {
    // As the main window starts.
    ctx.shell.state.diagnosticsVisible = false;
    // Puts the context into the start state and calls UpdateButtons so the shell's diagnostics
    // flag is set before the first comparison.
    SetFileOpen(ctx, false);
    Connect(ctx, false);
    UpdateButtons(ctx);
  }
};

TEST_F(CommandParity, TheRuleGivesTheButtonsOfEveryLinkAndFileState) {
  // The whole sequence runs twice, once with a description that allows diagnostics, so the
  // diagnostics tab is compared both hidden and shown.
  for (const bool diagnostics : {false, true}) {
    SCOPED_TRACE(diagnostics ? "description with diagnostics" : "description without");
    // The allowdiag line is inserted right after the ADC_READ=9 line of the test description, so
    // it lands in the same section as that key.
    const std::string description =
        diagnostics ? ReplaceAll(test::kDescription, "ADC_READ=9", "ADC_READ=9\nallowdiag=1")
                    : std::string(test::kDescription);
    ExpectSameButtons(ctx, "at start");

    ASSERT_TRUE(StartSimulator(description));
    Connect(ctx, true);
    ASSERT_TRUE(ctx.unit.connected);
    // Connecting loads the description, so from here the shell's diagnostics flag must match
    // allowdiag.
    EXPECT_EQ(ctx.shell.state.diagnosticsVisible, diagnostics);
    ExpectSameButtons(ctx, "connected");

    // An error count of LOST_COUNT is what makes LinkLost() report true.
    SetLinkErrors(ctx, ctx.options.LOST_COUNT);
    ASSERT_TRUE(ctx.LinkLost());
    ExpectSameButtons(ctx, "link lost");

    SetLinkErrors(ctx, 0);
    ExpectSameButtons(ctx, "link sound again");

    SetFileOpen(ctx, true);
    ExpectSameButtons(ctx, "a file open with the unit connected");
    SetLinkErrors(ctx, ctx.options.LOST_COUNT);
    ExpectSameButtons(ctx, "a file open, the unit's link lost");
    SetFileOpen(ctx, false);
    ExpectSameButtons(ctx, "the file closed, the link still lost");
    // The count is cleared before disconnecting so the next steps start from a sound link.
    SetLinkErrors(ctx, 0);

    Connect(ctx, false);
    ASSERT_FALSE(ctx.unit.connected);
    ExpectSameButtons(ctx, "disconnected");

    SetFileOpen(ctx, true);
    ExpectSameButtons(ctx, "file mode");
    // The count changes here without a unit, so both sides must still agree on file mode.
    SetLinkErrors(ctx, 0);
    ExpectSameButtons(ctx, "file mode, the count cleared");
    SetFileOpen(ctx, false);
    ExpectSameButtons(ctx, "file mode left");
    // Drops the simulator so the next pass starts its own with the other description.
    sim.reset();
  }
}

TEST_F(CommandParity, AFailedSearchLeavesTheDisconnectedButtons) {
  // The first port path names nothing inside the temp directory and the others are empty, so the
  // search fails, Connect throws, and the buttons must still match the disconnected facts.
  ctx.options.PORT_PATHS = {dir.Path() + "none", "", "", ""};
  ctx.options.COM_PORT = 1;
  EXPECT_ANY_THROW(Connect(ctx, true));
  ExpectSameButtons(ctx, "after the failed search");
}

}  // namespace
}  // namespace qdm
