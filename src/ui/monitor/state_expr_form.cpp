/*
 * Builds the statistics set dialog and moves a draft in and out of it. Fill writes the expression
 * and one list item per entry, each item carrying its parameter index under a private data role.
 * Draft reads the items back in list order, together with the trimmed expression. The expression
 * editor and the parameter search are opened from the buttons, and the dialog only copies their
 * results in.
 */
#include "ui/monitor/state_expr_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <algorithm>

#include "description/param_list.h"
#include "ui/dialogs/calc_expr_form.h"
#include "ui/editing/param_search_form.h"
#include "ui/widgets/widget_helpers.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

// Item data role for the parameter's index in the list; Fill, Append and Draft all use it.
constexpr int kParamIndexRole = Qt::UserRole + 1;

// Any parameter may be logged (settings and diagnostics ones stay empty, as
// the polling tick hands out only live values).
const std::vector<uint8_t> kAllClasses = {1, 2, 3, 4};

QPushButton* TextButton(QWidget* parent, const char* name, const char* caption) {
  auto* b = Named(new QPushButton(U(caption), parent), name);
  b->setAccessibleName(b->text());
  // Keeps these buttons from becoming the default on focus, so Enter presses only OkBtn, the one
  // default button.
  b->setAutoDefault(false);
  return b;
}

}  // namespace

TStateExprForm::TStateExprForm(QWidget* parent, const ParamList& params, IPrompt& prompt,
                               TExpressionParser* parser, char decimalSeparator)
    : QDialog(parent),
      params_(params),
      prompt_(prompt),
      parser_(parser),
      decimalSeparator_(decimalSeparator) {
  setObjectName("StateExprForm");
  setWindowTitle(U(kStatSetCaption));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);
  setFixedSize(440, 241);

  auto* exprLabel = new QLabel(U("Фиксировать при условии"), this);
  ExprEdit = Named(new QLineEdit(this), "ExprEdit");
  ExprEdit->setAccessibleName(exprLabel->text());
  exprLabel->setBuddy(ExprEdit);
  SpeedButton1 = Named(new QToolButton(this), "SpeedButton1");
  SpeedButton1->setToolTip(U("Открыть построитель выражений"));
  SpeedButton1->setAccessibleName(SpeedButton1->toolTip());
  SpeedButton1->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));

  auto* listLabel = new QLabel(U("Фиксировать параметры"), this);
  ParamBox = Named(new QListWidget(this), "ParamBox");
  ParamBox->setAccessibleName(listLabel->text());
  ParamBox->setSelectionMode(QAbstractItemView::ExtendedSelection);
  listLabel->setBuddy(ParamBox);
  SpeedButton4 = TextButton(this, "SpeedButton4", "Добавить");
  SpeedButton5 = TextButton(this, "SpeedButton5", "Удалить");
  OkBtn = TextButton(this, "OkBtn", "OK");
  OkBtn->setDefault(true);
  CancelBtn = TextButton(this, "CancelBtn", "Отмена");

  auto* grid = new QGridLayout(this);
  grid->addWidget(exprLabel, 0, 0, 1, 2);
  grid->addWidget(ExprEdit, 1, 0);
  grid->addWidget(SpeedButton1, 1, 1);
  grid->addWidget(listLabel, 2, 0, 1, 2);
  // The list spans rows 3 to 5 beside the two buttons; row 5 takes the stretch, so the buttons
  // stay at the top.
  grid->addWidget(ParamBox, 3, 0, 3, 1);
  grid->addWidget(SpeedButton4, 3, 1);
  grid->addWidget(SpeedButton5, 4, 1, Qt::AlignTop);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  grid->addLayout(buttons, 6, 0, 1, 2);
  grid->setRowStretch(5, 1);

  connect(SpeedButton1, &QToolButton::clicked, this, &TStateExprForm::EditExpression);
  connect(SpeedButton4, &QPushButton::clicked, this, &TStateExprForm::AddParameter);
  connect(SpeedButton5, &QPushButton::clicked, this, &TStateExprForm::RemoveSelected);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TStateExprForm::Fill(const StatSetDraft& draft) {
  ExprEdit->setText(QString::fromStdString(draft.expr));
  ParamBox->clear();
  for (const StatSetEntry& e : draft.entries) {
    auto* item = new QListWidgetItem(QString::fromStdString(e.caption), ParamBox);
    // Stored as qulonglong, so the size_t index survives the trip through QVariant.
    item->setData(kParamIndexRole, static_cast<qulonglong>(e.param));
  }
}

StatSetDraft TStateExprForm::Draft() const {
  StatSetDraft draft;
  // Only the expression is trimmed; captions keep the text as shown.
  draft.expr = Trim(ExprEdit->text().toStdString());
  for (int i = 0; i < ParamBox->count(); ++i) {
    const QListWidgetItem* item = ParamBox->item(i);
    draft.entries.push_back(
        {static_cast<size_t>(item->data(kParamIndexRole).toULongLong()), item->text().toStdString()});
  }
  return draft;
}

void TStateExprForm::EditExpression() {
  ExprEditorSetup setup;
  setup.parser = parser_;
  setup.decimalSeparator = decimalSeparator_;
  setup.params = &params_;
  setup.prompt = &prompt_;
  std::string text = Trim(ExprEdit->text().toStdString());
  // The editor gets the trimmed text; only when it reports acceptance is its result trimmed again
  // and written back, otherwise the field is left as it was.
  if (TCalcExprForm::EditExpression(this, setup, text))
    ExprEdit->setText(QString::fromStdString(Trim(text)));
}

void TStateExprForm::AddParameter() {
  const std::optional<size_t> chosen =
      TParamSearchForm::Choose(this, params_, kAllClasses, prompt_, U(kChooseParamCaption));
  // A cancelled search gives no value, and an index past the list is ignored too, since Append
  // reads the caption by index.
  if (chosen && *chosen < params_.Count()) Append(*chosen);
}

void TStateExprForm::Append(size_t param) {
  // The caption is copied when the item is appended, so a later rename of the parameter does not
  // reach this item.
  auto* item = new QListWidgetItem(QString::fromStdString(params_[param].Caption), ParamBox);
  item->setData(kParamIndexRole, static_cast<qulonglong>(param));
}

void TStateExprForm::RemoveSelected() {
  // Walks from the end, so taking an item does not shift the indices still to visit; takeItem
  // hands the item back, hence the delete.
  for (int i = ParamBox->count() - 1; i >= 0; --i)
    if (ParamBox->item(i)->isSelected()) delete ParamBox->takeItem(i);
}

}  // namespace qdm::ui
