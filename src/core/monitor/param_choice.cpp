/*
 * Implements the set dialog's choice. The constructor records the looks of the entries already on
 * the target and builds the lines. Select makes missing entries and records them in made_. Confirm
 * or Cancel settles the entries and empties both records. Reload rebuilds the lines after the
 * parameter list changed and forgets recorded pointers to entries no longer in the list.
 * RemoveWhere is the one place entries are deleted, so the records and beforeRemove stay in step.
 */
#include "monitor/param_choice.h"

#include <algorithm>

#include "description/param_list.h"

namespace qdm {

// found_ is filled before any line exists, so it holds only entries that were there before the
// dialog; entries made later by Select go to made_ instead.
TParamChoice::TParamChoice(ParamList& params, std::vector<uint8_t> kinds, uint32_t defaultColor,
                           TParamChoiceTarget target)
    : params_(params), kinds_(std::move(kinds)), defaultColor_(defaultColor), target_(std::move(target)) {
  // What the entries looked like before the dialog, to put back on cancel.
  for (auto& p : params_)
    for (auto& d : p->Displays)
      if (target_.onTarget(*d)) found_[d.get()] = {d->Color, d->StateExpr, d->StateColor};
  BuildLines({});
}

// A parameter in `keep` keeps its check; any other starts checked exactly when it already has an
// entry on the target. Unnamed parameters and those whose Kind is not in kinds_ get no line, so
// line indices differ from list positions.
void TParamChoice::BuildLines(const std::map<const TParamItem*, bool>& keep) {
  lines_.clear();
  for (auto& p : params_) {
    if (p->Name.empty()) continue;
    if (std::find(kinds_.begin(), kinds_.end(), p->Kind) == kinds_.end()) continue;
    const auto kept = keep.find(p.get());
    const bool checked = kept != keep.end() ? kept->second : EntryOf(*p) != nullptr;
    lines_.push_back({p.get(), checked});
  }
}

const std::string& TParamChoice::Caption(size_t line) const { return lines_.at(line).param->Caption; }

// Only the first entry of the parameter on the target is returned, so a parameter with several is
// edited through the first.
TParamDispItem* TParamChoice::EntryOf(TParamItem& param) const {
  for (auto& d : param.Displays)
    if (target_.onTarget(*d)) return d.get();
  return nullptr;
}

// An entry made here gets defaultColor_ and goes into made_, so Cancel deletes it again; an
// existing entry is returned unchanged.
TParamDispItem& TParamChoice::Select(size_t line) {
  TParamItem& p = *lines_.at(line).param;
  TParamDispItem* entry = EntryOf(p);
  if (!entry) {
    entry = &target_.addToTarget(p);
    entry->Color = defaultColor_;
    made_.insert(entry);
  }
  selected_ = static_cast<int>(line);
  return *entry;
}

TParamDispItem* TParamChoice::SelectedItem() const {
  // The entry is looked up again rather than kept, so a selected line whose entry was deleted
  // gives null.
  if (selected_ < 0 || size_t(selected_) >= lines_.size()) return nullptr;
  return EntryOf(*lines_[size_t(selected_)].param);
}

// Selecting each line makes every missing entry, so all lines are checked and have an entry
// afterwards.
void TParamChoice::CheckAll() {
  for (size_t i = 0; i < lines_.size(); ++i) {
    lines_[i].checked = true;
    Select(i);
  }
}

void TParamChoice::Invert() {
  for (size_t i = 0; i < lines_.size(); ++i) {
    lines_[i].checked = !lines_[i].checked;
    if (lines_[i].checked) Select(i);
  }
}

// The selection is remembered by parameter, not by index, because rebuilding may shift or drop
// lines; it ends -1 when its parameter is gone.
void TParamChoice::Reload() {
  std::map<const TParamItem*, bool> keep;
  for (const Line& l : lines_) keep[l.param] = l.checked;
  const TParamItem* selected = selected_ >= 0 ? lines_[size_t(selected_)].param : nullptr;
  BuildLines(keep);
  // Entries of parameters that went away are gone with them; forget them so a
  // later entry at the same address is not taken for one of them.
  std::set<const TParamDispItem*> live;
  for (auto& p : params_)
    for (auto& d : p->Displays) live.insert(d.get());
  std::erase_if(made_, [&](const TParamDispItem* d) { return !live.count(d); });
  std::erase_if(found_, [&](const auto& entry) { return !live.count(entry.first); });
  selected_ = -1;
  for (size_t i = 0; i < lines_.size(); ++i)
    if (lines_[i].param == selected) selected_ = static_cast<int>(i);
}

// erase returns the next iterator, so no entry is skipped. beforeRemove runs while the entry still
// exists, and its pointer leaves made_ and found_ before it is destroyed.
void TParamChoice::RemoveWhere(
    const std::function<bool(const TParamItem&, const TParamDispItem&)>& drop) {
  for (auto& p : params_) {
    auto& displays = p->Displays;
    for (auto it = displays.begin(); it != displays.end();) {
      if (target_.onTarget(**it) && drop(*p, **it)) {
        if (target_.beforeRemove) target_.beforeRemove(**it);
        made_.erase(it->get());
        found_.erase(it->get());
        it = displays.erase(it);
      } else {
        ++it;
      }
    }
  }
}

// Checked lines without an entry get one through Select first; then every target entry of an
// unchecked line's parameter is removed. Clearing the records afterwards means a later Cancel
// leaves confirmed entries alone.
void TParamChoice::Confirm() {
  std::set<const TParamItem*> unchecked;
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!lines_[i].checked)
      unchecked.insert(lines_[i].param);
    else if (!EntryOf(*lines_[i].param))
      Select(i);
  }
  RemoveWhere([&](const TParamItem& p, const TParamDispItem&) { return unchecked.count(&p) != 0; });
  made_.clear();
  found_.clear();
}

// Made entries are deleted first; then colours and condition are written back only to entries
// found again in the list and still recorded in found_.
void TParamChoice::Cancel() {
  RemoveWhere([&](const TParamItem&, const TParamDispItem& d) { return made_.count(&d) != 0; });
  for (auto& p : params_)
    for (auto& d : p->Displays)
      if (auto it = found_.find(d.get()); it != found_.end()) {
        d->Color = it->second.color;
        d->StateExpr = it->second.stateExpr;
        d->StateColor = it->second.stateColor;
      }
  made_.clear();
  found_.clear();
  selected_ = -1;
}

}  // namespace qdm
