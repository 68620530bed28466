// Stand-ins for the user and the shell around the core: a prompt that answers
// from a script and records what it was told and asked, a keyboard whose held
// modifiers the test sets, and a shell view that records the state line.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/user_prompt.h"
#include "shell/shell_state.h"

namespace qdm::test {

// Records every message, question and choice offered. Questions are answered
// from `answers` in order, then with `answer`. A choice takes the name in
// `pick` when one is set; otherwise it is cancelled with `cancel`, or takes
// the item at index `choose` (an index past the list cancels).
struct ScriptedPrompt : IPrompt {
  struct Pick {
    std::string caption;
    std::vector<std::string> items;
    bool allowNew;
  };

  // What the user saw.
  std::vector<std::string> messages;   // ShowMessage, any kind
  std::vector<std::string> errors;     // ShowMessage of kind Error
  std::vector<std::string> questions;  // Ask
  std::vector<std::string> said;       // messages and questions together, in order
  std::vector<Pick> picks;             // PickName
  std::vector<std::string> offered;    // the items of the latest PickName

  std::vector<std::string> textPrompts;  // AskText: its label

  // How the user answers.
  std::deque<std::string> texts;  // AskText answers in order; none left: cancelled
  Answer answer = Answer::Cancel;
  std::deque<Answer> answers;
  std::string pick;
  bool cancel = false;
  size_t choose = 0;

  void ShowMessage(const std::string& text, MessageKind kind) override {
    messages.push_back(text);
    said.push_back(text);
    if (kind == MessageKind::Error) errors.push_back(text);
  }
  Answer Ask(const std::string& text, Buttons, MessageKind) override {
    questions.push_back(text);
    said.push_back(text);
    if (answers.empty()) return answer;
    const Answer a = answers.front();
    answers.pop_front();
    return a;
  }
  bool AskText(const std::string&, const std::string& label, std::string& text) override {
    textPrompts.push_back(label);
    if (texts.empty()) return false;
    text = texts.front();
    texts.pop_front();
    return true;
  }
  bool PickName(const std::string& caption, const std::vector<std::string>& items, bool allowNew,
                std::string& chosen) override {
    picks.push_back({caption, items, allowNew});
    offered = items;
    if (!pick.empty()) {
      chosen = pick;
      return true;
    }
    if (cancel || choose >= items.size()) return false;
    chosen = items[choose];
    return true;
  }
};

// The modifier keys the test holds down.
struct FakeKeyboard : IKeyboard {
  Modifiers held;
  Modifiers Current() const override { return held; }
};

// Counts the state notifications, keeps the latest state and every new state
// line text in order; ProcessEvents runs `onEvents` when set.
struct RecordingView : IShellView {
  void StateChanged(const ShellState& s) override {
    ++calls;
    if (s.stateText != last.stateText) texts.push_back(s.stateText);
    last = s;
  }
  void ProcessEvents() override {
    if (onEvents) onEvents();
  }
  void ShowSettingsTab() override { ++settingsTab; }

  ShellState last;
  int calls = 0;
  std::vector<std::string> texts;
  int settingsTab = 0;
  std::function<void()> onEvents;
};

}  // namespace qdm::test
