// How the core reaches the user. The core never opens a dialog itself: it
// asks through these small interfaces, which the GUI implements with Qt, the
// command-line tool with its flags and streams, and tests with a scripted fake.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qdm {

enum class MessageKind { Info, Warning, Error };

// Buttons of a question; the answer is one of them.
enum class Answer { Ok, Cancel, Yes, No };
enum class Buttons { Ok, OkCancel, YesNo, YesCancel, YesNoCancel };

struct Modifiers {
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  bool All() const { return ctrl && shift && alt; }
};

// Messages, questions and the modal pickers.
class IPrompt {
 public:
  virtual ~IPrompt() = default;
  virtual void ShowMessage(const std::string& text, MessageKind kind) = 0;
  virtual Answer Ask(const std::string& text, Buttons buttons, MessageKind kind) = 0;
  // The list-or-type chooser (value pick dialog). Returns false when cancelled.
  // `allowNew` lets the user type a name that is not in the list.
  virtual bool PickName(const std::string& caption, const std::vector<std::string>& items,
                        bool allowNew, std::string& chosen) = 0;
  // One line of text, `text` holding the proposal on entry. Returns false when
  // cancelled. Where nobody can type (no window) it is always cancelled.
  virtual bool AskText(const std::string& caption, const std::string& label, std::string& text) {
    (void)caption; (void)label; (void)text;
    return false;
  }
};

// The state of Ctrl, Shift and Alt at the moment of an action.
class IKeyboard {
 public:
  virtual ~IKeyboard() = default;
  virtual Modifiers Current() const = 0;
};

}  // namespace qdm
