// What the settings and diagnostics grids of one main window share: the one
// pressed grid button with its auto-repeat timer (TGridButtonState on a
// threaded timer), the one drop-down list of labels, and the value entry that
// takes what the user typed, chose or stepped to the write path.
#pragma once

#include <functional>
#include <memory>

#include "ui/editing/grid_button_state.h"

namespace qdm::ui {

class IValueEntry;
class TDropDownList;
class TThreadedTimer;

// The auto-repeat on a threaded timer: its ticks reach the GUI thread.
class TThreadedRepeatTimer : public IRepeatTimer {
 public:
  TThreadedRepeatTimer();
  ~TThreadedRepeatTimer() override;
  void Start(unsigned ms) override;
  void Stop() override;
  void SetHandler(std::function<void()> onTick);
  TThreadedTimer& Timer() { return *timer_; }

 private:
  std::unique_ptr<TThreadedTimer> timer_;
};

class TSettingsEditor {
 public:
  // The program's editor: repeat on a threaded timer.
  explicit TSettingsEditor(IValueEntry& entry);
  // Tests drive the repeat by hand through their own timer.
  TSettingsEditor(IValueEntry& entry, IRepeatTimer& repeatTimer);
  ~TSettingsEditor();
  TSettingsEditor(const TSettingsEditor&) = delete;
  TSettingsEditor& operator=(const TSettingsEditor&) = delete;

  IValueEntry& Entry() { return entry_; }
  TGridButtonState& Buttons() { return buttons_; }
  // Created on first use and kept.
  TDropDownList& DropDown();
  bool HasDropDown() const { return dropDown_ != nullptr; }

 private:
  IValueEntry& entry_;
  std::unique_ptr<TThreadedRepeatTimer> ownTimer_;
  TGridButtonState buttons_;
  std::unique_ptr<TDropDownList> dropDown_;
};

}  // namespace qdm::ui
