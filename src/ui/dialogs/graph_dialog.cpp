/*
 * Implements the parameter choice dialog as a view over the TParamChoice in choice_. FillLines
 * copies its captions and check states into IndBox. Clicks in the list, the buttons and the line
 * options write straight back to choice_ or to the entry it reports as selected. The filling_ flag
 * keeps the list's own signals from writing back while the list is rebuilt. Colours are 32-bit
 * values with red in the low byte, converted by ToQColor and FromQColor for the colour boxes and
 * the picker. done settles the choice once: it confirms on accept and cancels otherwise.
 */
#include "ui/dialogs/graph_dialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/dialogs/calc_edit_dialog.h"
#include "ui/dialogs/calc_expr_form.h"
#include "unit/unit_session.h"

namespace qdm::ui {
namespace {

// A standard colour with its caption; color uses the program's layout, red in the low byte.
struct NamedColour {
  uint32_t color;
  const char* name;
};

// The standard colours a colour box offers.
constexpr NamedColour kColours[] = {
    {0x000000, "Черный"},      {0x000080, "Бордовый"},   {0x008000, "Зеленый"},
    {0x008080, "Оливковый"},   {0x800000, "Темно-синий"}, {0x800080, "Фиолетовый"},
    {0x808000, "Сине-зеленый"}, {0x808080, "Серый"},     {0xC0C0C0, "Серебристый"},
    {0x0000FF, "Красный"},     {0x00FF00, "Лайм"},       {0x00FFFF, "Желтый"},
    {0xFF0000, "Синий"},       {0xFF00FF, "Фуксия"},     {0xFFFF00, "Голубой"},
    {0xFFFFFF, "Белый"},
};
// The last item of every colour box. It carries no item data, and that is how ColourChosen
// recognises it.
constexpr const char* kOtherColour = "Другой…";

// A 16×12 swatch filled with the colour and framed in black. The rect is shrunk by one pixel so
// that the frame's right and bottom edges fall inside the pixmap.
QIcon Swatch(uint32_t color) {
  QPixmap pix(16, 12);
  pix.fill(ToQColor(color));
  QPainter p(&pix);
  p.setPen(Qt::black);
  p.drawRect(pix.rect().adjusted(0, 0, -1, -1));
  return QIcon(pix);
}

void FillColours(QComboBox* box) {
  // Each standard colour is kept as item data so that findData can find it; for example, 0x0000FF
  // becomes QColor(255, 0, 0) through ToQColor.
  for (const NamedColour& c : kColours) box->addItem(Swatch(c.color), c.name, c.color);
  box->addItem(kOtherColour);
}

// Selects `color`, adding it before "Другой…" when it is not a standard one.
void ShowColour(QComboBox* box, uint32_t color) {
  // A colour that is not standard goes in at count() - 1, just before "Другой…", named by its hex
  // text. For 0x123456, ToQColor gives red 0x56, green 0x34 and blue 0x12, so the item reads
  // #563412. Once it has been added, findData finds it, so the same colour is never inserted
  // twice.
  int index = box->findData(color);
  if (index < 0) {
    index = box->count() - 1;
    box->insertItem(index, Swatch(color), ToQColor(color).name().toUpper(), color);
  }
  box->setCurrentIndex(index);
}

// The expression builder's glyph.
QIcon FormulaIcon() {
  QPixmap pix(20, 16);
  pix.fill(Qt::transparent);
  QPainter p(&pix);
  QFont f = p.font();
  f.setItalic(true);
  f.setPixelSize(12);
  p.setFont(f);
  p.setPen(Qt::black);
  p.drawText(pix.rect(), Qt::AlignCenter, "f(x)");
  return QIcon(pix);
}

// A field's caption, which is its accessible name too (not every field takes
// its buddy's text by itself).
QLabel* BuddyLabel(const char* text, QWidget* buddy) {
  auto* label = new QLabel(text);
  label->setBuddy(buddy);
  buddy->setAccessibleName(text);
  return label;
}

}  // namespace

// The kinds listed by default, meters and calculated parameters, in this order.
std::vector<uint8_t> LiveKinds() { return {kMeters, kCalculated}; }

QColor ToQColor(uint32_t color) {
  // Bits 0–7 are red, 8–15 green and 16–23 blue; the top byte is ignored.
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& color) {
  // The inverse of ToQColor with alpha dropped, so FromQColor(ToQColor(c)) equals c only when the
  // top byte of c is zero.
  return uint32_t(color.red()) | uint32_t(color.green()) << 8 | uint32_t(color.blue()) << 16;
}

TGraphDialog::TGraphDialog(QWidget* parent, ParamList& params, TParamChoiceTarget target,
                           TGraphDialogSetup setup)
    : QDialog(parent),
      choice_(params, setup.kinds, setup.defaultColor, std::move(target)),
      session_(setup.session),
      prompt_(setup.prompt) {
  setObjectName("GraphDialog");
  // The expression editor replaces the plain text entry only when both the session and the prompt
  // are given. It reads the parser, the decimal separator and the parameter list from the session
  // at each call, not once here.
  if (session_ && prompt_) {
    editor_ = [this](QWidget* parent, std::string& text) {
      ExprEditorSetup expr;
      expr.parser = session_->desc.parser.get();
      expr.decimalSeparator = session_->shell.decimalSeparator;
      expr.params = &session_->desc.params;
      expr.prompt = prompt_;
      return TCalcExprForm::EditExpression(parent, expr, text);
    };
  }
  setWindowTitle(setup.caption);

  IndBox = new QListWidget;
  IndBox->setObjectName("IndBox");

  SelectAllBtn = new QPushButton("Выделить все");
  SelectAllBtn->setObjectName("SelectAllBtn");
  SelectAllBtn->setToolTip("Выделить все значения");
  InvertBtn = new QPushButton("Инвертировать");
  InvertBtn->setObjectName("InvertBtn");
  InvertBtn->setToolTip("Инвертировать выделение значений");
  CalcBtn = new QPushButton("Расчеты");
  CalcBtn->setObjectName("CalcBtn");
  CalcBtn->setToolTip("Редактировать счетные параметры");
  CalcBtn->setVisible(setup.calculations);
  CalcBtn->setEnabled(setup.calculations);
  ShowTogether = new QCheckBox("Отобразить вместе");
  ShowTogether->setObjectName("ShowTogether");
  ShowTogether->setToolTip("При установленном флажке все выбранные\nлинии будут отображаться на одном графике");
  ShowTogether->setChecked(false);
  ShowTogether->setVisible(setup.showTogether);

  LineOptions = new QGroupBox(" Опции линии ");
  LineOptions->setObjectName("LineOptions");
  MainColor = new QComboBox;
  MainColor->setObjectName("MainColor");
  MainColor->setToolTip("Основной цвет отображения линии");
  FillColours(MainColor);
  CondColor = new QComboBox;
  CondColor->setObjectName("CondColor");
  CondColor->setToolTip("Цвет линии, которым отображается линии \nпри наступлении заданного условия");
  FillColours(CondColor);
  Condition = new QLineEdit;
  Condition->setObjectName("Condition");
  Condition->setToolTip("Условное выражение, при выполнении которого, \nбудет производится цветовое выделение");
  ExprBtn = new QToolButton;
  ExprBtn->setObjectName("ExprBtn");
  ExprBtn->setIcon(FormulaIcon());
  ExprBtn->setToolTip("Открыть построитель выражения");

  auto* options = new QGridLayout(LineOptions);
  options->addWidget(BuddyLabel("Основной цвет", MainColor), 0, 0);
  options->addWidget(MainColor, 0, 1, 1, 2);
  options->addWidget(BuddyLabel("Условное выделение", CondColor), 1, 0);
  options->addWidget(CondColor, 1, 1, 1, 2);
  options->addWidget(BuddyLabel("Условие", Condition), 2, 0);
  options->addWidget(Condition, 2, 1);
  options->addWidget(ExprBtn, 2, 2);

  OkBtn = new QPushButton("OK");
  OkBtn->setObjectName("OkBtn");
  OkBtn->setDefault(true);
  CancelBtn = new QPushButton("Отмена");
  CancelBtn->setObjectName("CancelBtn");

  auto* side = new QVBoxLayout;
  side->addWidget(SelectAllBtn);
  side->addWidget(InvertBtn);
  side->addWidget(CalcBtn);
  side->addWidget(ShowTogether);
  side->addWidget(LineOptions);
  side->addStretch(1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(OkBtn);
  buttons->addWidget(CancelBtn);
  side->addLayout(buttons);
  auto* list = new QVBoxLayout;
  list->addWidget(BuddyLabel("Параметры", IndBox));
  list->addWidget(IndBox, 1);
  auto* main = new QHBoxLayout(this);
  main->addLayout(list, 3);
  main->addLayout(side, 2);
  resize(640, 380);

  // currentRowChanged selects the line's entry and itemChanged records a tick. Both are ignored
  // while filling_ is set.
  connect(IndBox, &QListWidget::currentRowChanged, this, &TGraphDialog::LineChosen);
  connect(IndBox, &QListWidget::itemChanged, this,
          [this](QListWidgetItem* item) { LineChecked(IndBox->row(item)); });
  connect(SelectAllBtn, &QPushButton::clicked, this, [this] {
    choice_.CheckAll();
    FillLines();
  });
  connect(InvertBtn, &QPushButton::clicked, this, [this] {
    choice_.Invert();
    FillLines();
  });
  // The signal is emitted and the list reloaded even without a session, so a listener can do the
  // editing and the dialog still shows the new parameter set.
  connect(CalcBtn, &QPushButton::clicked, this, [this] {
    if (session_ && prompt_) TCalcEditDialog::EditCalculated(this, session_, *prompt_);
    emit CalculationsRequested();
    ReloadParams();
  });
  connect(MainColor, &QComboBox::activated, this, [this] { ColourChosen(MainColor, true); });
  connect(CondColor, &QComboBox::activated, this, [this] { ColourChosen(CondColor, false); });
  // textEdited fires only when the user types, not on setText in ShowSelected, so showing an entry
  // never writes it back. Each keystroke is stored in the entry at once.
  connect(Condition, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (TParamDispItem* entry = choice_.SelectedItem()) entry->StateExpr = text.toStdString();
  });
  connect(ExprBtn, &QToolButton::clicked, this, &TGraphDialog::EditConditionClicked);
  connect(OkBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  FillLines();
}

void TGraphDialog::FillLines() {
  // Guards LineChosen and LineChecked. clear, the new items and setCurrentRow all emit signals
  // that would otherwise write into choice_ halfway through the rebuild.
  filling_ = true;
  IndBox->clear();
  for (size_t i = 0; i < choice_.Count(); ++i) {
    auto* item = new QListWidgetItem(QString::fromStdString(choice_.Caption(i)), IndBox);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(choice_.Checked(i) ? Qt::Checked : Qt::Unchecked);
  }
  // The current row is restored from choice_. ShowSelected is then called directly, because
  // LineChosen ignored the signal while filling_ was set.
  IndBox->setCurrentRow(choice_.SelectedLine());
  filling_ = false;
  ShowSelected();
}

void TGraphDialog::ShowSelected() {
  const TParamDispItem* entry = choice_.SelectedItem();
  // The four line-option widgets can be used only while a line is selected.
  for (QWidget* w : {static_cast<QWidget*>(MainColor), static_cast<QWidget*>(CondColor),
                     static_cast<QWidget*>(Condition), static_cast<QWidget*>(ExprBtn)})
    w->setEnabled(entry != nullptr);
  if (!entry) {
    Condition->clear();
    return;
  }
  ShowColour(MainColor, entry->Color);
  ShowColour(CondColor, entry->StateColor);
  Condition->setText(QString::fromStdString(entry->StateExpr));
}

void TGraphDialog::LineChosen(int row) {
  // A negative row comes from an emptied list or one with no current item.
  if (filling_ || row < 0) return;
  choice_.Select(static_cast<size_t>(row));
  ShowSelected();
}

void TGraphDialog::LineChecked(int row) {
  if (filling_ || row < 0) return;
  choice_.SetChecked(static_cast<size_t>(row), IndBox->item(row)->checkState() == Qt::Checked);
  // Ticking a line chooses it too.
  if (IndBox->currentRow() != row) IndBox->setCurrentRow(row);
}

void TGraphDialog::ColourChosen(QComboBox* box, bool main) {
  TParamDispItem* entry = choice_.SelectedItem();
  if (!entry) return;
  // A reference to the entry's own field, so the colour is stored at once, not on OK.
  uint32_t& stored = main ? entry->Color : entry->StateColor;
  QVariant data = box->currentData();
  // A cancelled picker returns an invalid colour and leaves stored unchanged. Either way
  // ShowColour moves the box off "Другой…" to the stored colour, inserting it when it is not
  // standard.
  if (!data.isValid()) {  // "Другой…"
    const QColor picked = QColorDialog::getColor(ToQColor(stored), this);
    if (picked.isValid()) stored = FromQColor(picked);
    ShowColour(box, stored);
    return;
  }
  stored = data.toUInt();
}

bool TGraphDialog::EditCondition(QWidget* parent, std::string& text) {
  bool ok = false;
  const QString edited = QInputDialog::getText(parent, "Условие", "Условное выражение",
                                               QLineEdit::Normal, QString::fromStdString(text), &ok);
  // On cancel, text keeps its old value.
  if (ok) text = edited.toStdString();
  return ok;
}

void TGraphDialog::EditConditionClicked() {
  TParamDispItem* entry = choice_.SelectedItem();
  // With no selected entry or no editor, the button does nothing.
  if (!entry || !editor_) return;
  std::string text = entry->StateExpr;
  if (!editor_(this, text)) return;
  // The entry may be gone if the editor changed the list; look again.
  if (TParamDispItem* now = choice_.SelectedItem()) {
    now->StateExpr = text;
    Condition->setText(QString::fromStdString(text));
  }
}

void TGraphDialog::ReloadParams() {
  choice_.Reload();
  FillLines();
}

bool TGraphDialog::ShowTogetherChecked() const { return ShowTogether->isChecked(); }

bool TGraphDialog::Run() { return exec() == QDialog::Accepted; }

void TGraphDialog::done(int result) {
  // done may be reached more than once; finished_ lets only the first call run Confirm or Cancel.
  // OK, Cancel, Esc and the close button all arrive here.
  if (!finished_) {
    finished_ = true;
    if (result == QDialog::Accepted)
      choice_.Confirm();
    else
      choice_.Cancel();
  }
  QDialog::done(result);
}

}  // namespace qdm::ui
