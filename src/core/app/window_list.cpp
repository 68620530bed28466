/*
 * Keeps the numbers of the open live-data windows in opening order, and derives captions, object
 * names and menu item names from a number. WindowOfMenuItem inverts WindowMenuItemName by peeling
 * off both prefixes and parsing what is left.
 */
#include "app/window_list.h"

#include <algorithm>
#include <charconv>

namespace qdm {
namespace {

constexpr std::string_view kWindowPrefix = "DiagForm_";
constexpr std::string_view kItemPrefix = "mi_";

}  // namespace

int TWindowList::Open() {
  // With windows 1, 2 and 3 open and 3 closed, the largest is 2 and the new window is 3 again;
  // with 2 closed instead, the new window is 4.
  const int largest = numbers_.empty() ? 0 : *std::max_element(numbers_.begin(), numbers_.end());
  numbers_.push_back(largest + 1);
  return numbers_.back();
}

bool TWindowList::Close(int number) {
  const auto it = std::find(numbers_.begin(), numbers_.end(), number);
  if (it == numbers_.end()) return false;
  numbers_.erase(it);
  return true;
}

bool TWindowList::IsOpen(int number) const {
  return std::find(numbers_.begin(), numbers_.end(), number) != numbers_.end();
}

int TWindowList::Next(int current) const {
  // From the main window F10 goes to the first opened window, or stays on the main window when
  // none is open.
  if (current == kMainWindowNumber) return numbers_.empty() ? kMainWindowNumber : numbers_.front();
  const auto it = std::find(numbers_.begin(), numbers_.end(), current);
  if (it == numbers_.end() || it + 1 == numbers_.end()) return kMainWindowNumber;
  return *(it + 1);
}

std::string LiveWindowCaption(int number) {
  return std::string(kLiveWindowCaption) + "_" + std::to_string(number);
}

std::string LiveWindowName(int number) {
  return std::string(kWindowPrefix) + std::to_string(number);
}

std::string WindowMenuItemName(int number) {
  return std::string(kItemPrefix) + LiveWindowName(number);
}

std::optional<int> WindowOfMenuItem(std::string_view itemName) {
  if (itemName == kMainWindowItemName) return kMainWindowNumber;
  if (itemName.substr(0, kItemPrefix.size()) != kItemPrefix) return std::nullopt;
  std::string_view name = itemName.substr(kItemPrefix.size());
  if (name.substr(0, kWindowPrefix.size()) != kWindowPrefix) return std::nullopt;
  name.remove_prefix(kWindowPrefix.size());
  int number = 0;
  const auto [end, ec] = std::from_chars(name.data(), name.data() + name.size(), number);
  // from_chars must take the whole rest and give a positive number, so "mi_DiagForm_3x" and
  // "mi_DiagForm_0" give nothing.
  if (ec != std::errc() || end != name.data() + name.size() || number <= 0) return std::nullopt;
  return number;
}

}  // namespace qdm
