// The Qt side of the core's user interfaces: messages and questions as message
// boxes, the list-or-type chooser as the value pick dialog, the keyboard state
// from the windowing system, and the shell view that paints the state line at
// once (the core writes it in the middle of long exchange sequences, when the
// event loop does not run).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "shell/user_prompt.h"
#include "shell/shell_state.h"

class QWidget;

namespace qdm::ui {

class GuiPrompt : public IPrompt {
 public:
  explicit GuiPrompt(QWidget* parent) : parent_(parent) {}
  void ShowMessage(const std::string& text, MessageKind kind) override;
  Answer Ask(const std::string& text, Buttons buttons, MessageKind kind) override;
  bool AskText(const std::string& caption, const std::string& label, std::string& text) override;
  bool PickName(const std::string& caption, const std::vector<std::string>& items, bool allowNew,
                std::string& chosen) override;

 private:
  QWidget* parent_;
};

class GuiKeyboard : public IKeyboard {
 public:
  Modifiers Current() const override;
};

class GuiShellView : public IShellView {
 public:
  // `apply` brings the window up to date; `stateLine` is repainted right after.
  GuiShellView(std::function<void(const ShellState&)> apply, QWidget* stateLine)
      : apply_(std::move(apply)), stateLine_(stateLine) {}
  void StateChanged(const ShellState& state) override;
  void ProcessEvents() override;

 private:
  std::function<void(const ShellState&)> apply_;
  QWidget* stateLine_;
};

}  // namespace qdm::ui
