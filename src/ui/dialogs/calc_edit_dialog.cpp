/*
 * Edits the calculated parameters of a unit session's description through a list and three edits.
 * Each list line carries a pointer to its TParamItem under kItemRole, so Selected, Modify and
 * Delete reach the parameter without searching. FillList rebuilds the lines from ctx_->desc.params
 * every time the dialog is shown. Selecting a line copies its name, caption and expression into
 * the edits. Add and Modify pass the edits through Validate, call the calculated_params functions,
 * mark the display sets as changed and emit calculatedChanged. UpdateButtons recomputes which
 * buttons are enabled after every selection change and every text change.
 */
#include "ui/dialogs/calc_edit_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "description/param_item.h"
#include "monitor/calculated_params.h"
#include "shell/user_prompt.h"
#include "ui/dialogs/calc_expr_form.h"
#include "unit/unit_session.h"
#include "unit/value_io.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::ui {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}
std::string S(const QLineEdit* edit) {
  return edit->text().toStdString();
}

// A line of CalcList keeps its parameter here.
constexpr int kItemRole = Qt::UserRole + 1;

}  // namespace

TCalcEditDialog::TCalcEditDialog(QWidget* parent, UnitSession* ctx, IPrompt& prompt)
    : QDialog(parent), ctx_(ctx), prompt_(prompt) {
  setObjectName("CalcEditDialog");
  setWindowTitle(QString::fromUtf8("Счетные величины"));
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  CalcList = new QListWidget(this);
  CalcList->setObjectName("CalcList");
  CalcList->setToolTip(QString::fromUtf8("Задействованные рассчетные значения"));
  CalcList->setAccessibleName(CalcList->toolTip());

  auto* nameLabel = new QLabel(QString::fromUtf8("Имя параметра"), this);
  NameEdit = new QLineEdit(this);
  NameEdit->setObjectName("NameEdit");
  NameEdit->setToolTip(
      QString::fromUtf8("Только английские символы и цифры\nС цифры начинаться не может!"));
  NameEdit->setAccessibleName(nameLabel->text());
  nameLabel->setBuddy(NameEdit);
  GenNewName = new QToolButton(this);
  GenNewName->setObjectName("GenNewName");
  GenNewName->setText(QString::fromUtf8("№"));
  GenNewName->setToolTip(QString::fromUtf8("Сгенерировать уникальное имя"));
  GenNewName->setAccessibleName(GenNewName->toolTip());

  auto* textLabel = new QLabel(QString::fromUtf8("Заголовок"), this);
  TextEdit = new QLineEdit(this);
  TextEdit->setObjectName("TextEdit");
  TextEdit->setAccessibleName(textLabel->text());
  textLabel->setBuddy(TextEdit);

  auto* exprLabel = new QLabel(QString::fromUtf8("Выражение"), this);
  ExprEdit = new QLineEdit(this);
  ExprEdit->setObjectName("ExprEdit");
  ExprEdit->setAccessibleName(exprLabel->text());
  exprLabel->setBuddy(ExprEdit);
  sbExprForm = new QToolButton(this);
  sbExprForm->setObjectName("sbExprForm");
  sbExprForm->setText(QString::fromUtf8("…"));
  sbExprForm->setToolTip(QString::fromUtf8("Открыть построитель выражений"));
  sbExprForm->setAccessibleName(sbExprForm->toolTip());

  sbAdd = new QPushButton(QString::fromUtf8("Добавить"), this);
  sbAdd->setObjectName("sbAdd");
  sbMod = new QPushButton(QString::fromUtf8("Изменить"), this);
  sbMod->setObjectName("sbMod");
  sbDel = new QPushButton(QString::fromUtf8("Удалить"), this);
  sbDel->setObjectName("sbDel");
  CloseBtn = new QPushButton(QString::fromUtf8("Закрыть"), this);
  CloseBtn->setObjectName("CloseBtn");
  for (QPushButton* b : {sbAdd, sbMod, sbDel, CloseBtn}) {
    b->setAccessibleName(b->text());
    // With autoDefault off, pressing Enter in an edit does not press any of these buttons.
    b->setAutoDefault(false);
  }

  // With no session, the fields and the builder button are disabled. UpdateButtons then sees empty
  // edits and disables Add and Change, and Delete stays off because there is no line to select.
  const bool haveList = ctx_ != nullptr;
  for (QWidget* w : {static_cast<QWidget*>(NameEdit), static_cast<QWidget*>(TextEdit),
                     static_cast<QWidget*>(ExprEdit), static_cast<QWidget*>(GenNewName)})
    w->setEnabled(haveList);
  sbExprForm->setEnabled(haveList);

  auto* fields = new QGridLayout;
  fields->addWidget(nameLabel, 0, 0);
  fields->addWidget(NameEdit, 0, 1);
  fields->addWidget(GenNewName, 0, 2);
  fields->addWidget(textLabel, 1, 0);
  fields->addWidget(TextEdit, 1, 1, 1, 2);
  fields->addWidget(exprLabel, 2, 0);
  fields->addWidget(ExprEdit, 2, 1);
  fields->addWidget(sbExprForm, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(sbAdd);
  buttons->addWidget(sbMod);
  buttons->addWidget(sbDel);
  buttons->addStretch(1);
  buttons->addWidget(CloseBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(CalcList, 1);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  resize(520, 400);

  connect(CalcList, &QListWidget::itemSelectionChanged, this, [this] { SelectLine(); });
  connect(NameEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(TextEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(ExprEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  connect(GenNewName, &QToolButton::clicked, this, [this] {
    try {
      // This is reached only while the button is enabled, which requires a session. An exception
      // from NewCalculatedName is shown, and the name edit keeps its text.
      NameEdit->setText(Q(NewCalculatedName(*ctx_)));
    } catch (const std::exception& e) {
      ShowError(e);
    }
  });
  connect(sbExprForm, &QToolButton::clicked, this, [this] { OpenExpressionEditor(); });
  connect(sbAdd, &QPushButton::clicked, this, [this] { Add(); });
  connect(sbMod, &QPushButton::clicked, this, [this] { Modify(); });
  connect(sbDel, &QPushButton::clicked, this, [this] { Delete(); });
  // Closing accepts the dialog. Each change was already made in the parameter list, so nothing is
  // applied on close.
  connect(CloseBtn, &QPushButton::clicked, this, &QDialog::accept);
  UpdateButtons();
}

void TCalcEditDialog::EditCalculated(QWidget* parent, UnitSession* ctx, IPrompt& prompt) {
  TCalcEditDialog dialog(parent, ctx, prompt);
  dialog.exec();
}

void TCalcEditDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The list is filled on every show rather than in the constructor, so a dialog shown again lists
  // the parameters as they are at that moment.
  FillList();
}

void TCalcEditDialog::FillList() {
  // The list's signals are blocked while it is rebuilt, so clearing and adding lines does not run
  // SelectLine for each one. A single call after the loop updates the edits.
  const QSignalBlocker quiet(CalcList);
  CalcList->clear();
  if (ctx_ != nullptr) {
    for (auto& p : ctx_->desc.params) {
      // Only parameters of kind kCalculated are listed. Each stored pointer refers to an entry
      // owned by desc.params and is valid only while that entry exists.
      if (p->Kind != kCalculated) continue;
      auto* line = new QListWidgetItem(Q(CalcListLine(*ctx_, *p)), CalcList);
      line->setData(kItemRole, QVariant::fromValue(static_cast<void*>(p.get())));
    }
  }
  SelectLine();
}

TParamItem* TCalcEditDialog::Selected() const {
  const QList<QListWidgetItem*> selected = CalcList->selectedItems();
  if (selected.isEmpty()) return nullptr;
  // Only the first selected line counts.
  return static_cast<TParamItem*>(selected.front()->data(kItemRole).value<void*>());
}

void TCalcEditDialog::SelectLine() {
  // With no selection or no session, the edits are cleared.
  if (TParamItem* item = Selected(); item != nullptr && ctx_ != nullptr) {
    NameEdit->setText(Q(item->Name));
    TextEdit->setText(Q(item->Caption));
    ExprEdit->setText(Q(GetExpression(*ctx_, *item)));
  } else {
    NameEdit->clear();
    TextEdit->clear();
    ExprEdit->clear();
  }
  UpdateButtons();
}

void TCalcEditDialog::UpdateButtons() {
  // Add needs a name and an expression that are not blank after trimming; the caption may be
  // empty. Change also needs a selected line, and Delete needs only a selected line. For example,
  // a name of " " with the expression "a+1" leaves Add disabled.
  const bool canAdd = !Trim(S(NameEdit)).empty() && !Trim(S(ExprEdit)).empty();
  const bool selected = Selected() != nullptr;
  sbAdd->setEnabled(canAdd);
  sbMod->setEnabled(canAdd && selected);
  sbDel->setEnabled(selected);
}

void TCalcEditDialog::ShowError(const std::exception& e) {
  prompt_.ShowMessage(e.what(), MessageKind::Error);
}

bool TCalcEditDialog::Validate(const TParamItem* self, std::string& name, std::string& caption,
                               std::string& expression) {
  // The raw texts go to CheckCalculatedInput through these strings, which it may adjust. `self` is
  // the parameter being changed, or null when adding.
  name = S(NameEdit);
  caption = S(TextEdit);
  expression = S(ExprEdit);
  try {
    // With no session the refusal is kNoParamList, shown like the refusal of any other check.
    if (ctx_ == nullptr) throw EError(kNoParamList);
    CheckCalculatedInput(*ctx_, name, caption, expression, self);
  } catch (const std::exception& e) {
    // The checks trimmed the texts; the edits show them trimmed either way.
    NameEdit->setText(Q(Trim(S(NameEdit))));
    TextEdit->setText(Q(Trim(S(TextEdit))));
    ExprEdit->setText(Q(Trim(S(ExprEdit))));
    ShowError(e);
    return false;
  }
  // On success the edits show the texts as the checks left them, and these are the texts Add or
  // Modify then store.
  NameEdit->setText(Q(name));
  TextEdit->setText(Q(caption));
  ExprEdit->setText(Q(expression));
  return true;
}

void TCalcEditDialog::Add() {
  std::string name, caption, expression;
  if (!Validate(nullptr, name, caption, expression)) return;
  try {
    // AddCalculated returns the new parameter. Its address becomes the new line's data, just as
    // FillList would store it. The line is appended at the end of the list and is not selected.
    TParamItem& item = AddCalculated(*ctx_, name, caption, expression);
    // The new definition is kept in "qdm_gph.ini" when the list is cleared.
    ctx_->desc.displaySetsChanged = true;
    auto* line = new QListWidgetItem(Q(CalcListLine(*ctx_, item)), CalcList);
    line->setData(kItemRole, QVariant::fromValue(static_cast<void*>(&item)));
    emit calculatedChanged();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TCalcEditDialog::Modify() {
  TParamItem* item = Selected();
  if (item == nullptr) return;
  std::string name, caption, expression;
  if (!Validate(item, name, caption, expression)) return;
  try {
    // ChangeCalculated updates the item in place, so the line keeps its pointer and only its text
    // is rebuilt.
    ChangeCalculated(*ctx_, *item, name, caption, expression);
    ctx_->desc.displaySetsChanged = true;
    // selectedItems is not empty here, because Selected returned an item.
    CalcList->selectedItems().front()->setText(Q(CalcListLine(*ctx_, *item)));
    emit calculatedChanged();
  } catch (const std::exception& e) {
    ShowError(e);
  }
}

void TCalcEditDialog::Delete() {
  TParamItem* item = Selected();
  if (item == nullptr) return;
  QListWidgetItem* line = CalcList->selectedItems().front();
  // No question is asked before deleting. The line is removed after the parameter, and SelectLine
  // then refreshes the edits for whatever line is now selected.
  DeleteCalculated(*ctx_, *item);
  ctx_->desc.displaySetsChanged = true;
  delete line;
  SelectLine();
  emit calculatedChanged();
}

void TCalcEditDialog::OpenExpressionEditor() {
  if (ctx_ == nullptr) return;
  ExprEditorSetup setup;
  setup.parser = ctx_->desc.parser.get();
  // The builder gets the description's parser, the session's decimal separator, the parameter list
  // for its insert button, and this dialog's prompt.
  setup.decimalSeparator = ctx_->shell.decimalSeparator;
  setup.params = &ctx_->desc.params;
  setup.prompt = &prompt_;
  std::string text = Trim(S(ExprEdit));
  // The expression is written back only when the builder was accepted; cancelling leaves the edit
  // as it was.
  if (TCalcExprForm::EditExpression(this, setup, text)) ExprEdit->setText(Q(Trim(text)));
}

}  // namespace qdm::ui
