/*
 * Implements the core's prompt, keyboard and shell-view interfaces with Qt. Every box is modal,
 * titled with the application title and parented to parent_. Ask translates the requested Buttons
 * into standard buttons and maps the one clicked back to an Answer.
 */
#include "ui/gui_prompt.h"

#include <QInputDialog>
#include <QLineEdit>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

#include "ui/value_pick_dialog.h"

namespace qdm::ui {
namespace {

QString Title() {
  return QString::fromUtf8(kApplicationTitle);
}

// Error and Warning keep their icons whether or not a question is asked. Info shows a question
// icon when Ask uses it.
QMessageBox::Icon IconOf(MessageKind kind, bool question) {
  switch (kind) {
    case MessageKind::Error:
      return QMessageBox::Critical;
    case MessageKind::Warning:
      return QMessageBox::Warning;
    case MessageKind::Info:
      break;
  }
  return question ? QMessageBox::Question : QMessageBox::Information;
}

}  // namespace

void GuiPrompt::ShowMessage(const std::string& text, MessageKind kind) {
  QMessageBox box(IconOf(kind, false), Title(), QString::fromStdString(text), QMessageBox::Ok,
                  parent_);
  box.exec();
}

// The box starts with no buttons. The set comes from the choices, and the first choice (Ok or Yes)
// is the default button.
Answer GuiPrompt::Ask(const std::string& text, Buttons buttons, MessageKind kind) {
  QMessageBox box(IconOf(kind, true), Title(), QString::fromStdString(text), QMessageBox::NoButton,
                  parent_);
  struct Choice {
    QMessageBox::StandardButton button;
    Answer answer;
  };
  std::vector<Choice> choices;
  switch (buttons) {
    case Buttons::Ok:
      choices = {{QMessageBox::Ok, Answer::Ok}};
      break;
    case Buttons::OkCancel:
      choices = {{QMessageBox::Ok, Answer::Ok}, {QMessageBox::Cancel, Answer::Cancel}};
      break;
    case Buttons::YesNo:
      choices = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::No, Answer::No}};
      break;
    case Buttons::YesCancel:
      choices = {{QMessageBox::Yes, Answer::Yes}, {QMessageBox::Cancel, Answer::Cancel}};
      break;
    case Buttons::YesNoCancel:
      choices = {{QMessageBox::Yes, Answer::Yes},
                 {QMessageBox::No, Answer::No},
                 {QMessageBox::Cancel, Answer::Cancel}};
      break;
  }
  QMessageBox::StandardButtons set;
  for (const Choice& c : choices) set |= c.button;
  box.setStandardButtons(set);
  box.setDefaultButton(choices.front().button);
  // Russian captions whatever translations are installed.
  const std::pair<QMessageBox::StandardButton, const char*> captions[] = {
      {QMessageBox::Ok, "OK"},
      {QMessageBox::Cancel, "Отмена"},
      {QMessageBox::Yes, "Да"},
      {QMessageBox::No, "Нет"}};
  for (const auto& [b, caption] : captions)
    if (QAbstractButton* w = box.button(b)) w->setText(QString::fromUtf8(caption));

  box.exec();
  // When the box is closed by Esc or the title bar, clickedButton gives no standard button, so no
  // choice matches and the fallback below applies.
  const auto clicked = box.standardButton(box.clickedButton());
  for (const Choice& c : choices)
    if (c.button == clicked) return c.answer;
  // Closing the box by Esc or the title bar counts as its way out.
  return buttons == Buttons::YesNo ? Answer::No
         : buttons == Buttons::Ok  ? Answer::Ok
                                   : Answer::Cancel;
}

// text is both the initial value and the result. On cancel it is left unchanged and false is
// returned.
bool GuiPrompt::AskText(const std::string& caption, const std::string& label, std::string& text) {
  bool ok = false;
  const QString typed =
      QInputDialog::getText(parent_, QString::fromStdString(caption), QString::fromStdString(label),
                            QLineEdit::Normal, QString::fromStdString(text), &ok);
  if (!ok) return false;
  text = typed.toStdString();
  return true;
}

bool GuiPrompt::PickName(const std::string& caption, const std::vector<std::string>& items,
                         bool allowNew, std::string& chosen) {
  return TValDialog::PickName(parent_, *this, caption, items, allowNew, chosen);
}

Modifiers GuiKeyboard::Current() const {
  // This reads the modifier state at the moment of the call rather than from an event, so it can
  // be used outside input handlers.
  const Qt::KeyboardModifiers m = QGuiApplication::queryKeyboardModifiers();
  Modifiers out;
  out.ctrl = m.testFlag(Qt::ControlModifier);
  out.shift = m.testFlag(Qt::ShiftModifier);
  out.alt = m.testFlag(Qt::AltModifier);
  return out;
}

void GuiShellView::StateChanged(const ShellState& state) {
  // The state line is repainted immediately, not merely scheduled, because no event loop may run
  // during a long exchange. A null stateLine_ skips the repaint.
  apply_(state);
  if (stateLine_) stateLine_->repaint();
}

void GuiShellView::ProcessEvents() {
  // Lets pending events, input included, run in the middle of a long sequence in the core.
  QCoreApplication::processEvents();
}

}  // namespace qdm::ui
