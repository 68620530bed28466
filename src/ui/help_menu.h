// The help menu of the main window over the core's help items
// (app/help_items.h): "Добавить справку", its separator, the program's own
// guide and the files the user attached. Opening an item hands its file to the
// desktop's default application; attaching asks for the file, then lets the
// core ask for the name and store the line.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/help_items.h"

class QMenu;
class QWidget;

namespace qdm {
class IPrompt;
struct ProgramFiles;
}  // namespace qdm

namespace qdm::ui {

class THelpMenu {
 public:
  THelpMenu(QMenu& menu, QWidget& window, ProgramFiles& program, IPrompt& prompt);

  // The menu anew from the program INI.
  void Build();
  // HelpClick: opens the file of the item named `objectName` ("hlp_item0" is
  // the program's guide). False when there is no such item or nothing opened it.
  bool Open(const std::string& objectName);
  // AddHelpClick: the file dialog "Подключение справки", then the name.
  // Throws what the core throws (an INI that cannot be written).
  void Add();
  const std::vector<HelpItem>& Items() const { return items_; }

  // How a file is opened and chosen; tests put their own here.
  std::function<bool(const std::string& path)> openFile;
  std::function<std::string(const std::string& startDir)> chooseFile;

 private:
  void Fill();

  QMenu& menu_;
  QWidget& window_;
  ProgramFiles& program_;
  IPrompt& prompt_;
  std::vector<HelpItem> items_;
};

}  // namespace qdm::ui
