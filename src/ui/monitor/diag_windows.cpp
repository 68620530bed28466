/*
 * Keeps the extra live-data windows. NewDiagWindowClick takes a number from the window list,
 * creates the window, adds a menu action named after the number and shows the window. Forms and
 * Form find open windows by number, skipping closed ones waiting to be freed. A window gives its
 * number and menu item back through Closed when it closes, or through Destroyed when it is freed
 * unclosed; the QPointers in forms_ read null once a window is deleted.
 */
#include "ui/monitor/diag_windows.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>
#include <algorithm>

#include "ui/monitor/diag_form.h"

namespace qdm::ui {
namespace {

void BringUp(QWidget* window) {
  window->show();
  if (window->isMinimized()) window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace

TDiagWindows::TDiagWindows(TLiveWindowsHost host) : host_(std::move(host)) {
  if (QToolButton* button = host_.newWindowButton) {
    button->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(button, &QToolButton::customContextMenuRequested, this, [this, button](QPoint at) {
      host_.windowMenu->popup(button->mapToGlobal(at));
    });
  }
}

TDiagWindows::~TDiagWindows() {
  // A copy is walked because each delete runs the window's destructor, which erases it from
  // forms_. Displays are released first so no entry keeps pointing at a freed control.
  const std::vector<QPointer<TDiagForm>> forms = forms_;  // each one leaves forms_
  for (const QPointer<TDiagForm>& form : forms) {
    if (form.isNull()) continue;
    form->ReleaseDisplays();
    delete form.data();
  }
}

TDiagForm* TDiagWindows::NewDiagWindowClick() {
  const int number = list_.Open();
  auto* form = new TDiagForm(*this, number);
  forms_.push_back(form);
  QAction* item = host_.windowMenu->addAction(form->windowTitle());
  item->setObjectName(QString::fromStdString(WindowMenuItemName(number)));
  // The item's name is read at click time and turned back into a window number.
  connect(item, &QAction::triggered, this,
          [this, item] { ShowWindowClick(item->objectName()); });
  form->ApplyCommandStates();
  BringUp(form);
  return form;
}

void TDiagWindows::ShowWindowClick(const QString& itemName) {
  const std::optional<int> number = WindowOfMenuItem(itemName.toStdString());
  if (number) ShowWindow(*number);
}

void TDiagWindows::ShowNextWindow(int current) { ShowWindow(list_.Next(current)); }

void TDiagWindows::ShowWindow(int number) {
  if (number == kMainWindowNumber) {
    BringUp(host_.mainWindow);
  } else if (TDiagForm* form = Form(number)) {
    BringUp(form);
  }
}

void TDiagWindows::RunInMain(Command id, bool byKey) {
  if (InfoOf(id).place == CommandPlace::Tab) ShowWindow(kMainWindowNumber);
  if (host_.runInMain) host_.runInMain(id, byKey);
}

std::vector<TDiagForm*> TDiagWindows::Forms() const {
  std::vector<TDiagForm*> open;
  for (int number : list_.Numbers())
    if (TDiagForm* form = Form(number)) open.push_back(form);
  return open;
}

TDiagForm* TDiagWindows::Form(int number) const {
  if (!list_.IsOpen(number)) return nullptr;
  for (const QPointer<TDiagForm>& form : forms_)
    if (!form.isNull() && !form->Closed() && form->Number() == number) return form.data();
  return nullptr;
}

void TDiagWindows::ApplyCommandStates() {
  for (TDiagForm* form : Forms()) form->ApplyCommandStates();
}

void TDiagWindows::CloseAll() {
  for (TDiagForm* form : Forms()) form->close();
}

void TDiagWindows::Destroyed(TDiagForm& form) {
  forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                              [&form](const QPointer<TDiagForm>& f) {
                                // Null pointers are dropped in the same pass.
                                return f.isNull() || f.data() == &form;
                              }),
               forms_.end());
  // Freed without closing (the program ends): the number and item go too.
  if (!form.Closed()) Closed(form.Number());
}

void TDiagWindows::Closed(int number) {
  // A number not open in the list does nothing, so a second report for the same window is
  // harmless. Every action carrying the item's name is removed and freed.
  if (!list_.Close(number)) return;
  const QString name = QString::fromStdString(WindowMenuItemName(number));
  for (QAction* item : host_.windowMenu->actions()) {
    if (item->objectName() != name) continue;
    host_.windowMenu->removeAction(item);
    delete item;
  }
}

}  // namespace qdm::ui
