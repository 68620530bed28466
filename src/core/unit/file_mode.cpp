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
  UpdateButtons(ctx);
}

void UpdateButtons(UnitSession& ctx) { ctx.shell.Notify(); }

}  // namespace qdm
