#include "unit/file_mode.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "unit/unit_session.h"
#include "util/ini_document.h"

namespace qdm {

namespace {

bool WritableFolder(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(path.c_str(), W_OK | X_OK) == 0;
}

std::string WithSlash(std::string folder) {
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder;
}

// A new empty file of this process; "" when none can be made.
std::string MakeScratchFile(const UnitSession& ctx) {
  std::string path = ScratchFolder(ctx) + kScratchPattern;
  const int fd = ::mkstemps(path.data(), 4);  // ".ini"
  if (fd < 0) return {};
  ::close(fd);
  return path;
}

void RemoveScratchFile(FileMode& file) {
  if (file.scratchPath.empty()) return;
  ::unlink(file.scratchPath.c_str());
  file.scratchPath.clear();
}

}  // namespace

FileMode::~FileMode() {
  RemoveScratchFile(*this);
}

std::string ScratchFolder(const UnitSession& ctx) {
  if (!ctx.file.workDir.empty()) return WithSlash(ctx.file.workDir);
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  if (runtime && *runtime == '/' && WritableFolder(runtime)) return WithSlash(runtime);
  std::error_code ec;
  const std::string temp = std::filesystem::temp_directory_path(ec).string();
  return WithSlash(ec || temp.empty() ? "/tmp" : temp);
}

void SetFileOpen(UnitSession& ctx, bool open) {
  if (open == ctx.file.open) return;
  // A scratch file that cannot be made or written is not worth stopping for:
  // the document in memory is what file mode works on.
  RemoveScratchFile(ctx.file);
  if (open) {
    ctx.file.scratch = std::make_unique<IniDocument>();
    ctx.file.scratchPath = MakeScratchFile(ctx);
    ctx.file.scratch->SetFileName(ctx.file.scratchPath);
    ctx.file.scratch->Clear();
  } else {
    ctx.file.scratch.reset();
  }
  ctx.file.open = open;
  UpdateButtons(ctx);
}

void UpdateButtons(UnitSession& ctx) { ctx.shell.Notify(); }

}  // namespace qdm
