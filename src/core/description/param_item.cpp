/*
 * Keeps each display entry and its control in a doubly linked list headed by the control's
 * firstAttached_. Attach, the control's destructor and AttachedCount walk this list. The file also
 * sizes a parameter's Data buffers and creates its display entries.
 */
#include "description/param_item.h"

#include <algorithm>

namespace qdm {
namespace {

void Resize(TParamItem& item) {
  // The size is ItemLength times ItemCount, never below one: 4 and 3 give 12 cells, and a zero
  // count gives 1. Existing values are kept and new cells start at 0.
  const size_t n = std::max<size_t>(1, size_t(item.ItemLength) * item.ItemCount);
  item.Data.resize(n, 0.0);
  item.PrevData.resize(n, 0.0);
}

}  // namespace

void TParamDispItem::Attach(IDisplayControl* control) {
  // Attaching again to the same control returns early, so the control is not told that the entry
  // went.
  if (control == control_) return;
  if (control_ != nullptr) {
    IDisplayControl* old = control_;
    if (prevAttached_ != nullptr) {
      prevAttached_->nextAttached_ = nextAttached_;
    } else {
      old->firstAttached_ = nextAttached_;
    }
    if (nextAttached_ != nullptr) nextAttached_->prevAttached_ = prevAttached_;
    prevAttached_ = nextAttached_ = nullptr;
    control_ = nullptr;
    // The old control is told only after the entry is fully unlinked and its Control is null.
    old->DisplayItemGone(*this);
  }
  if (control != nullptr) {
    control_ = control;
    nextAttached_ = control->firstAttached_;
    if (nextAttached_ != nullptr) nextAttached_->prevAttached_ = this;
    control->firstAttached_ = this;
  }
}

IDisplayControl::~IDisplayControl() {
  // Entries are only unlinked here, without DisplayItemGone; each one lives on with a null
  // Control.
  while (TParamDispItem* item = firstAttached_) {
    firstAttached_ = item->nextAttached_;
    item->control_ = nullptr;
    item->prevAttached_ = item->nextAttached_ = nullptr;
  }
}

size_t IDisplayControl::AttachedCount() const {
  size_t n = 0;
  for (const TParamDispItem* item = firstAttached_; item != nullptr; item = item->nextAttached_) ++n;
  return n;
}

void TParamItem::SetItemLength(uint16_t n) {
  ItemLength = n;
  Resize(*this);
}

void TParamItem::SetItemCount(uint16_t n) {
  ItemCount = n;
  Resize(*this);
}

TParamDispItem& TParamItem::AddDisplay(IDisplayControl* control, int32_t position) {
  return AddDisplay(control, control ? control->Kind() : DisplayKind::Other, position);
}

TParamDispItem& TParamItem::AddDisplay(IDisplayControl* control, DisplayKind where,
                                       int32_t position) {
  auto d = std::make_unique<TParamDispItem>();
  d->Attach(control);
  d->Position = position;
  d->Where = where;
  Displays.push_back(std::move(d));
  // The entry is owned through a unique_ptr, so the returned reference stays valid as Displays
  // grows.
  return *Displays.back();
}

bool TParamItem::ShownIn(DisplayKind where, const IDisplayControl* control) const {
  for (const auto& d : Displays)
    if (control ? d->Control == control : d->Where == where) return true;
  return false;
}

}  // namespace qdm
