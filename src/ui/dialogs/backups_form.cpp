/*
 * Lists a backups folder in a three-column grid and restores a chosen backup through the caller's
 * callback. The constructor builds the grid and buttons, then fills them by calling Reload. Reload
 * keeps entries_ as the list ListBackups returned and makes one grid row per entry in the same
 * order, so a row index picks out an entry. Restore asks the user first, hands the entry's path to
 * the callback, then lists the folder again.
 */
#include "ui/dialogs/backups_form.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "shell/user_prompt.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

QString U(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TBackupsForm::TBackupsForm(QWidget* parent, IPrompt& prompt,
                           std::function<void(const std::string&)> restore,
                           const std::string& root, const std::string& serial)
    : QDialog(parent),
      prompt_(prompt),
      restore_(std::move(restore)),
      root_(root.empty() ? BackupRoot() : root),
      serial_(serial) {
  setObjectName("BackupsForm");
  setWindowTitle(QString::fromUtf8("Резервные копии"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  BackupGrid = new QTableWidget(0, 3, this);
  BackupGrid->setObjectName("BackupGrid");
  BackupGrid->setAccessibleName(QString::fromUtf8("Резервные копии"));
  BackupGrid->setHorizontalHeaderLabels(
      {QString::fromUtf8("Блок"), QString::fromUtf8("Дата"), QString::fromUtf8("Файл")});
  BackupGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  BackupGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  BackupGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  BackupGrid->horizontalHeader()->setStretchLastSection(true);
  BackupGrid->verticalHeader()->hide();

  RestoreBtn = new QPushButton(QString::fromUtf8("Восстановить"), this);
  RestoreBtn->setObjectName("RestoreBtn");
  RestoreBtn->setAccessibleName(RestoreBtn->text());
  CloseBtn = new QPushButton(QString::fromUtf8("Закрыть"), this);
  CloseBtn->setObjectName("CloseBtn");
  CloseBtn->setAccessibleName(CloseBtn->text());

  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(RestoreBtn);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(BackupGrid);
  layout->addLayout(buttons);
  resize(640, 360);

  connect(RestoreBtn, &QPushButton::clicked, this, [this] { Restore(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(BackupGrid, &QTableWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  // A double click on any cell acts like the Restore button; Restore checks the current row
  // itself.
  connect(BackupGrid, &QTableWidget::cellDoubleClicked, this, [this] { Restore(); });
  Reload();
}

void TBackupsForm::Reload() {
  entries_ = ListBackups(root_, serial_);
  // clearContents drops the old items before the row count is set to the new list's length.
  // setItem then gives every cell a new item, which the grid owns.
  BackupGrid->clearContents();
  BackupGrid->setRowCount(static_cast<int>(entries_.size()));
  for (int row = 0; row < static_cast<int>(entries_.size()); ++row) {
    const BackupEntry& e = entries_[static_cast<size_t>(row)];
    const std::string cells[] = {e.unit, e.time, e.path};
    for (int col = 0; col < 3; ++col) BackupGrid->setItem(row, col, new QTableWidgetItem(U(cells[col])));
  }
  BackupGrid->resizeColumnsToContents();
  // Selecting the first row makes Restore ready at once. With no entries nothing is selected, and
  // UpdateButtons disables Restore.
  if (!entries_.empty()) BackupGrid->selectRow(0);
  UpdateButtons();
}

void TBackupsForm::UpdateButtons() {
  const int row = BackupGrid->currentRow();
  // Restore is enabled only when there is a callback and the current row lies inside entries_.
  // With a null callback the window is just a list.
  RestoreBtn->setEnabled(restore_ && row >= 0 && row < static_cast<int>(entries_.size()));
}

void TBackupsForm::Restore() {
  const int row = BackupGrid->currentRow();
  if (!restore_ || row < 0 || row >= static_cast<int>(entries_.size())) return;
  // The entry is copied because the Reload after the restore replaces entries_.
  const BackupEntry entry = entries_[static_cast<size_t>(row)];
  // The unit and the time fill the two %s of kRestoreQuestion, in that order.
  const std::string question = Format(kRestoreQuestion, entry.unit.c_str(), entry.time.c_str());
  // Any answer other than Yes cancels the restore.
  if (prompt_.Ask(question, Buttons::YesNo, MessageKind::Warning) != Answer::Yes) return;
  restore_(entry.path);
  // The restore backed up what the unit held: the list has a new row.
  Reload();
}

void ShowBackupsWindow(QWidget* parent, IPrompt& prompt,
                       std::function<void(const std::string&)> restore) {
  // The form lives on the stack and exec blocks until it closes. No root or serial is given, so
  // every unit's backups are listed.
  TBackupsForm form(parent, prompt, std::move(restore));
  form.exec();
}

}  // namespace qdm::ui
