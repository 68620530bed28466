/*
 * Owns the parameters in load order and keeps an index of upper-case names in which the first item
 * indexed under a name wins. It also maps value cells to their items. Removed items are parked,
 * not freed, so pointers into them stay valid until Clear.
 */
#include "description/param_list.h"

#include <climits>

#include "util/cp1251.h"
#include "util/errors.h"

namespace qdm {

TParamItem& ParamList::Add(uint8_t kind) {
  items_.push_back(std::make_unique<TParamItem>());
  items_.back()->Kind = kind;
  return *items_.back();
}

void ParamList::Unindex(TParamItem& item) {
  if (item.IndexedKey.empty()) return;
  const std::string key = std::move(item.IndexedKey);
  item.IndexedKey.clear();
  auto it = byName_.find(key);
  // The key may belong to a same-named item that was indexed earlier. In that case this item was
  // never the one found, and nothing changes.
  if (it == byName_.end() || it->second != &item) return;
  byName_.erase(it);
  // Another item of the same name becomes the one found (the first in order).
  for (auto& p : items_)
    if (p.get() != &item && p->IndexedKey == key) {
      byName_.emplace(key, p.get());
      break;
    }
}

void ParamList::IndexName(TParamItem& item) {
  Unindex(item);
  if (item.Name.empty()) return;
  item.IndexedKey = UpperCase(item.Name);
  // try_emplace leaves an earlier holder of the key in place. This item still keeps its
  // IndexedKey, so it can take over when that holder is unindexed.
  byName_.try_emplace(item.IndexedKey, &item);
}

TParamItem* ParamList::FindParam(const std::string& name) const {
  if (name.empty()) return nullptr;
  auto it = byName_.find(UpperCase(name));
  return it == byName_.end() ? nullptr : it->second;
}

int ParamList::IndexOfParam(const std::string& name) const {
  const TParamItem* p = FindParam(name);
  if (!p) return -1;
  for (size_t i = 0; i < items_.size(); ++i)
    if (items_[i].get() == p) return static_cast<int>(i);
  return -1;
}

std::string ParamList::UniqueName(const std::string& base) const {
  // A 64-bit counter lets i reach INT_MAX without overflow. With base "P" and "P_0" taken, the
  // result is "P_1".
  for (int64_t i = 0; i <= INT_MAX; ++i) {
    std::string name = base + "_" + std::to_string(i);
    if (!FindParam(name)) return name;
  }
  throw EError("Ошибка генерации имени");
}

void ParamList::Remove(size_t index) {
  if (index >= items_.size()) return;
  std::unique_ptr<TParamItem> item = std::move(items_[index]);
  items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
  // Runs after the erase, so the search for a same-named successor sees only items still listed.
  Unindex(*item);
  // Expressions compiled against its name keep pointing at its cells: leave
  // them valid and empty instead of dangling.
  item->Value = item->PrevValue = kNaN;
  item->Addrs.clear();
  // Destroying the display entries detaches each one from its control.
  item->Displays.clear();
  item->Readable = item->Writable = false;
  parked_.push_back(std::move(item));
}

void ParamList::Clear() {
  byName_.clear();
  cells_.clear();
  items_.clear();
  parked_.clear();
}

void ParamList::RegisterValueCell(TParamItem& item) {
  cells_[&item.Value] = &item;
}

const ValueCells* ParamList::CellsOf(const double* cell) const {
  auto it = cells_.find(cell);
  return it == cells_.end() ? nullptr : it->second;
}

}  // namespace qdm
