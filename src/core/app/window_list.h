// The program's windows as a list: the main window and the extra live-data
// windows ("Динамические данные"), in the order they were opened.
//
// TWindowList numbers the extra windows and keeps their order; the GUI makes
// one window per number and names everything after it:
//   - a new window gets one more than the largest number among the windows
//     open at that moment (1 when there is none), so a number comes back only
//     when its window was the last-numbered one;
//   - its caption is the design caption, "_" and the number;
//   - its object name is "DiagForm_" and the number, its item in the window
//     menu "mi_" and the object name; the menu lists the main window first,
//     then the open windows in the order they were opened;
//   - F10 goes from a window to the next one in that order, from the last
//     one back to the main window.
// The main window is number 0 (kMainWindowNumber) and never closes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

inline constexpr int kMainWindowNumber = 0;
inline constexpr const char* kLiveWindowCaption = "Динамические данные";
inline constexpr const char* kMainWindowItemName = "MainWindow";

class TWindowList {
 public:
  // A new window: its number, appended at the end of the list.
  int Open();
  // The window went; false when no open window has that number.
  bool Close(int number);
  // The open extra windows, in the order they were opened.
  const std::vector<int>& Numbers() const { return numbers_; }
  bool IsOpen(int number) const;
  // The window F10 brings up from window `current`: the next one in the
  // list, the main window after the last one (and for an unknown number).
  int Next(int current) const;

 private:
  std::vector<int> numbers_;
};

// "Динамические данные_3"
std::string LiveWindowCaption(int number);
// "DiagForm_3"
std::string LiveWindowName(int number);
// "mi_DiagForm_3"
std::string WindowMenuItemName(int number);
// The window a menu item of that name brings up: kMainWindowNumber for
// "MainWindow", the number for "mi_DiagForm_<n>", nothing for any other name.
std::optional<int> WindowOfMenuItem(std::string_view itemName);

}  // namespace qdm
