#include "description/param_item.h"

#include <algorithm>

namespace qdm {
namespace {

void Resize(TParamItem& item) {
  const size_t n = std::max<size_t>(1, size_t(item.ItemLength) * item.ItemCount);
  item.Data.resize(n, 0.0);
  item.PrevData.resize(n, 0.0);
}

}  // namespace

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
  d->Control = control;
  d->Position = position;
  d->Where = where;
  Displays.push_back(std::move(d));
  return *Displays.back();
}

bool TParamItem::ShownIn(DisplayKind where, const IDisplayControl* control) const {
  for (const auto& d : Displays)
    if (d->Where == where || (control && d->Control == control)) return true;
  return false;
}

}  // namespace qdm
