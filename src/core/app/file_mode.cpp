#include "app/file_mode.h"

#include <memory>

#include "app/context.h"
#include "util/ini_document.h"

namespace qdm {

void SetFileOpen(Context& ctx, bool open) {
  if (open == ctx.fileOpen) return;
  // A scratch file that cannot be written is not worth stopping for: the
  // document in memory is what file mode works on.
  if (open) {
    ctx.scratch = std::make_unique<IniDocument>();
    ctx.scratch->SetFileName(ctx.workDir + kScratchIniName);
    ctx.scratch->Clear();
    ctx.scratch->Save();
  } else if (ctx.scratch) {
    ctx.scratch->Clear();
    ctx.scratch->Save();
    ctx.scratch.reset();
  }
  ctx.fileOpen = open;
  ctx.shell.saveEnabled = open;
  ctx.shell.closeEnabled = open;
  ctx.shell.reReadEnabled = open;
  UpdateButtons(ctx);
}

void UpdateButtons(Context& ctx) {
  ShellState& s = ctx.shell;
  s.saveEnabled = ctx.CanRead();
  s.reReadEnabled = ctx.CanRead();
  s.closeEnabled = ctx.fileOpen;
  const bool haveData = ctx.connected || ctx.fileOpen;
  s.makeGraphEnabled = haveData;
  s.loadGraphsEnabled = haveData;
  s.makeStatEnabled = haveData;
  s.loadStatEnabled = haveData;
  ctx.NotifyShell();
}

}  // namespace qdm
