// The parameter choice behind the set dialogs (meters, gauges, graphs, the
// gauges of an extra window): which parameters are offered, which start
// checked, and what confirming or cancelling does to the display entries.
//
// The choice works on one target, given as two functions because the target
// is whatever control the caller shows values in: `onTarget` tells whether a
// display entry belongs to it, `addToTarget` makes a new entry for it. Lines
// are the named parameters of the offered classes in list order; a line is
// checked at the start when its parameter already has an entry on the target.
// Selecting a line gives that entry (making one, in the default colour, when
// there is none) so its colours and condition can be edited at once.
//
// Confirm keeps the entries of checked lines (making one for a checked line
// that never was selected) and deletes those of unchecked lines. Cancel
// deletes every entry the choice made and puts back the colours and
// conditions of the entries it found, so a cancelled dialog changes nothing.
// Entries are only ever touched after they were found again in the list, so a
// parameter removed meanwhile (the calculated parameters dialog can do that)
// is never reached through a stale pointer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qdm {

class ParamList;
class TParamItem;
struct TParamDispItem;

// Whether a double click may open a set dialog: with a unit connected, or with
// a calibration file open where the file counts (the main window's displays;
// an extra window's gauges need a unit).
inline bool CanChooseDisplaySet(bool connected, bool fileOpen, bool fileModeCounts) {
  return connected || (fileOpen && fileModeCounts);
}

struct TParamChoiceTarget {
  std::function<bool(const TParamDispItem&)> onTarget;
  std::function<TParamDispItem&(TParamItem&)> addToTarget;
  // Called before an entry is deleted (a graph drops the entry's curve).
  std::function<void(TParamDispItem&)> beforeRemove;
};

class TParamChoice {
 public:
  TParamChoice(ParamList& params, std::vector<uint8_t> kinds, uint32_t defaultColor,
               TParamChoiceTarget target);

  size_t Count() const { return lines_.size(); }
  const std::string& Caption(size_t line) const;
  TParamItem& Param(size_t line) const { return *lines_.at(line).param; }
  bool Checked(size_t line) const { return lines_.at(line).checked; }
  void SetChecked(size_t line, bool checked) { lines_.at(line).checked = checked; }

  // The line's entry on the target, made now if there is none; it becomes the
  // selected one.
  TParamDispItem& Select(size_t line);
  // The selected line, or -1.
  int SelectedLine() const { return selected_; }
  // The selected line's entry, or null.
  TParamDispItem* SelectedItem() const;

  // Checks and selects every line (the last ends selected).
  void CheckAll();
  // Inverts every check; each newly checked line is selected.
  void Invert();

  // The parameter list changed (calculated parameters were edited): the lines
  // are built again; parameters still there keep their checks.
  void Reload();

  void Confirm();
  void Cancel();

 private:
  struct Line {
    TParamItem* param;
    bool checked;
  };
  struct Look {
    uint32_t color;
    std::string stateExpr;
    uint32_t stateColor;
  };
  void BuildLines(const std::map<const TParamItem*, bool>& keep);
  TParamDispItem* EntryOf(TParamItem& param) const;
  void RemoveWhere(const std::function<bool(const TParamItem&, const TParamDispItem&)>& drop);

  ParamList& params_;
  std::vector<uint8_t> kinds_;
  uint32_t defaultColor_;
  TParamChoiceTarget target_;
  std::vector<Line> lines_;
  int selected_ = -1;
  std::set<const TParamDispItem*> made_;
  std::map<const TParamDispItem*, Look> found_;
};

}  // namespace qdm
