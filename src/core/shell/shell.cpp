/*
 * Supplies do-nothing prompt, keyboard and view objects, so a freshly built Shell works before an
 * executable plugs in its own. Questions then answer Cancel, name picks fail, no modifier is held,
 * and state changes go nowhere.
 */
#include "shell/shell.h"

#include <vector>

namespace qdm {
namespace {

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

}  // namespace

Shell::Shell() : prompt(&gNullPrompt), keyboard(&gNullKeyboard), view(&gNullView) {}

void Shell::SetStateText(const std::string& text) {
  // Only a real change of the text reaches the view; Notify always does.
  if (state.stateText == text) return;
  state.stateText = text;
  view->StateChanged(state);
}

void Shell::Notify() { view->StateChanged(state); }

}  // namespace qdm
