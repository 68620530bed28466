#include "app/context.h"

#include "description/param_views.h"

namespace qdm {
namespace {

// Silent stand-ins until an executable plugs in its own: questions are
// answered "Cancel", choices are cancelled, messages go nowhere.
class NullPrompt : public IPrompt {
 public:
  void ShowMessage(const std::string&, MessageKind) override {}
  Answer Ask(const std::string&, Buttons, MessageKind) override { return Answer::Cancel; }
  bool PickName(const std::string&, const std::vector<std::string>&, bool,
                std::string&) override {
    return false;
  }
};
class NullKeyboard : public IKeyboard {
 public:
  Modifiers Current() const override { return {}; }
};
class NullShellView : public IShellView {
 public:
  void StateChanged(const ShellState&) override {}
};

NullPrompt gNullPrompt;
NullKeyboard gNullKeyboard;
NullShellView gNullView;
IParamViews gNullViews;

}  // namespace

Context::Context()
    : prompt(&gNullPrompt), keyboard(&gNullKeyboard), view(&gNullView), views(&gNullViews) {}

Context::~Context() = default;

void Context::SetStateText(const std::string& text) {
  if (shell.stateText == text) return;
  shell.stateText = text;
  view->StateChanged(shell);
}

void Context::NotifyShell() { view->StateChanged(shell); }

}  // namespace qdm
