// One run of qdm-cli: the program state (Context) set up from the options and
// the command line, the user-side objects, and the opening and closing of the
// unit or of the calibration file the commands work on.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

#include "app/context.h"
#include "link/exchange_trace.h"
#include "cli_options.h"
#include "cli_prompt.h"

namespace qdm::cli {

class CliSession {
 public:
  CliSession(const CliOptions& options, std::ostream& out, std::ostream& err);
  ~CliSession();
  CliSession(const CliSession&) = delete;
  CliSession& operator=(const CliSession&) = delete;

  Context& ctx() { return ctx_; }
  const CliOptions& options() const { return options_; }
  std::ostream& out() { return out_; }
  std::ostream& err() { return err_; }
  CliPrompt& prompt() { return prompt_; }

  // --file given: the commands work on that calibration file.
  bool FileMode() const { return !options_.file.empty(); }

  // Connects to the unit, or opens the --file calibration file in file mode.
  void Open();
  // Connects to the unit; refuses under --file.
  void OpenUnit();
  // Under --file: writes the edited image back into the file.
  void WriteBack();

  // Replaceable by the calibration commands: what WriteBack runs (by default
  // the core's write-back of a file-mode image).
  std::function<void(CliSession&, const std::string& path)> writeBack;

 private:
  void Close() noexcept;

  CliOptions options_;
  std::ostream& out_;
  std::ostream& err_;
  CliPrompt prompt_;
  CliKeyboard keyboard_;
  CliShellView view_;
  ExchangeTrace trace_;  // --trace FILE; outlives the link that writes to it
  Context ctx_;
  std::string tempDir_;
};

}  // namespace qdm::cli
