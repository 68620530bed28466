// Test doubles of the settings grids' collaborators: a repeat timer driven by
// hand (auto-repeat timing is checked on the timer, never on a clock) and a
// value entry that records what reached it.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "shell/user_prompt.h"
#include "description/param_item.h"
#include "ui/editing/grid_button_state.h"
#include "ui/editing/value_entry.h"
#include "util/errors.h"

namespace qdm::ui::test {

// Advance(ms) delivers the ticks a real timer armed with the current interval
// would deliver in that time.
class HandTimer : public IRepeatTimer {
 public:
  void Start(unsigned ms) override {
    running = true;
    interval = ms;
    waited = 0;
    starts.push_back(ms);
  }
  void Stop() override { running = false; }
  void Advance(unsigned ms, TGridButtonState& state) {
    for (unsigned t = 0; t < ms; ++t) {
      if (!running) return;
      if (++waited >= interval) {
        waited = 0;
        state.RepeatTick();
      }
    }
  }
  bool running = false;
  unsigned interval = 0;
  unsigned waited = 0;
  std::vector<unsigned> starts;
};

// Takes any text except "bad" (refused with a message); steps by 1.
class EntryLog : public IValueEntry {
 public:
  void Commit(TParamItem& item, const std::string& text) override {
    log.push_back("commit " + item.Name + " " + text);
    if (text == "bad") throw EError("Некорректное значение!\r\nДопустимое значение от 0 до 100");
    item.ValueText = text;
  }
  void Step(TParamItem& item, bool down) override {
    log.push_back(std::string(down ? "down " : "up ") + item.Name);
    if (failSteps) throw EError("Ошибка связи с устройством");
    item.Value += down ? -1 : 1;
    item.ValueText = std::to_string(static_cast<int>(item.Value));
  }
  void OpenArray(TParamItem& item) override { log.push_back("array " + item.Name); }
  void Report(std::exception_ptr error) override {
    try {
      std::rethrow_exception(error);
    } catch (const std::exception& e) {
      messages.push_back(e.what());
    }
  }
  int Count(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  std::vector<std::string> log;
  std::vector<std::string> messages;
  bool failSteps = false;
};

}  // namespace qdm::ui::test
