#include "unit/file_mode.h"

#include <memory>

#include "unit/unit_session.h"
#include "util/ini_document.h"

namespace qdm {

void SetFileOpen(UnitSession& ctx, bool open) {
  if (open == ctx.file.open) return;
  // A scratch file that cannot be written is not worth stopping for: the
  // document in memory is what file mode works on.
  if (open) {
    ctx.file.scratch = std::make_unique<IniDocument>();
    ctx.file.scratch->SetFileName(ctx.file.workDir + kScratchIniName);
    ctx.file.scratch->Clear();
    ctx.file.scratch->Save();
  } else if (ctx.file.scratch) {
    ctx.file.scratch->Clear();
    ctx.file.scratch->Save();
    ctx.file.scratch.reset();
  }
  ctx.file.open = open;
  ctx.shell.state.saveEnabled = open;
  ctx.shell.state.closeEnabled = open;
  ctx.shell.state.reReadEnabled = open;
  UpdateButtons(ctx);
}

void UpdateButtons(UnitSession& ctx) {
  ShellState& s = ctx.shell.state;
  s.saveEnabled = ctx.CanRead();
  s.reReadEnabled = ctx.CanRead();
  s.closeEnabled = ctx.file.open;
  const bool haveData = ctx.unit.connected || ctx.file.open;
  s.makeGraphEnabled = haveData;
  s.loadGraphsEnabled = haveData;
  s.makeStatEnabled = haveData;
  s.loadStatEnabled = haveData;
  ctx.shell.Notify();
}

}  // namespace qdm
