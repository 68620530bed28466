/*
 * Stands in for a user in the core: every text goes to the error stream, questions follow --yes,
 * name choices follow --pick, and each refusal is counted so the caller can tell a refused run
 * from a failed one.
 */
#include "cli_prompt.h"

#include "util/cp1251.h"

namespace qdm::cli {

std::string TerminalText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a "\r" directly before "\n" is dropped: "a\r\nb" becomes "a\nb", while a lone "\r"
    // stays.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

void CliPrompt::ShowMessage(const std::string& text, MessageKind) {
  err_ << TerminalText(text) << '\n';
}

Answer CliPrompt::Ask(const std::string& text, Buttons buttons, MessageKind) {
  err_ << TerminalText(text) << '\n';
  if (buttons == Buttons::Ok) return Answer::Ok;
  if (yes_) {
    err_ << "-> да (--yes)\n";
    // With --yes, an OK/Cancel question gets Ok and any other button set gets Yes.
    return buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
  }
  ++refused_;
  err_ << "-> нет: для согласия укажите --yes\n";
  // "No" may mean "ask again" where Cancel exists; Cancel always ends.
  return buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

bool CliPrompt::PickName(const std::string& caption, const std::vector<std::string>& items,
                         bool allowNew, std::string& chosen) {
  if (!pick_.empty()) {
    for (const std::string& item : items) {
      if (SameText(item, pick_)) {
        chosen = item;
        return true;
      }
    }
    // A --pick value matching no item is taken as a new name when allowNew allows it.
    if (allowNew) {
      chosen = pick_;
      return true;
    }
  }
  err_ << TerminalText(caption) << ":\n";
  for (const std::string& item : items) err_ << "  " << item << '\n';
  err_ << (pick_.empty() ? "-> выбор не сделан: укажите --pick ИМЯ\n"
                         : "-> нет такого варианта: " + pick_ + "\n");
  ++refused_;
  return false;
}

void CliShellView::StateChanged(const ShellState& state) {
  // Repeated state texts are skipped; an empty one is remembered but not printed.
  if (!verbose_ || state.stateText == lastState_) return;
  lastState_ = state.stateText;
  if (!state.stateText.empty()) err_ << "* " << TerminalText(state.stateText) << '\n';
}

}  // namespace qdm::cli
