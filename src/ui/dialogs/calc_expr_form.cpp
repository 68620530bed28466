/*
 * A modal expression builder with a line edit, a keypad, a template list with help, a parameter
 * chooser and a syntax check. Every insertion goes through InsertText. It turns the edit's UTF-16
 * caret and selection into byte offsets for InsertIntoExpression and maps the returned caret back.
 * The event filter records the caret and selection when the edit loses focus, so a later insertion
 * lands where the user was. Check and OK both normalise the text with the setup's decimal
 * separator and run the parser's syntax check; OK closes the dialog only when the check passes.
 */
#include "ui/dialogs/calc_expr_form.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "description/param_list.h"
#include "expr/expression_parser.h"
#include "shell/user_prompt.h"
#include "ui/editing/param_search_form.h"

namespace qdm::ui {
namespace {

QString Q(const std::string& s) {
  return QString::fromStdString(s);
}

// Byte offset in the UTF-8 form of `text` of the UTF-16 position `pos`.
size_t ByteOffset(const QString& text, int pos) {
  // In "ä+x", position 1 covers one UTF-16 unit but two UTF-8 bytes, so this gives 2.
  return static_cast<size_t>(text.left(pos).toUtf8().size());
}

// UTF-16 position of the byte offset `offset` of the UTF-8 text `utf8`.
int CharPosition(const std::string& utf8, size_t offset) {
  // The offset has to fall on a character boundary; in "ä+x", 2 maps back to 1.
  return static_cast<int>(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(offset)).size());
}

// Every parameter class: an expression may name any live or read value.
const std::vector<uint8_t> kAllClasses = {1, 2, 3, 4};

}  // namespace

TCalcExprForm::TCalcExprForm(QWidget* parent, const ExprEditorSetup& setup)
    : QDialog(parent), setup_(setup), templates_(ExpressionTemplates(';')) {
  setObjectName("CalcExprForm");
  setWindowTitle(setup.caption.isEmpty() ? QString::fromUtf8("Редактирование выражения")
                                         : setup.caption);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  auto* exprLabel = new QLabel(QString::fromUtf8("Выражение"), this);
  ExprEdit = new QLineEdit(this);
  ExprEdit->setObjectName("ExprEdit");
  ExprEdit->setAccessibleName(exprLabel->text());
  exprLabel->setBuddy(ExprEdit);
  // The filter on the edit records the caret when focus leaves it; the filter on the combo handles
  // Enter.
  ExprEdit->installEventFilter(this);

  FunctionsCombo = new QComboBox(this);
  FunctionsCombo->setObjectName("FunctionsCombo");
  FunctionsCombo->setToolTip(QString::fromUtf8("Выбор функции"));
  FunctionsCombo->setAccessibleName(FunctionsCombo->toolTip());
  for (const ExprTemplate& t : templates_) FunctionsCombo->addItem(Q(t.text));
  // At first no template is selected, so the help is empty and the insert button stays disabled
  // until the user picks one.
  FunctionsCombo->setCurrentIndex(-1);
  FunctionsCombo->setMinimumWidth(120);
  FunctionsCombo->installEventFilter(this);

  HelpLabel = new QLabel(this);
  HelpLabel->setObjectName("HelpLabel");
  HelpLabel->setAccessibleName(QString::fromUtf8("Справка по функции"));
  HelpLabel->setWordWrap(true);
  HelpLabel->setMinimumHeight(HelpLabel->fontMetrics().height() * 2);

  InsertFunctionBtn = new QPushButton(QString::fromUtf8("Вставить формулу"), this);
  InsertFunctionBtn->setObjectName("InsertFunctionBtn");
  InsertFunctionBtn->setAccessibleName(InsertFunctionBtn->text());
  InsertFunctionBtn->setEnabled(false);
  InsertParamBtn = new QPushButton(QString::fromUtf8("Вставить Параметр"), this);
  InsertParamBtn->setObjectName("InsertParamBtn");
  InsertParamBtn->setAccessibleName(InsertParamBtn->text());
  InsertParamBtn->setEnabled(setup.params != nullptr);
  CheckBtn = new QPushButton(QString::fromUtf8("Проверить"), this);
  CheckBtn->setObjectName("CheckBtn");
  CheckBtn->setToolTip(QString::fromUtf8("Проверить формулу"));
  CheckBtn->setAccessibleName(CheckBtn->text());

  auto* keypad = new QGridLayout;
  keypad->setSpacing(2);
  int k = 0;
  for (const KeypadKey& key : ExpressionKeypad(setup.decimalSeparator)) {
    auto* b = new QPushButton(Q(key.caption), this);
    b->setObjectName(QString("Key%1").arg(k));
    b->setFocusPolicy(Qt::NoFocus);  // the caret stays in the expression
    b->setToolTip(Q(key.hint));
    b->setAccessibleName(key.hint.empty() ? Q(key.caption) : Q(key.hint));
    b->setMinimumWidth(36);
    const std::string insert = key.insert;
    // Each key captures its own text by value and inserts it.
    connect(b, &QPushButton::clicked, this, [this, insert] { InsertText(insert); });
    // Keys are laid out six to a row: key 7 goes to row 1, column 1.
    keypad->addWidget(b, k / 6, k % 6);
    Keypad.push_back(b);
    ++k;
  }

  OkBtn = new QPushButton("OK", this);
  OkBtn->setObjectName("OkBtn");
  OkBtn->setAccessibleName("OK");
  // OK is the default button, so Enter in the expression runs accept and its check.
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton(QString::fromUtf8("Отмена"), this);
  CancelBtn->setObjectName("CancelBtn");
  CancelBtn->setAccessibleName(CancelBtn->text());

  auto* functionRow = new QHBoxLayout;
  functionRow->addWidget(FunctionsCombo, 1);
  functionRow->addWidget(InsertFunctionBtn);
  auto* side = new QVBoxLayout;
  side->addLayout(functionRow);
  side->addWidget(HelpLabel);
  side->addWidget(InsertParamBtn);
  side->addWidget(CheckBtn);
  side->addStretch(1);
  auto* keys = new QVBoxLayout;
  keys->addLayout(keypad);
  keys->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(keys);
  middle->addSpacing(12);
  middle->addLayout(side, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(exprLabel);
  layout->addWidget(ExprEdit);
  layout->addLayout(middle, 1);
  layout->addLayout(buttons);
  resize(680, 280);

  connect(FunctionsCombo, &QComboBox::currentIndexChanged, this, [this] { ShowTemplateHelp(); });
  connect(InsertFunctionBtn, &QPushButton::clicked, this, [this] {
    const int i = FunctionsCombo->currentIndex();
    if (i >= 0) InsertText(templates_[static_cast<size_t>(i)].text);
  });
  connect(InsertParamBtn, &QPushButton::clicked, this, [this] { InsertParameter(); });
  connect(CheckBtn, &QPushButton::clicked, this, [this] { CheckExpression(); });
  // OK connects to the overriding accept rather than QDialog's, so it can refuse to close.
  connect(OkBtn, &QPushButton::clicked, this, &TCalcExprForm::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TCalcExprForm::ShowTemplateHelp() {
  const int i = FunctionsCombo->currentIndex();
  HelpLabel->setText(i >= 0 ? Q(templates_[static_cast<size_t>(i)].help) : QString());
  InsertFunctionBtn->setEnabled(i >= 0);
}

bool TCalcExprForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ExprEdit && event->type() == QEvent::FocusOut) {
    // The selection is kept as a start and a length in UTF-16 units, or as the caret with length 0
    // when nothing is selected.
    keptStart_ =
        ExprEdit->hasSelectedText() ? ExprEdit->selectionStart() : ExprEdit->cursorPosition();
    keptLength_ =
        ExprEdit->hasSelectedText() ? static_cast<int>(ExprEdit->selectedText().size()) : 0;
  }
  // Enter in the template list inserts the template, as the button does.
  if (watched == FunctionsCombo && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Enter inserts only while a template is selected, which is what the button's enabled state
    // tracks. Returning true keeps the key from reaching the combo.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && InsertFunctionBtn->isEnabled()) {
      InsertFunctionBtn->click();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TCalcExprForm::InsertText(const std::string& piece) {
  const QString text = ExprEdit->text();
  int start = keptStart_, length = keptLength_;
  // While the edit has focus, its live caret is used, as with the keypad, whose buttons take no
  // focus. Otherwise the caret kept at focus-out is used.
  if (ExprEdit->hasFocus()) {
    start = ExprEdit->hasSelectedText() ? ExprEdit->selectionStart() : ExprEdit->cursorPosition();
    length = ExprEdit->hasSelectedText() ? static_cast<int>(ExprEdit->selectedText().size()) : 0;
  }
  // Clamping covers a kept position from a text that has since become shorter. A kept start of 10
  // in a 6-character text becomes 6, with length 0.
  start = std::clamp(start, 0, static_cast<int>(text.size()));
  length = std::clamp(length, 0, static_cast<int>(text.size()) - start);
  ExprEditState state;
  state.text = text.toStdString();
  state.selStart = ByteOffset(text, start);
  // The selection's length in bytes is the difference between the byte offsets of its two ends.
  state.selLength = ByteOffset(text, start + length) - state.selStart;
  const ExprEditState out = InsertIntoExpression(state, piece);
  ExprEdit->setText(Q(out.text));
  const int caret = CharPosition(out.text, out.caret);
  ExprEdit->setCursorPosition(caret);
  // After an insertion the kept position becomes the new caret, so the next insertion made without
  // focus lands after the piece just inserted.
  keptStart_ = caret;
  keptLength_ = 0;
  ExprEdit->setFocus();
}

void TCalcExprForm::InsertParameter() {
  if (setup_.params == nullptr || setup_.prompt == nullptr) return;
  const std::optional<size_t> index =
      TParamSearchForm::Choose(this, *setup_.params, kAllClasses, *setup_.prompt,
                               QString::fromUtf8("Выберите параметр для подстановки"));
  // Inserts the chosen parameter's name. A cancelled chooser, or an index beyond the list, inserts
  // nothing.
  if (index && *index < setup_.params->Count()) InsertText((*setup_.params)[*index].Name);
}

std::string TCalcExprForm::NormaliseAndCheck() {
  const std::string text =
      NormaliseExpression(ExprEdit->text().toStdString(), setup_.decimalSeparator);
  // The normalised text replaces the edit's text even when the check then fails, so the user sees
  // exactly what was checked.
  ExprEdit->setText(Q(text));
  // Without a parser, only the normalisation runs and the text counts as good.
  if (setup_.parser == nullptr) return {};
  try {
    setup_.parser->CheckSyntax(text);
  } catch (const std::exception& e) {
    // The parser reports a syntax error by throwing. Its message becomes the return value, and an
    // empty string means no error.
    return e.what();
  }
  return {};
}

bool TCalcExprForm::CheckExpression() {
  const std::string error = NormaliseAndCheck();
  // Without a prompt no message is shown, but the result is still returned.
  if (setup_.prompt)
    setup_.prompt->ShowMessage(error.empty() ? kExpressionOk : error,
                               error.empty() ? MessageKind::Info : MessageKind::Error);
  return error.empty();
}

void TCalcExprForm::accept() {
  const std::string error = NormaliseAndCheck();
  if (!error.empty()) {
    if (setup_.prompt) setup_.prompt->ShowMessage(error, MessageKind::Error);
    // On a refusal the dialog stays open with focus in the edit.
    ExprEdit->setFocus();
    return;
  }
  QDialog::accept();
}

bool TCalcExprForm::EditExpression(QWidget* parent, const ExprEditorSetup& setup,
                                   std::string& text) {
  TCalcExprForm form(parent, setup);
  form.ExprEdit->setText(QString::fromStdString(text));
  if (form.exec() != QDialog::Accepted) return false;
  // `text` changes only on accept, and then it holds the text as accept normalised it.
  text = form.ExprEdit->text().toStdString();
  return true;
}

}  // namespace qdm::ui
