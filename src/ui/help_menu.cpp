/*
 * Builds the Help menu as a fixed AddHelp command, a separator and one action per item read from
 * the program's ini. openFile and chooseFile are function members set here to the desktop opener
 * and an open-file dialog, and they can be replaced. Open finds nothing until Build has filled
 * items_, and Add refills the menu after a successful addition.
 */
#include "ui/help_menu.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMenu>
#include <QUrl>

#include "shell/program_files.h"
#include "ui/command_binding.h"

namespace qdm::ui {

THelpMenu::THelpMenu(QMenu& menu, QWidget& window, ProgramFiles& program, IPrompt& prompt)
    : menu_(menu), window_(window), program_(program), prompt_(prompt) {
  openFile = [](const std::string& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
  };
  chooseFile = [this](const std::string& startDir) {
    return QFileDialog::getOpenFileName(&window_, QString::fromUtf8(kAttachHelpTitle),
                                        QString::fromStdString(startDir),
                                        QString::fromUtf8(kAttachHelpFilter))
        .toStdString();
  };
}

void THelpMenu::Build() {
  items_ = BuildHelpMenu(program_.ini);
  Fill();
}

void THelpMenu::Fill() {
  menu_.clear();
  CommandMenuItem(&menu_, Command::AddHelp);
  menu_.addSeparator()->setObjectName("HelpSep");
  for (const HelpItem& item : items_) {
    // The program help item uses its command binding and gets no Open connection here. The other
    // items use their captions.
    QAction* action = item.objectName == kProgramHelpItemName
                          ? CommandMenuItem(&menu_, Command::ProgramHelp)
                          : menu_.addAction(QString::fromStdString(item.caption));
    action->setObjectName(QString::fromStdString(item.objectName));
    action->setData(QString::fromStdString(item.target));
    if (item.objectName != kProgramHelpItemName) {
      const std::string name = item.objectName;
      // The name is captured by value and looked up again when clicked, so the action still works
      // after items_ is replaced.
      QObject::connect(action, &QAction::triggered, &window_, [this, name] { Open(name); });
    }
  }
}

bool THelpMenu::Open(const std::string& objectName) {
  for (const HelpItem& item : items_) {
    if (item.objectName != objectName) continue;
    // The first item with that name is opened, its target resolved against the program directory.
    // An unknown name returns false.
    return openFile(ResolveHelpTarget(item.target, program_.dir).path);
  }
  return false;
}

void THelpMenu::Add() {
  const std::string file = chooseFile(program_.dir);
  // A cancelled dialog returns an empty name and changes nothing. The menu is refilled only when
  // AddHelpItem reports success.
  if (file.empty()) return;
  if (AddHelpItem(prompt_, program_.ini, file, items_)) Fill();
}

}  // namespace qdm::ui
