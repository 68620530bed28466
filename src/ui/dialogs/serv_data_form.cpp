/*
 * Implements the service data dialog, a single tab with the unit name, serial number, date and
 * firmware version. Fill copies a ServiceFields into the widgets and keeps it in shown_, and
 * TakeBack writes the four edited values back. Generate and accept both start from shown_ plus the
 * edits, so fields the form does not show pass through unchanged. Generate lets the caller's
 * callback rewrite the fields and shows the result; accept closes only when CheckServiceFields
 * raises nothing. TServDataDialog::Edit runs the form modally and copies the edits into the
 * caller's fields on OK.
 */
#include "ui/dialogs/serv_data_form.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "shell/user_prompt.h"

namespace qdm::ui {
namespace {

// The unit keeps a two-digit year; these are the years it can tell apart.
const QDate kFirstDate(1970, 1, 1);
// Together with kFirstDate this spans exactly 100 years, the range given to SerDateEdit.
const QDate kLastDate(2069, 12, 31);

QDate ToQDate(const CalendarDate& d) {
  return QDate(d.year, d.month, d.day);
}
// CalendarDate is built as day, month, year, the reverse of the QDate constructor's order.
CalendarDate FromQDate(const QDate& d) {
  return {d.day(), d.month(), d.year()};
}

}  // namespace

TServDataForm::TServDataForm(QWidget* parent, IPrompt& prompt,
                             std::function<void(ServiceFields&)> generate)
    : QDialog(parent), prompt_(prompt), generate_(std::move(generate)) {
  setObjectName("ServDataForm");
  setWindowTitle(QString::fromUtf8("Служебные данные"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  Pages = new QTabWidget(this);
  Pages->setObjectName("Pages");
  Pages->setAccessibleName(QString::fromUtf8("Служебные данные"));
  auto* page = new QWidget(Pages);
  page->setObjectName("SerialPage");
  Pages->addTab(page, QString::fromUtf8("Серийный номер"));

  BUNameEdit = new QLineEdit(page);
  BUNameEdit->setObjectName("BUNameEdit");
  // Nineteen characters at most. The validator below allows up to five digits or spaces, so a
  // partial serial such as "12 " is accepted as typed.
  BUNameEdit->setMaxLength(19);
  SerNumEdit = new QLineEdit(page);
  SerNumEdit->setObjectName("SerNumEdit");
  SerNumEdit->setMaxLength(5);
  SerNumEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression("[0-9 ]{0,5}"), SerNumEdit));
  SerDateEdit = new QDateEdit(page);
  SerDateEdit->setObjectName("SerDateEdit");
  SerDateEdit->setCalendarPopup(true);
  // The short date of the program's language: dd.MM.yyyy.
  SerDateEdit->setDisplayFormat(
      QLocale(QLocale::Russian, QLocale::Russia).dateFormat(QLocale::ShortFormat));
  // Dates outside the span the unit can hold cannot be picked or typed.
  SerDateEdit->setDateRange(kFirstDate, kLastDate);
  VersionEdit = new QSpinBox(page);
  VersionEdit->setObjectName("VersionEdit");
  VersionEdit->setRange(0, 0xFFFF);  // the access word
  BitBtn3 = new QPushButton(QString::fromUtf8("Сгенерировать данные"), page);
  BitBtn3->setObjectName("BitBtn3");
  BitBtn3->setAccessibleName(BitBtn3->text());
  // Without autoDefault, Enter in a field triggers the default OK button rather than generation.
  BitBtn3->setAutoDefault(false);

  auto* form = new QFormLayout;
  const std::pair<QWidget*, const char*> rows[] = {{BUNameEdit, "Название блока"},
                                                   {SerNumEdit, "Серийный номер"},
                                                   {SerDateEdit, "Дата"},
                                                   {VersionEdit, "Версия прошивки"}};
  for (const auto& [field, caption] : rows) {
    field->setAccessibleName(QString::fromUtf8(caption));
    form->addRow(QString::fromUtf8(caption), field);
  }
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->addLayout(form);
  auto* generateRow = new QHBoxLayout;
  generateRow->addStretch(1);
  generateRow->addWidget(BitBtn3);
  pageLayout->addLayout(generateRow);
  pageLayout->addStretch(1);

  OkBtn = new QPushButton("OK", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setAccessibleName("OK");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("Отмена"), this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAccessibleName(CancelBtn->text());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Pages, 1);
  layout->addLayout(buttons);
  resize(483, 343);

  connect(BitBtn3, &QPushButton::clicked, this, [this] { Generate(); });
  connect(OkBtn, &QPushButton::clicked, this, &TServDataForm::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TServDataForm::Fill(const ServiceFields& fields) {
  // shown_ keeps the whole structure, including fields the form never displays, as the base for
  // Generate and accept.
  shown_ = fields;
  BUNameEdit->setText(QString::fromStdString(fields.name));
  SerNumEdit->setText(QString::fromStdString(fields.serial));
  SerDateEdit->setDate(ToQDate(fields.date));
  VersionEdit->setValue(fields.version);
  BUNameEdit->setEnabled(fields.nameEnabled);
  // The serial and the date follow nameEnabled, the same flag as the name.
  SerNumEdit->setEnabled(fields.nameEnabled);
  SerDateEdit->setEnabled(fields.nameEnabled);
  VersionEdit->setEnabled(fields.versionEnabled);
  // Generation is offered only when the fields allow it and a callback was given.
  BitBtn3->setEnabled(fields.generateEnabled && generate_ != nullptr);
}

void TServDataForm::TakeBack(ServiceFields& fields) const {
  fields.name = BUNameEdit->text().toStdString();
  fields.serial = SerNumEdit->text().toStdString();
  fields.date = FromQDate(SerDateEdit->date());
  fields.version = VersionEdit->value();
}

void TServDataForm::Generate() {
  // The callback sees the values as they are typed now, not as they were first filled.
  ServiceFields fields = shown_;
  TakeBack(fields);
  try {
    generate_(fields);
  } catch (const std::exception& e) {
    // When the generator throws, the form stays as it was and the message is shown.
    prompt_.ShowMessage(e.what(), MessageKind::Error);
    return;
  }
  // Refills the widgets and makes the generated fields the new shown_.
  Fill(fields);
}

void TServDataForm::accept() {
  ServiceFields fields = shown_;
  TakeBack(fields);
  try {
    // When the check is refused, the dialog stays open with the typed values so the user can
    // correct them.
    CheckServiceFields(fields);
  } catch (const std::exception& e) {
    prompt_.ShowMessage(e.what(), MessageKind::Error);
    return;
  }
  QDialog::accept();
}

bool TServDataDialog::Edit(ServiceFields& fields,
                           const std::function<void(ServiceFields&)>& generate) {
  TServDataForm form(parent_, prompt_, generate);
  form.Fill(fields);
  if (form.exec() != QDialog::Accepted) return false;
  // Only the four edited values are copied into fields; everything else in the caller's structure
  // stays as it was passed in.
  form.TakeBack(fields);
  return true;
}

}  // namespace qdm::ui
