/*
 * Builds the program Context for one run. It wires in the user-side objects, lets --baud and
 * --wait override the options file, places the program files and a private work folder, and opens
 * --trace before the link is used. Commands then call Open or OpenUnit. The destructor disconnects
 * or closes the file and deletes the work folder.
 */
#include "cli_session.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "unit/file_mode.h"
#include "shell/program_dir.h"
#include "shell/program_folders.h"
#include "shell/shell_state.h"
#include "calib/calib_transfer.h"
#include "unit/param_loader.h"
#include "unit/connection.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

// The scratch document of file mode lives in a private folder of this run, so
// two runs (or a run beside the GUI) never share one.
std::string MakeTempDir() {
  std::string base = std::filesystem::temp_directory_path().string() + "/qdm-cli-XXXXXX";
  // mkdtemp rewrites the XXXXXX in base's own buffer, so afterwards base names the created folder.
  if (!mkdtemp(base.data())) throw EError("Не удалось создать временную папку");
  return base + "/";
}

}  // namespace

CliSession::CliSession(const CliOptions& options, std::ostream& out, std::ostream& err)
    : options_(options),
      out_(out),
      err_(err),
      prompt_(err, options.yes, options.pick),
      keyboard_(options.expert),
      view_(err, options.verbose) {
  ctx_.shell.prompt = &prompt_;
  ctx_.shell.keyboard = &keyboard_;
  ctx_.shell.view = &view_;
  ctx_.options = LoadOptions(DefaultOptionsPath());
  // Only options actually given override; otherwise the values from the options file stand.
  if (options_.baud) ctx_.options.BAUD_RATE = *options_.baud;
  if (options_.wait) ctx_.options.WAIT_COM_ANSWER = *options_.wait;
  ctx_.shell.decimalSeparator = LocaleDecimalSeparator();
  PlaceProgramFiles(ctx_.program, ResolveProgramDir(options_.dir), UserDataDir());
  tempDir_ = MakeTempDir();
  ctx_.file.workDir = tempDir_;
  ctx_.unit.port.Config().overridePath = options_.port;
  if (!options_.trace.empty()) {
    std::string why;
    // The heading names the version, the command and its arguments, with command options in their
    // "--name=VALUE" form.
    std::string heading = std::string("qdm-cli ") + kProgramVersion + ":";
    if (!options_.command.empty()) heading += ' ' + options_.command;
    for (const std::string& a : options_.args) heading += ' ' + a;
    if (!trace_.Open(options_.trace, heading, &why))
      throw EError("Не удалось открыть файл трассировки " + options_.trace + ": " + why);
    ctx_.unit.frames.SetTrace(&trace_);
  }
  OpenProgramIni(ctx_.program);
  writeBack = [](CliSession& s, const std::string& path) {
    WriteBackCalibrationFile(s.ctx(), path);
  };
}

CliSession::~CliSession() {
  Close();
  std::error_code ec;
  // The error_code overload keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(tempDir_, ec);
}

void CliSession::Close() noexcept {
  // Errors are printed rather than passed on, since the destructor calls this.
  try {
    if (ctx_.unit.connected) Connect(ctx_, false);
    if (ctx_.file.open) {
      SetFileOpen(ctx_, false);
      ClearParams(ctx_, true);
    }
  } catch (const std::exception& e) {
    err_ << TerminalText(e.what()) << '\n';
  }
}

void CliSession::Open() {
  if (!FileMode()) return OpenUnit();
  LoadCalibrationFile(ctx_, options_.file);
  if (!ctx_.file.open) throw EError("Не удалось открыть файл калибровок " + options_.file);
}

void CliSession::OpenUnit() {
  if (FileMode()) throw EError("Команда работает только с блоком, без --file");
  Connect(ctx_, true);
}

void CliSession::WriteBack() {
  // Outside file mode, or with writeBack emptied, nothing is written.
  if (FileMode() && writeBack) writeBack(*this, options_.file);
}

}  // namespace qdm::cli
