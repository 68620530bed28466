/*
 * Builds the help menu from the program ini's help section, adds or retargets an item under a name
 * the user types, and splits a help target into a file path and a folder. A built menu starts with
 * the program help item, and items added later are numbered past the items built at start.
 */
#include "app/help_items.h"

#include "shell/user_prompt.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm {

std::vector<HelpItem> BuildHelpMenu(const IniDocument& programIni) {
  std::vector<HelpItem> menu;
  menu.push_back({kProgramHelpItemName, kProgramHelpCaption, kProgramHelpFile});
  if (const std::vector<IniLine>* lines = programIni.Lines(kHelpSection)) {
    for (const IniLine& line : *lines) {
      // Lines without "=" or with an empty key are skipped; menu.size() numbers the rest, so the
      // first kept line becomes hlp_item1.
      if (!line.hasEquals || line.key.empty()) continue;
      menu.push_back({"hlp_item" + std::to_string(menu.size()), line.key, line.value});
    }
  }
  return menu;
}

bool AddHelpItem(IPrompt& prompt, IniDocument& programIni, const std::string& file,
                 std::vector<HelpItem>& menu) {
  std::string name;
  // An empty name with Ok asks again, and Cancel stops; an existing name with Yes overwrites it,
  // No asks again, and Cancel stops.
  for (;;) {
    std::string typed;
    if (!prompt.AskText(kAttachHelpTitle, kAttachHelpPrompt, typed)) return false;
    name = Trim(typed);
    if (name.empty()) {
      if (prompt.Ask(kHelpNameEmpty, Buttons::OkCancel, MessageKind::Error) == Answer::Ok) continue;
      return false;
    }
    if (!programIni.ValueExists(kHelpSection, name)) break;
    const Answer a = prompt.Ask(kHelpNameExists, Buttons::YesNoCancel, MessageKind::Warning);
    if (a == Answer::Yes) break;
    if (a == Answer::No) continue;
    return false;
  }

  // The change is written into a copy and replaces programIni only after a successful save, so a
  // save failure, thrown as EError, leaves both the document and the menu unchanged.
  IniDocument updated = programIni;
  updated.WriteString(kHelpSection, name, file);
  std::string error;
  if (!updated.Save(&error)) throw EError("Не удалось записать " + error);
  programIni = std::move(updated);

  // An item whose caption matches under SameText is given the new target instead of being added a
  // second time.
  for (HelpItem& item : menu) {
    if (SameText(item.caption, name)) {
      item.target = file;
      return true;
    }
  }
  // Numbered by the items the menu had, "Добавить справку" and its separator
  // included: never the number of an item built at start.
  menu.push_back({"hlp_item" + std::to_string(menu.size() + 2), name, file});
  return true;
}

// "docs/a.chm" gives {"docs/a.chm", "docs/"}; "a.chm" with programDir "prog" gives {"prog/a.chm",
// "prog/"}; with an empty programDir it gives {"a.chm", ""}.
HelpLocation ResolveHelpTarget(const std::string& target, const std::string& programDir) {
  const size_t slash = target.find_last_of('/');
  std::string directory = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (directory.empty()) directory = programDir;
  if (!directory.empty() && directory.back() != '/') directory += '/';
  return {directory + name, directory};
}

}  // namespace qdm
