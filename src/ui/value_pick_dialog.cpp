/*
 * A dialog for picking a name from a list or typing one, which PickName reruns until it gets a
 * usable answer or a cancel. Moving to or clicking a list line copies its text into the field, and
 * a double-click also accepts. When new names are allowed, text matching an existing item under
 * SameText asks whether to replace it.
 */
#include "ui/value_pick_dialog.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/user_prompt.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm::ui {

TValDialog::TValDialog(QWidget* parent, const QString& caption, const QStringList& items,
                       bool allowNew)
    : QDialog(parent) {
  setObjectName("ValDialog");
  setWindowTitle(caption.isEmpty() ? QString::fromUtf8("Выберите значение") : caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  LabelsBox = new QListWidget(this);
  LabelsBox->setObjectName("LabelsBox");
  QFont bold = LabelsBox->font();
  bold.setBold(true);
  LabelsBox->setFont(bold);
  LabelsBox->addItems(items);

  ValNameEdit = new QLineEdit(this);
  ValNameEdit->setObjectName("ValNameEdit");
  // With new names disallowed the field is read-only to the user, but it still receives the copied
  // selection, and PickName reads the answer from it.
  ValNameEdit->setEnabled(allowNew);

  OkBtn = new QPushButton("OK", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("Отмена"), this);
  CancelBtn->setObjectName("CancelBtn");

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(LabelsBox, 1);
  layout->addWidget(ValNameEdit);
  layout->addLayout(buttons);
  resize(300, 320);

  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  // A line chosen with the mouse or the arrow keys goes into the text field.
  connect(LabelsBox, &QListWidget::itemClicked, this, [this] { CopySelection(); });
  connect(LabelsBox, &QListWidget::currentRowChanged, this, [this] { CopySelection(); });
  connect(LabelsBox, &QListWidget::itemDoubleClicked, this, [this] {
    CopySelection();
    AcceptIfNotEmpty();
  });
}

void TValDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (LabelsBox->count() > 0) {
    // Signals are blocked so making row 0 current does not overwrite text already in the field.
    const QSignalBlocker quiet(LabelsBox);  // the text field keeps what was typed
    LabelsBox->setCurrentRow(0);
  }
  if (ValNameEdit->isEnabled()) {
    ValNameEdit->setFocus();
  } else {
    LabelsBox->setFocus();
    // With the field disabled, the current line is copied at once so OK has a value, provided that
    // line is selected.
    CopySelection();
  }
}

void TValDialog::CopySelection() {
  const QListWidgetItem* item = LabelsBox->currentItem();
  // A current but unselected item yields empty text.
  ValNameEdit->setText(item && item->isSelected() ? item->text() : QString());
}

void TValDialog::AcceptIfNotEmpty() {
  // Text of only spaces does not accept.
  if (!ValNameEdit->text().trimmed().isEmpty()) accept();
}

bool TValDialog::PickName(QWidget* parent, IPrompt& prompt, const std::string& caption,
                          const std::vector<std::string>& items, bool allowNew,
                          std::string& chosen) {
  QStringList list;
  for (const std::string& s : items) list << QString::fromStdString(s);
  TValDialog dialog(parent, QString::fromStdString(caption), list, allowNew);
  // The same dialog is reused on each pass, so the typed text survives a rejected attempt; empty
  // text simply reopens it.
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return false;
    const std::string text = Trim(dialog.ValNameEdit->text().toStdString());
    if (text.empty()) continue;
    bool exists = false;
    for (const std::string& s : items) exists = exists || SameText(s, text);
    // Without allowNew any non-empty answer is taken as is; with it, a name not already in the
    // list is taken without asking.
    if (!allowNew || !exists) {
      chosen = text;
      return true;
    }
    // Yes keeps the existing name, No reopens the dialog, and Cancel or any other answer gives up
    // with false.
    switch (prompt.Ask("Такое имя уже существует! Заменить?", Buttons::YesNoCancel,
                       MessageKind::Info)) {
      case Answer::Yes:
        chosen = text;
        return true;
      case Answer::No:
        continue;
      default:
        return false;
    }
  }
}

}  // namespace qdm::ui
