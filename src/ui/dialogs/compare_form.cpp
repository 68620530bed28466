/*
 * Builds the comparison window over a .qdm file. The constructor lays out the grid and buttons,
 * then calls Compare, which reads the file, diffs it against the session's target image and fills
 * one row per differing parameter, with a check box in the first column. WriteChosen gathers the
 * checked rows by their index into diff_.params, merges those values through MergeValues, reports
 * refusals in one message and calls Compare again so the grid shows what still differs.
 * CompareWithFile asks for the path and hands it to ShowCompareWindow, which runs the window
 * modally.
 */
#include "ui/dialogs/compare_form.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "calib/calib_transfer.h"
#include "shell/user_prompt.h"
#include "util/errors.h"
#include "unit/unit_session.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

// Grid column order. kColumns is the count, so the grid has five columns, and Compare maps the
// text columns kName..kInFile to cells[0..3] through col - kName.
enum Column { kChoose, kName, kCaption, kHere, kInFile, kColumns };

QString U(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

TCompareForm::TCompareForm(QWidget* parent, UnitSession& ctx, IPrompt& prompt, std::string path)
    : QDialog(parent), ctx_(ctx), prompt_(prompt), path_(std::move(path)) {
  setObjectName("CompareForm");
  setWindowTitle(QString::fromUtf8("Сравнение с файлом ") + U(path_));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  CompareGrid = new QTableWidget(0, kColumns, this);
  CompareGrid->setObjectName("CompareGrid");
  CompareGrid->setAccessibleName(QString::fromUtf8("Различающиеся параметры"));
  // The fourth header follows the target: the open calibration file when ctx_.file.open is set,
  // otherwise the unit.
  CompareGrid->setHorizontalHeaderLabels(
      {QString::fromUtf8("Записать"), QString::fromUtf8("Параметр"), QString::fromUtf8("Название"),
       ctx_.file.open ? QString::fromUtf8("В открытом файле") : QString::fromUtf8("В блоке"),
       QString::fromUtf8("В файле")});
  CompareGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  CompareGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
  CompareGrid->horizontalHeader()->setStretchLastSection(true);
  CompareGrid->verticalHeader()->hide();
  WordsLabel = new QLabel(this);
  WordsLabel->setObjectName("WordsLabel");

  WriteBtn = new QPushButton(QString::fromUtf8("Записать выбранные"), this);
  WriteBtn->setObjectName("WriteBtn");
  WriteBtn->setAccessibleName(WriteBtn->text());
  CloseBtn = new QPushButton(QString::fromUtf8("Закрыть"), this);
  CloseBtn->setObjectName("CloseBtn");
  CloseBtn->setAccessibleName(CloseBtn->text());
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(WordsLabel, 1);
  buttons->addWidget(WriteBtn);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CompareGrid);
  layout->addLayout(buttons);
  resize(720, 420);

  connect(WriteBtn, &QPushButton::clicked, this, [this] { WriteChosen(); });
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::reject);
  // Compare runs inside the constructor, so a file that cannot be read or compared throws out of
  // it before the window is ever shown.
  Compare();
}

void TCompareForm::Compare() {
  const ImageWords file = ReadComparedFile(ctx_, path_);
  diff_ = CompareImages(ctx_, TargetImage(ctx_), file);
  CompareGrid->clearContents();
  CompareGrid->setRowCount(static_cast<int>(diff_.params.size()));
  for (int row = 0; row < static_cast<int>(diff_.params.size()); ++row) {
    const ParamDifference& d = diff_.params[static_cast<size_t>(row)];
    // Every refresh gives each row a new, unchecked box, so nothing stays ticked after a write.
    // Row i stays tied to diff_.params[i], which WriteChosen relies on, so the grid must not be
    // sorted.
    auto* box = new QCheckBox(CompareGrid);
    box->setObjectName(U("choose_" + d.name));
    box->setAccessibleName(U(d.name));
    CompareGrid->setCellWidget(row, kChoose, box);
    const std::string cells[] = {d.name, d.caption, d.a, d.b};
    for (int col = kName; col < kColumns; ++col)
      CompareGrid->setItem(row, col, new QTableWidgetItem(U(cells[col - kName])));
  }
  CompareGrid->resizeColumnsToContents();
  // The label is empty when no stray words differ; with three such words it shows the formatted
  // count 3.
  WordsLabel->setText(diff_.words.empty()
                          ? QString()
                          : U(Format("Слов вне параметров различается: %zu", diff_.words.size())));
  WriteBtn->setEnabled(!diff_.params.empty());
}

std::vector<MergeResult> TCompareForm::WriteChosen() {
  std::vector<ParamDifference> chosen;
  for (int row = 0; row < CompareGrid->rowCount(); ++row) {
    // The row index is the index into diff_.params because Compare builds the rows in that order.
    // A row without a box widget counts as unchecked.
    auto* box = qobject_cast<QCheckBox*>(CompareGrid->cellWidget(row, kChoose));
    if (box && box->isChecked()) chosen.push_back(diff_.params[static_cast<size_t>(row)]);
  }
  std::vector<MergeResult> results;
  // With nothing checked the result is empty, and there is no message and no refresh.
  if (chosen.empty()) return results;
  try {
    results = MergeValues(ctx_, chosen);
  } catch (const std::exception& e) {
    prompt_.ShowMessage(e.what(), MessageKind::Error);
    return results;
  }
  std::string refused;
  for (const MergeResult& r : results)
    if (!r.Written()) refused += (refused.empty() ? "" : "\r\n") + r.name + ": " + r.error;
  if (!refused.empty()) prompt_.ShowMessage(refused, MessageKind::Error);
  try {
    // The table is compared again so that written rows drop out. If reading or comparing fails
    // here, the failure is only reported and the grid keeps its earlier rows.
    Compare();
  } catch (const std::exception& e) {
    prompt_.ShowMessage(e.what(), MessageKind::Error);
  }
  return results;
}

void ShowCompareWindow(QWidget* parent, UnitSession& ctx, IPrompt& prompt, const std::string& path) {
  TCompareForm form(parent, ctx, prompt, path);
  form.exec();
}

void CompareWithFile(QWidget* parent, UnitSession& ctx, IPrompt& prompt) {
  const QString path = QFileDialog::getOpenFileName(
      parent, QString::fromUtf8("Сравнить с файлом"), U(CalibDialogDir(ctx)),
      QString::fromUtf8("QDM-Files (*.qdm)"));
  // An empty path means the file dialog was cancelled; EAbort tells the caller that, and no window
  // opens.
  if (path.isEmpty()) throw EAbort();
  ShowCompareWindow(parent, ctx, prompt, path.toStdString());
}

}  // namespace qdm::ui
