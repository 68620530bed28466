// The user side of the core for a non-interactive tool: messages go to
// stderr, questions are answered by the --yes flag (and refused without it),
// choices by --pick, the modifier keys by --expert, and the state line is
// echoed with --verbose.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "shell/user_prompt.h"
#include "shell/shell_state.h"

namespace qdm::cli {

// The program's messages use "\r\n" as line break; a terminal wants "\n".
std::string TerminalText(const std::string& text);

class CliPrompt : public IPrompt {
 public:
  CliPrompt(std::ostream& err, bool yes, std::string pick)
      : err_(err), yes_(yes), pick_(std::move(pick)) {}
  void ShowMessage(const std::string& text, MessageKind kind) override;
  Answer Ask(const std::string& text, Buttons buttons, MessageKind kind) override;
  bool PickName(const std::string& caption, const std::vector<std::string>& items,
                bool allowNew, std::string& chosen) override;

  // Questions refused for lack of --yes (the command then ends unsuccessfully).
  int Refused() const { return refused_; }

 private:
  std::ostream& err_;
  bool yes_;
  std::string pick_;
  int refused_ = 0;
};

class CliKeyboard : public IKeyboard {
 public:
  explicit CliKeyboard(bool expert) : expert_(expert) {}
  Modifiers Current() const override { return {expert_, expert_, expert_}; }

 private:
  bool expert_;
};

class CliShellView : public IShellView {
 public:
  CliShellView(std::ostream& err, bool verbose) : err_(err), verbose_(verbose) {}
  void StateChanged(const ShellState& state) override;

 private:
  std::ostream& err_;
  bool verbose_;
  std::string lastState_;
};

}  // namespace qdm::cli
