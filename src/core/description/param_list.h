// The parameter list. Items keep their load order;
// look-up by name is hashed on the upper-case name.
//
// The list also knows which doubles are parameter value cells bound to
// evaluator variables, so the evaluator function pred can tell a parameter
// from any other argument. A removed item is not freed at once: its name may
// still be bound in the evaluator, so it is parked (value NaN, no copies, no
// displays) until the list is cleared together with the evaluator.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "description/param_item.h"

namespace qdm {

class ParamList {
 public:
  size_t Count() const { return items_.size(); }
  TParamItem& operator[](size_t i) { return *items_[i]; }
  const TParamItem& operator[](size_t i) const { return *items_[i]; }
  auto begin() { return items_.begin(); }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }

  TParamItem& Add(uint8_t kind);
  // Call after setting or changing an item's Name so FindParam sees it.
  void IndexName(TParamItem& item);
  TParamItem* FindParam(const std::string& name) const;
  int IndexOfParam(const std::string& name) const;
  // First free base+"_0", base+"_1", ...; throws EError "Ошибка генерации имени".
  std::string UniqueName(const std::string& base) const;
  // Removes one item (its display entries go with it).
  void Remove(size_t index);
  void Clear();

  // Marks &item.Value as a parameter value cell (done when the item's
  // evaluator variable is defined).
  void RegisterValueCell(TParamItem& item);
  // The value cells of the parameter whose Value is `cell`, or null.
  const ValueCells* CellsOf(const double* cell) const;

 private:
  void Unindex(TParamItem& item);

  std::vector<std::unique_ptr<TParamItem>> items_;
  std::unordered_map<std::string, TParamItem*> byName_;
  std::unordered_map<const double*, const ValueCells*> cells_;
  std::vector<std::unique_ptr<TParamItem>> parked_;
};

}  // namespace qdm
