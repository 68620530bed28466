/*
 * Connects TThreadedTimer to the repeat-timer interface and builds the state that a window's grids
 * share. The one-argument constructor owns a threaded timer whose ticks call buttons_.RepeatTick.
 * The other constructor uses a timer that the caller owns and drives. The drop-down list is made
 * only on first use.
 */
#include "ui/editing/settings_editor.h"

#include "ui/editing/drop_down.h"
#include "ui/editing/value_entry.h"
#include "ui/widgets/threaded_timer.h"

namespace qdm::ui {

TThreadedRepeatTimer::TThreadedRepeatTimer() : timer_(std::make_unique<TThreadedTimer>()) {
  timer_->setObjectName("RepeatTimer");
}

TThreadedRepeatTimer::~TThreadedRepeatTimer() = default;

void TThreadedRepeatTimer::Start(unsigned ms) {
  // Disabling first makes Start begin the wait again from zero, even while the timer runs.
  timer_->SetEnabled(false);
  timer_->SetInterval(ms);
  timer_->SetEnabled(true);
}

void TThreadedRepeatTimer::Stop() { timer_->SetEnabled(false); }

void TThreadedRepeatTimer::SetHandler(std::function<void()> onTick) {
  // The handler ignores the timer argument and just calls onTick.
  timer_->OnTimer = [onTick = std::move(onTick)](TThreadedTimer*) { onTick(); };
}

TSettingsEditor::TSettingsEditor(IValueEntry& entry)
    : entry_(entry), ownTimer_(std::make_unique<TThreadedRepeatTimer>()), buttons_(*ownTimer_) {
  ownTimer_->SetHandler([this] { buttons_.RepeatTick(); });
}

TSettingsEditor::TSettingsEditor(IValueEntry& entry, IRepeatTimer& repeatTimer)
    : entry_(entry), buttons_(repeatTimer) {}

TSettingsEditor::~TSettingsEditor() {
  // The timer stops before the state it would tick goes.
  if (ownTimer_) ownTimer_->Stop();
  // A drop-down that was made is hidden before it is destroyed along with the editor.
  if (dropDown_) dropDown_->hide();
}

TDropDownList& TSettingsEditor::DropDown() {
  if (!dropDown_) dropDown_ = std::make_unique<TDropDownList>();
  return *dropDown_;
}

}  // namespace qdm::ui
