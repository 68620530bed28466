// The dialogs of calculated parameters on the demo unit's parameter list:
// "Счетные величины" (adding, changing, deleting, and every refusal) and the
// expression editor (templates, keypad, wrapping a selection, inserting a
// parameter, the syntax check); both reached from the parameter choice
// dialog of the live displays.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "dialogs_test_support.h"
#include "editing_sim_fixture.h"
#include "monitor/calculated_params.h"
#include "ui/dialogs/calc_edit_dialog.h"
#include "ui/dialogs/calc_expr_form.h"
#include "ui/dialogs/graph_dialog.h"
#include "ui/editing/param_search_form.h"
#include "unit/value_io.h"

namespace qdm::ui {
namespace {

using test::Lines;
using test::OnModal;
using test::TypeText;
using test::WaitFor;

// Counts the entries of ctx.desc.params whose Kind is kCalculated, so a test can prove that a
// deletion left none behind, not merely that one name is gone.
size_t CalculatedCount(const Context& ctx) {
  size_t n = 0;
  for (const auto& p : ctx.desc.params) n += p->Kind == kCalculated ? 1 : 0;
  return n;
}

// Builds both calculated-parameter dialogs over the fixture's window, ctx and prompt. The
// connection and the parameter list come from ConnectedViews.
class CalcDialogs : public test::ConnectedViews {
 protected:
  // The dialog is shown and exposed before any click, and it is owned by the returned pointer so
  // it closes at the end of the test. EXPECT is used rather than ASSERT because gtest's ASSERT
  // macros need a function returning void.
  std::unique_ptr<TCalcEditDialog> ShowEditor() {
    auto dialog = std::make_unique<TCalcEditDialog>(&window, &ctx, prompt);
    dialog->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    return dialog;
  }
  // Only fills the three edits; the caller picks sbAdd or sbMod. The UTF-8 conversion is needed
  // because the captions are Cyrillic.
  static void Fill(TCalcEditDialog& d, const char* name, const char* caption, const char* expr) {
    d.NameEdit->setText(QString::fromUtf8(name));
    d.TextEdit->setText(QString::fromUtf8(caption));
    d.ExprEdit->setText(QString::fromUtf8(expr));
  }
  // Each pointer points into ctx, so the fixture must outlive any form built from this setup.
  ExprEditorSetup EditorSetup() {
    ExprEditorSetup s;
    s.parser = ctx.desc.parser.get();
    s.decimalSeparator = ctx.shell.decimalSeparator;
    s.params = &ctx.desc.params;
    s.prompt = &prompt;
    return s;
  }
  // The text is set before showing. The window is then activated and the helper waits until it is
  // active, because the selection and caret tests depend on keyboard focus inside this window.
  std::unique_ptr<TCalcExprForm> ShowExprForm(const QString& text) {
    auto form = std::make_unique<TCalcExprForm>(&window, EditorSetup());
    form->ExprEdit->setText(text);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    return form;
  }
};

// Add needs a name and a non-blank expression. Change and Delete also need a selected line, and
// selecting a line loads its definition into the edits.
TEST_F(CalcDialogs, ButtonsFollowTheEditsAndTheSelection) {
  AddCalculated(ctx, "RPS", "Обороты в секунду", "RPM/60");
  auto d = ShowEditor();
  EXPECT_EQ(Lines(d->CalcList), QStringList{QString::fromUtf8("Обороты в секунду=RPM/60")});
  EXPECT_FALSE(d->sbAdd->isEnabled());
  EXPECT_FALSE(d->sbMod->isEnabled());
  EXPECT_FALSE(d->sbDel->isEnabled());
  d->NameEdit->setText("X");
  EXPECT_FALSE(d->sbAdd->isEnabled()) << "no expression yet";
  // Two spaces count as no expression, so the expression is trimmed before the enable check.
  d->ExprEdit->setText("  ");
  EXPECT_FALSE(d->sbAdd->isEnabled()) << "a blank expression is none";
  d->ExprEdit->setText("1");
  EXPECT_TRUE(d->sbAdd->isEnabled());
  EXPECT_FALSE(d->sbMod->isEnabled()) << "no line selected";

  // Selecting the line loads its name, caption and expression back into the edits, and that
  // enables Change and Delete.
  d->CalcList->setCurrentRow(0);
  EXPECT_EQ(d->NameEdit->text(), "RPS");
  EXPECT_EQ(d->TextEdit->text(), QString::fromUtf8("Обороты в секунду"));
  EXPECT_EQ(d->ExprEdit->text(), "RPM/60");
  EXPECT_TRUE(d->sbMod->isEnabled());
  EXPECT_TRUE(d->sbDel->isEnabled());
  d->CalcList->clearSelection();
  EXPECT_TRUE(d->NameEdit->text().isEmpty()) << "no line selected clears the edits";
  EXPECT_FALSE(d->sbDel->isEnabled());
}

// One parameter goes through its whole life: a generated name, an add with padded input, a change
// and a delete. Each step is checked both in the list and in ctx.desc.params.
TEST_F(CalcDialogs, AddChangeAndDelete) {
  auto d = ShowEditor();
  // With no calculated parameter yet, the generated name is CALC_0.
  d->GenNewName->click();
  EXPECT_EQ(d->NameEdit->text(), "CALC_0");
  // The padding on every field shows that Add trims all three before storing them.
  Fill(*d, " RPS ", " Обороты в секунду ", " RPM/60 ");
  d->sbAdd->click();
  EXPECT_TRUE(prompt.said.empty()) << prompt.said.front();
  EXPECT_EQ(d->NameEdit->text(), "RPS") << "the edits are trimmed";
  EXPECT_EQ(Lines(d->CalcList), QStringList{QString::fromUtf8("Обороты в секунду=RPM/60")});
  TParamItem* rps = ctx.desc.params.FindParam("RPS");
  ASSERT_NE(rps, nullptr);
  EXPECT_EQ(rps->Kind, kCalculated);
  EXPECT_TRUE(ctx.desc.displaySetsChanged) << "kept in qdm_gph.ini when the list is cleared";

  // The change keeps the name RPS and only replaces the caption and the expression. The list line
  // shows the change as caption=expression.
  d->CalcList->setCurrentRow(0);
  d->TextEdit->setText(QString::fromUtf8("Об/с"));
  d->ExprEdit->setText("RPM/60+1");
  d->sbMod->click();
  EXPECT_TRUE(prompt.said.empty());
  EXPECT_EQ(Lines(d->CalcList), QStringList{QString::fromUtf8("Об/с=RPM/60+1")});
  EXPECT_EQ(GetExpression(ctx, *rps), "RPM/60+1");

  // Deleting removes the line from the list, the parameter from ctx.desc.params and, as the count
  // shows, every calculated parameter.
  d->CalcList->setCurrentRow(0);
  d->sbDel->click();
  EXPECT_EQ(d->CalcList->count(), 0);
  EXPECT_EQ(ctx.desc.params.FindParam("RPS"), nullptr);
  EXPECT_EQ(CalculatedCount(ctx), 0u);
}

// Each refused Add gives exactly one message and leaves both the parameter count and the single
// list line of Calc_A as they were. The names are compared without regard to case, as "CALC_a"
// against "Calc_A" shows.
TEST_F(CalcDialogs, RefusalsLeaveTheListUnchanged) {
  AddCalculated(ctx, "Calc_A", "Первый", "1");
  struct Case {
    const char* name;
    const char* caption;
    const char* expression;
    std::string message;
  };
  const Case cases[] = {
      {"rpm", "Обороты", "1", "Параметр с таким именем уже существует"},     // a meter
      {"CALC_a", "Второй", "2", "Параметр с таким именем уже существует"},   // a calculated one
      {"X1", "Икс", "RPM+nosuch", "nosuch Неизвестная переменная/функция"},
      {"X2", "   ", "1", "Укажите заголовок параметра"},
      {"X3", "Три", "1+", ""},  // the parser's own message, whatever it says
  };
  auto d = ShowEditor();
  // Taken after Calc_A was added, so it already includes that parameter.
  const size_t count = ctx.desc.params.Count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case so that the size check covers only this click.
    prompt.said.clear();
    Fill(*d, c.name, c.caption, c.expression);
    d->sbAdd->click();
    ASSERT_EQ(prompt.said.size(), 1u);
    // An empty message means that only the number of messages is checked, because the parser's
    // text is not fixed here.
    if (!c.message.empty()) {
      EXPECT_EQ(prompt.said.front(), c.message);
    }
    EXPECT_EQ(ctx.desc.params.Count(), count);
    EXPECT_EQ(d->CalcList->count(), 1);
  }
}

// A change is refused when the new name differs from another parameter only in case. The
// parameter's own name in another case is accepted.
TEST_F(CalcDialogs, AChangeThatClashesKeepsTheOldDefinition) {
  AddCalculated(ctx, "A1", "Первый", "1");
  AddCalculated(ctx, "B1", "Второй", "2");
  auto d = ShowEditor();
  d->CalcList->setCurrentRow(1);
  // Selects the second line and gives it a name that matches A1 apart from case.
  d->NameEdit->setText("a1");
  d->sbMod->click();
  EXPECT_EQ(prompt.said, std::vector<std::string>{"Параметр с таким именем уже существует"});
  // The refused change left the parameter under its old name.
  EXPECT_NE(ctx.desc.params.FindParam("B1"), nullptr);
  // Its own name in another case is no clash.
  prompt.said.clear();
  d->NameEdit->setText("b1");
  d->sbMod->click();
  EXPECT_TRUE(prompt.said.empty());
}

TEST_F(CalcDialogs, TheExpressionButtonOpensTheEditorAndTakesItsText) {
  auto d = ShowEditor();
  d->ExprEdit->setText("  RPM ");
  // The handler is registered before the click, because the click returns only once the modal
  // editor is closed. The editor receives the trimmed text, and OK hands its text back.
  OnModal<TCalcExprForm>([](TCalcExprForm* form) {
    EXPECT_EQ(form->windowTitle(), QString::fromUtf8("Редактирование выражения"));
    EXPECT_EQ(form->ExprEdit->text(), "RPM");
    form->ExprEdit->setText("RPM*2");
    form->OkBtn->click();
  });
  d->sbExprForm->click();
  EXPECT_EQ(d->ExprEdit->text(), "RPM*2");
}

// The meters set of the parameter choice dialog, given the program's session:
// "Расчеты" opens "Счетные величины", whose new parameter is listed at once,
// and the condition button opens the expression editor.
TEST_F(CalcDialogs, TheChoiceDialogOpensTheCalculatedParametersAndTheConditionEditor) {
  // Lists only the parameters with a MeterGrid display. Choosing a parameter adds such a display
  // at -1.
  TParamChoiceTarget meters{
      [](const TParamDispItem& d) { return d.Where == DisplayKind::MeterGrid; },
      [](TParamItem& p) -> TParamDispItem& { return p.AddDisplay(nullptr, DisplayKind::MeterGrid, -1); },
      {}};
  TGraphDialogSetup setup;
  // The flag and the session are what give the choice dialog its working "Расчеты" button.
  setup.calculations = true;
  setup.session = &ctx;
  setup.prompt = &prompt;
  TGraphDialog choice(&window, ctx.desc.params, meters, setup);
  choice.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&choice));
  // Taken before the calculated parameter is added, to prove that it appears in the list without
  // reopening the dialog.
  const int before = choice.IndBox->count();
  bool requested = false;
  QObject::connect(&choice, &TGraphDialog::CalculationsRequested, [&] { requested = true; });
  OnModal<TCalcEditDialog>([](TCalcEditDialog* d) {
    Fill(*d, "RPS", "Обороты в секунду", "RPM/60");
    d->sbAdd->click();
    d->CloseBtn->click();
  });
  choice.CalcBtn->click();
  EXPECT_TRUE(requested);
  // Exactly one more entry, the RPS parameter just added inside the modal dialog.
  EXPECT_EQ(choice.IndBox->count(), before + 1);
  EXPECT_TRUE(choice.IndBox->findItems(QString::fromUtf8("Обороты в секунду"), Qt::MatchContains)
                  .size() == 1);

  // The condition button works only with a chosen line.
  choice.IndBox->setCurrentRow(0);
  ASSERT_TRUE(choice.ExprBtn->isEnabled());
  OnModal<TCalcExprForm>([](TCalcExprForm* form) {
    form->ExprEdit->setText("RPM>1000");
    form->OkBtn->click();
  });
  choice.ExprBtn->click();
  EXPECT_EQ(choice.Condition->text(), "RPM>1000");
  EXPECT_TRUE(prompt.errors.empty()) << (prompt.errors.empty() ? "" : prompt.errors[0]);
  // Closes the dialog without accepting, so the meter choice is not applied.
  choice.reject();
}

TEST_F(CalcDialogs, WrappingASelectionInMax) {
  auto form = ShowExprForm("a+RPM*2");
  form->ExprEdit->setFocus();
  // In "a+RPM*2", position 2 with length 3 selects "RPM".
  form->ExprEdit->setSelection(2, 3);  // "RPM"
  // The user goes to the template list: the text field loses the focus.
  form->FunctionsCombo->setFocus();
  ASSERT_TRUE(WaitFor([&] { return form->FunctionsCombo->hasFocus(); }));
  EXPECT_FALSE(form->InsertFunctionBtn->isEnabled()) << "no template chosen yet";
  // Index 6 is the max(;) template, and choosing it shows its help text.
  form->FunctionsCombo->setCurrentIndex(6);
  EXPECT_EQ(form->FunctionsCombo->currentText(), "max(;)");
  EXPECT_EQ(form->HelpLabel->text(), QString::fromUtf8("max(x1;x2) = максимальное значение"));
  QTest::keyClick(form->FunctionsCombo, Qt::Key_Return);  // Enter inserts as the button does
  EXPECT_EQ(form->ExprEdit->text(), "a+max(RPM;)*2");
  // "a+max(RPM;" is 10 characters long, so the caret sits after the separator, ready for the
  // second argument.
  EXPECT_EQ(form->ExprEdit->cursorPosition(), 10) << "after the separator";
}

TEST_F(CalcDialogs, TemplatesAndKeysAtTheCaret) {
  auto form = ShowExprForm("1");
  form->ExprEdit->setFocus();
  form->ExprEdit->setCursorPosition(1);
  // The number of templates offered.
  EXPECT_EQ(form->FunctionsCombo->count(), 28);
  form->Keypad[11]->click();  // "+"
  form->FunctionsCombo->setCurrentIndex(9);  // "sqrt()"
  form->InsertFunctionBtn->click();
  EXPECT_EQ(form->ExprEdit->text(), "1+sqrt()");
  // "1+sqrt(" is 7 characters long, so the caret sits inside the empty brackets.
  EXPECT_EQ(form->ExprEdit->cursorPosition(), 7) << "inside the brackets";
  form->Keypad[2]->click();
  // Key 10 inserts the decimal separator, which gives "2.5" here.
  form->Keypad[10]->click();  // the decimal separator
  form->Keypad[5]->click();
  EXPECT_EQ(form->ExprEdit->text(), "1+sqrt(2.5)");
  EXPECT_EQ(form->Keypad[10]->toolTip(), QString::fromUtf8("Десятичная точка"));
  EXPECT_EQ(form->Keypad[16]->text(), ">=");
  EXPECT_EQ(form->Keypad[16]->toolTip(), QString::fromUtf8("Больше или равно"));
}

TEST_F(CalcDialogs, InsertingAParameterNamesIt) {
  auto form = ShowExprForm("1+");
  form->ExprEdit->setFocus();
  form->ExprEdit->setCursorPosition(2);
  // The search lists live values too, so typing the meter's caption finds exactly one entry. OK
  // then inserts that entry's name, RPM, at the caret.
  OnModal<TParamSearchForm>([](TParamSearchForm* search) {
    EXPECT_EQ(search->windowTitle(), QString::fromUtf8("Выберите параметр для подстановки"));
    // Live values are offered here too.
    TypeText(search->SearchEdit, QString::fromUtf8("обороты двигателя"));
    // The list is rebuilt after typing rather than at once, so the test waits for the single
    // match.
    ASSERT_TRUE(WaitFor([&] { return search->SearchBox->count() == 1; }));
    search->OkBtn->click();
  });
  form->InsertParamBtn->click();
  EXPECT_EQ(form->ExprEdit->text(), "1+RPM");
}

TEST_F(CalcDialogs, SyntaxCheck) {
  // The padded text with a comma shows that the check trims the expression and writes the decimal
  // separator in place of the comma.
  auto form = ShowExprForm(" 1,5+RPM ");
  form->CheckBtn->click();
  EXPECT_EQ(prompt.said, std::vector<std::string>{"Выражение введено правильно"});
  EXPECT_EQ(form->ExprEdit->text(), "1.5+RPM") << "trimmed, one decimal separator";

  prompt.said.clear();
  form->ExprEdit->setText("RPM+nosuch");
  form->CheckBtn->click();
  // An unknown name is reported as an error, not as a plain message.
  EXPECT_EQ(prompt.errors, std::vector<std::string>{"nosuch Неизвестная переменная/функция"});

  // OK runs the same check and stays open on a failure.
  prompt.said.clear();
  // "1+" fails the check, so OK leaves the editor open. The valid "max(1;2)" then closes it as
  // accepted.
  form->ExprEdit->setText("1+");
  form->OkBtn->click();
  EXPECT_EQ(prompt.said.size(), 1u);
  EXPECT_TRUE(form->isVisible());
  form->ExprEdit->setText("max(1;2)");
  form->OkBtn->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), QDialog::Accepted);
}

TEST_F(CalcDialogs, WithoutAParameterListNothingCanBeEdited) {
  // With no context the dialog has no parameter list, so the edits and the name generator are
  // disabled and the list is empty.
  TCalcEditDialog d(&window, nullptr, prompt);
  d.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
  for (QWidget* w : {static_cast<QWidget*>(d.NameEdit), static_cast<QWidget*>(d.TextEdit),
                     static_cast<QWidget*>(d.ExprEdit), static_cast<QWidget*>(d.GenNewName)})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(d.CalcList->count(), 0);
}

TEST_F(CalcDialogs, EveryControlHasAnAccessibleName) {
  auto d = ShowEditor();
  auto form = ShowExprForm("");
  // Only the direct children of each top-level dialog are checked, and only line edits, lists,
  // buttons and combo boxes. Labels and nested widgets are not checked.
  for (QWidget* top : {static_cast<QWidget*>(d.get()), static_cast<QWidget*>(form.get())}) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      const bool control = qobject_cast<QLineEdit*>(w) || qobject_cast<QListWidget*>(w) ||
                           qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w);
      if (control && w->parentWidget() == top) {
        EXPECT_FALSE(w->accessibleName().isEmpty()) << w->objectName().toStdString();
      }
    }
  }
}

}  // namespace
}  // namespace qdm::ui
