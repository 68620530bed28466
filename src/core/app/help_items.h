// The help menu: the program's own user guide and the files the user attaches
// under names of their choice (section "help" of "qdm_gph.ini").
//
//   BuildHelpMenu   the items at start: "Справка по программе" (hlp_item0, the
//                   user guide beside the program), then every line name=file
//                   of the section in file order (hlp_item1, hlp_item2, ...).
//   AddHelpItem     what follows the file choice of "Добавить справку": the
//                   name asked through the prompt with its questions, the line
//                   written to the program INI at once, and the menu item
//                   replaced (same caption, any case) or appended.
//   ResolveHelpTarget  where an item's file is: a name without a folder lies in
//                   the program folder. The window opens it with the desktop's
//                   default application.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class IniDocument;
class IPrompt;

inline constexpr const char* kHelpSection = "help";
inline constexpr const char* kAddHelpCaption = "Добавить справку";
inline constexpr const char* kProgramHelpCaption = "Справка по программе";
inline constexpr const char* kProgramHelpItemName = "hlp_item0";
// The user guide installed beside the executables.
inline constexpr const char* kProgramHelpFile = "qdm-config-help.html";
inline constexpr const char* kAttachHelpTitle = "Подключение справки";
inline constexpr const char* kAttachHelpPrompt = "Укажите название";
inline constexpr const char* kAttachHelpFilter =
    "Файлы справки (*.hlp *.cnt);;HTML-файлы (*.html *.htm);;Текстовые файлы (*.txt);;"
    "Графические файлы (*.gif *.jpg *.jpeg *.bmp *.png *.svg);;Все файлы (*)";
inline constexpr const char* kHelpNotOpened = "Не удалось открыть файл справки ";
inline constexpr const char* kHelpNameEmpty = "Укажите непустое название";
inline constexpr const char* kHelpNameExists = "Уже есть справка с таким названием! Заменить?";

struct HelpItem {
  std::string objectName;  // "hlp_item" + number
  std::string caption;
  std::string target;      // the file, with or without a folder
};

// The menu items after the fixed "Добавить справку" and its separator.
std::vector<HelpItem> BuildHelpMenu(const IniDocument& programIni);

// Asks for the name of `file` (just chosen by the user) and attaches it.
// Returns false when the user cancelled; then nothing changed. Throws EError
// when the program INI cannot be written (the menu is left as it was).
bool AddHelpItem(IPrompt& prompt, IniDocument& programIni, const std::string& file,
                 std::vector<HelpItem>& menu);

struct HelpLocation {
  std::string path;       // the whole path of the file to open
  std::string directory;  // its folder, the working folder of the opening program
};
// `programDir` ends in '/'.
HelpLocation ResolveHelpTarget(const std::string& target, const std::string& programDir);

}  // namespace qdm
