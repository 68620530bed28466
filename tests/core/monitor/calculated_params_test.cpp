/*
 * Tests calculated parameters. It covers the dialog's input checks; adding, changing and deleting
 * them in a Context's parameter list; evaluating them each round against a test variable v; and
 * storing them in the [CALCS] section of the program ini as caption$$expression lines. The
 * CalcTest fixture marks the unit connected, loads a bare description, and binds v into the
 * description's parser by address, so assigning v before EvaluateCalculated changes what
 * expressions read.
 */
#include "monitor/calculated_params.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/context.h"
#include "description/param_item.h"
#include "unit/param_loader.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "expr/expression_parser.h"
#include "error_of.h"
#include "unit_fixture.h"
#include "util/errors.h"

namespace qdm {
namespace {

using test::ErrorOf;

struct CalcTest : ::testing::Test {
  Context ctx;
  test::Recorders rec{ctx};
  double v = 0;

  void SetUp() override {
    ctx.unit.connected = true;
    IniDocument doc;
    doc.LoadFromUtf8(test::kBareDescription);
    LoadParamsFromDocument(ctx, std::move(doc));
    ctx.desc.parser->DefineVariable("v", &v);
  }
};

TEST_F(CalcTest, TheDialogChecksRunInTheirOrder) {
  // The checks run in order: empty name, empty caption, empty expression, a name already taken
  // (compared without regard to case, so SPEED2 meets Speed2), then the expression itself. An
  // error of "" accepts any message, and "-" expects success with the fields trimmed in place.
  AddCalculated(ctx, "Speed2", "Скорость", "v*2");
  struct Case {
    std::string name, caption, expression;
    std::string error;
  } cases[] = {
      {"  ", "", "", "Укажите имя параметра"},
      {"X", " ", "", "Укажите заголовок параметра"},
      {"X", "Икс", "  ", "Укажите выражение расчета параметра"},
      {"SPEED2", "Икс", "v", "Параметр с таким именем уже существует"},
      {"X", "Икс", "v+", ""},  // the evaluator's own message
      {" X ", " Икс ", " v+1 ", "-"},
  };
  for (Case c : cases) {
    SCOPED_TRACE(c.name + "|" + c.expression);
    std::string error = ErrorOf([&] { CheckCalculatedInput(ctx, c.name, c.caption, c.expression, nullptr); });
    if (c.error == "-") {
      EXPECT_EQ(error, "");
      EXPECT_EQ(c.name, "X") << "trimmed in place";
      EXPECT_EQ(c.expression, "v+1");
    } else if (c.error.empty()) {
      EXPECT_NE(error, "");
    } else {
      EXPECT_EQ(error, c.error);
    }
  }
  // Changing a parameter keeps its own name.
  std::string n = "speed2", cap = "С", e = "v";
  TParamItem* self = ctx.desc.params.FindParam("SPEED2");
  EXPECT_NO_THROW(CheckCalculatedInput(ctx, n, cap, e, self));
  ctx.desc.parser.reset();
  EXPECT_EQ(ErrorOf([&] { CheckCalculatedInput(ctx, n, cap, e, nullptr); }),
            "Не назначен список параметров");
}

TEST_F(CalcTest, AnUndefinedNameIsReportedByTheSyntaxCheck) {
  std::string n = "X", c = "Икс", e = "nosuch+1";
  const std::string error = ErrorOf([&] { CheckCalculatedInput(ctx, n, c, e, nullptr); });
  EXPECT_NE(error.find("nosuch"), std::string::npos) << error;
  EXPECT_NE(error.find(" Неизвестная переменная/функция"), std::string::npos) << error;
}

TEST_F(CalcTest, AFailedAddOrChangeLeavesTheListAsItWas) {
  // A failed add leaves the list empty. A failed change keeps name, caption, expression and name
  // lookup as they were.
  EXPECT_THROW(AddCalculated(ctx, "BAD", "Плохой", "v+*("), EParserException);
  EXPECT_EQ(ctx.desc.params.Count(), 0u);
  EXPECT_EQ(ctx.desc.params.FindParam("BAD"), nullptr);

  TParamItem& a = AddCalculated(ctx, "A", "Первый", "v+1");
  EXPECT_THROW(ChangeCalculated(ctx, a, "B", "Второй", "v+*("), EParserException);
  EXPECT_EQ(a.Name, "A");
  EXPECT_EQ(a.Caption, "Первый");
  EXPECT_EQ(GetExpression(ctx, a), "v+1");
  EXPECT_EQ(ctx.desc.params.FindParam("A"), &a);
  EXPECT_EQ(ctx.desc.params.FindParam("B"), nullptr);
  EXPECT_EQ(CalcListLine(ctx, a), "Первый=v+1");
}

TEST_F(CalcTest, NewNamesAreCountedUp) {
  // Numbering skips any CALC_n already taken, matched without regard to case, so calc_0 counts.
  EXPECT_EQ(NewCalculatedName(ctx), "CALC_0");
  AddCalculated(ctx, "calc_0", "0", "1");
  AddCalculated(ctx, "CALC_1", "1", "1");
  EXPECT_EQ(NewCalculatedName(ctx), "CALC_2");
}

TEST_F(CalcTest, PredGivesThePreviousValueAndNothingElse) {
  TParamItem& a = AddCalculated(ctx, "A", "A", "v");
  TParamItem& p = AddCalculated(ctx, "P", "P", "pred(A)");
  TParamItem& n = AddCalculated(ctx, "N", "N", "pred(v)");
  // After rounds with v = 3 and then 5, A holds 5 and pred(A) holds A from the round before, 3.
  // pred of a name that is no parameter gives NaN.
  for (double x : {3.0, 5.0}) {
    v = x;
    EvaluateCalculated(ctx);
  }
  EXPECT_EQ(a.Value, 5);
  EXPECT_EQ(p.Value, 3);
  EXPECT_TRUE(std::isnan(n.Value)) << "v is no parameter";
}

TEST_F(CalcTest, ADeletedParameterIsNeverReadThroughAnOldBinding) {
  AddCalculated(ctx, "C", "Це", "v*2");
  TParamItem& d = AddCalculated(ctx, "D", "Де", "C+1");
  TParamItem& dp = AddCalculated(ctx, "DP", "Пред", "pred(C)");
  v = 1;
  EvaluateCalculated(ctx);
  EvaluateCalculated(ctx);
  ASSERT_EQ(d.Value, 3);
  ASSERT_EQ(dp.Value, 2);

  // After the delete, D and DP read NaN rather than C's old value. A new "c" is found by name by
  // both expressions. It stands after them, so three rounds let D reach 10 + 1 and DP reach C's
  // earlier 10.
  DeleteCalculated(ctx, *ctx.desc.params.FindParam("C"));
  EXPECT_EQ(ctx.desc.params.FindParam("C"), nullptr);
  EvaluateCalculated(ctx);
  EXPECT_TRUE(std::isnan(d.Value));
  EXPECT_TRUE(std::isnan(dp.Value));

  // Made again under the same name, it is what the old expressions read.
  TParamItem& c2 = AddCalculated(ctx, "c", "Снова", "v*10");
  EXPECT_EQ(c2.Caption, "Снова");
  EXPECT_EQ(ctx.desc.params.FindParam("C"), &c2);
  // It now stands last: the others see its value one evaluation late.
  for (int i = 0; i < 3; ++i) EvaluateCalculated(ctx);
  EXPECT_EQ(d.Value, 11);
  EXPECT_EQ(dp.Value, 10);
}

TEST_F(CalcTest, NoEvaluationWhileTheLinkIsLost) {
  TParamItem& a = AddCalculated(ctx, "A", "A", "v");
  v = 4;
  // At LOST_COUNT link errors the round leaves values NaN; with 0 errors it evaluates.
  ctx.unit.linkErrors = ctx.options.LOST_COUNT;
  EvaluateCalculated(ctx);
  EXPECT_TRUE(std::isnan(a.Value));
  ctx.unit.linkErrors = 0;
  EvaluateCalculated(ctx);
  EXPECT_EQ(a.Value, 4);
}

// The stored form round trip through a description load under a decimal comma.
TEST(CalcStorage, StoredLinesLoadAndSaveInFileNotation) {
  Context ctx;
  test::Recorders rec{ctx};
  // With a decimal comma, the stored max(1.5,2) is shown as max(1,5;2) and evaluates to 2 × 2 = 4.
  // ClearParams(ctx, true) writes every calculated parameter back in file notation, turning K/2,5
  // into K/2.5.
  ctx.shell.decimalSeparator = ',';
  ctx.program.ini.LoadFromUtf8("[CALCS]\nK=Коэффициент$$max(1.5,2)*2\n");
  IniDocument doc;
  doc.LoadFromUtf8(test::kDescription);
  LoadParamsFromDocument(ctx, std::move(doc));
  TParamItem* k = ctx.desc.params.FindParam("K");
  ASSERT_NE(k, nullptr);
  EXPECT_EQ(k->Kind, kCalculated);
  EXPECT_EQ(k->Caption, "Коэффициент");
  EXPECT_EQ(GetExpression(ctx, *k), "max(1,5;2)*2");
  EXPECT_TRUE(k->Readable);
  ctx.file.open = true;  // evaluation is allowed without a unit
  EvaluateCalculated(ctx);
  EXPECT_EQ(k->Value, 4);

  AddCalculated(ctx, "L", "Эль", "K/2,5");
  ctx.desc.displaySetsChanged = true;
  ClearParams(ctx, true);
  EXPECT_EQ(ctx.program.ini.ReadString("CALCS", "K", ""), "Коэффициент$$max(1.5,2)*2");
  EXPECT_EQ(ctx.program.ini.ReadString("CALCS", "L", ""), "Эль$$K/2.5");
}

TEST(CalcStorage, ALineMayNameAParameterOfALaterLine) {
  Context ctx;
  test::Recorders rec{ctx};
  ctx.file.open = true;
  // A reads B, which is made after it. In the first round B has no value yet, so A is NaN; in the
  // second A = 2 + 1.
  ctx.program.ini.LoadFromUtf8("[CALCS]\nA=Раньше$$B+1\nB=Позже$$2\n");
  IniDocument doc;
  doc.LoadFromUtf8(test::kBareDescription);
  LoadParamsFromDocument(ctx, std::move(doc));
  EvaluateCalculated(ctx);
  EXPECT_TRUE(std::isnan(ctx.desc.params.FindParam("A")->Value)) << "B has no value yet";
  EvaluateCalculated(ctx);
  EXPECT_EQ(ctx.desc.params.FindParam("A")->Value, 3) << "the previous evaluation's B";
}

}  // namespace
}  // namespace qdm
