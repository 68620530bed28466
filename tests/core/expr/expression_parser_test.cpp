/*
 * Tests TExpressionParser with gtest. A parameterised fixture runs the value, compile-error and
 * syntax-check tables once with '.' and once with ',' as the decimal separator, rewriting each
 * case text through Localise first; the plain Expr fixture uses '.' and checks how compiled texts
 * are stored, selected and evaluated again. AddExpression returns an index and makes it current,
 * SetCurrentIndex selects another and Value evaluates the current one, while Evaluate takes a text
 * and returns its value. Failures surface as EParserException, whose message is compared exactly,
 * mixed languages included.
 */
#include "expr/expression_parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <string>

namespace qdm {
namespace {

// NaN is the expected result of invalid input and the starting value that proves a read happened;
// infinity is expected where a result overflows, as in 171! and 1e999.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// Cases are written with "." as the decimal separator; under "," every "."
// becomes ",", as the program's own texts do.
std::string Localise(const std::string& text, char sep) {
  std::string s = text;
  // Only '.' is rewritten; commas already in a text, such as the list in 'cd,ab', stay as they are
  // under either separator.
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

// NaN never compares equal to itself, so it is checked with isnan; a tolerance of 0 demands exact
// ==, which also lets infinity match infinity.
void ExpectSameValue(double expected, double actual, double tolerance) {
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(actual)) << actual;
  } else if (tolerance == 0) {
    EXPECT_EQ(expected, actual);
  } else {
    EXPECT_NEAR(expected, actual, tolerance);
  }
}

class ExprUnderSeparator : public ::testing::TestWithParam<char> {
 protected:
  char sep() const { return GetParam(); }
  // gtest sets the parameter before the fixture is built, so GetParam can size the parser in a
  // member initialiser; each test gets a fresh parser.
  TExpressionParser parser{GetParam()};
};

// The lambda names the two instances, giving test names ending in /Point and /Comma instead of /0
// and /1.
INSTANTIATE_TEST_SUITE_P(Separators, ExprUnderSeparator, ::testing::Values('.', ','),
                         [](const auto& info) { return info.param == '.' ? "Point" : "Comma"; });

struct ValueCase {
  const char* text;
  double value;
  double tolerance = 0;  // 0: exactly
};

TEST_P(ExprUnderSeparator, OperatorsPrecedenceAndFunctions) {
  const double pi = std::numbers::pi;
  // Several operators first round operands to a whole number with halves to even: 7.4 div 2.5
  // becomes 7 div 2 = 3, 3.5 div 1 becomes 4 div 1, 2.5! becomes 2! = 2 and 6.5 or 0 becomes 6; 7
  // div 0.4 rounds the divisor to 0 and yields 0, as every division by zero here does. The if rows
  // fit a condition taken as its rounded value modulo 256, the rule the native if(a*b;c;d) below
  // spells out: 256 and 0.5 are false, 1.5 and -1 true.
  const ValueCase cases[] = {
      // precedence and grouping
      {"2+3*4", 14},
      {"(2+3)*4", 20},
      {"2-3-4", -5},
      {"2^3^2", 64},
      {"-2^2", 4},
      {"2*3^2", 18},
      {"2*3+4*5", 26},
      {"8/4/2", 1},
      {"((2))", 2},
      {"-(2+3)", -5},
      {"1+2=3", 1},
      {"1<2 and 3<4", 1},
      {"2 + 3 * 4 - 10 / 5", 12},
      // runs of signs
      {"--3", 3},
      {"-3", -3},
      {"+-+3", -3},
      {"2*-3", -6},
      {"2--3", 5},
      {"2^-1", 0.5},
      {"-(-3)", 3},
      {"-2*3", -6},
      {"(-2)^3", -8},
      {"2^-1*3", 1.5},
      // powers: real, and integer for a whole-number literal
      {"2^0.5", std::sqrt(2.0)},
      {"2^$3", 8},
      {"10^-2", 0.01, 1e-18},
      {"2^3%", std::pow(2.0, 0.03)},
      {"2^2e-1", std::pow(2.0, 0.2)},
      {"2^pi", std::pow(2.0, pi)},
      // integer division, remainder, division by zero
      {"7 div 2", 3},
      {"-7 div 2", -3},
      {"-7 mod 2", -1},
      {"7 mod -2", 1},
      {"7/0", 0},
      {"7 div 0", 0},
      {"7 mod 0", 0},
      {"7 div 0.4", 0},
      {"7.4 div 2.5", 3},
      {"3.5 div 1", 4},
      // factorial and percent
      {"5!", 120},
      {"0!", 1},
      {"2.5!", 2},
      {"3.5!", 24},
      {"5!+1", 121},
      {"2+5!", 122},
      {"171!", kInf},
      {"50%", 0.5},
      {"200%*3", 6},
      // not, and the bitwise words
      {"not not 1", 1},
      {"not 2", 3},
      {"not 0", 1},
      {"not 1", 0},
      {"not not not 1", 0},
      {"not 256", 1},
      {"not 1 + 1", 3},
      {"1 and not not 1", 1},
      {"if(1;not not 0;5)", 0},
      {"not 2.5", 3},
      {"not 3.5", 5},
      {"6.5 or 0", 6},
      {"intpower(2;2.5)", 4},
      {"6 or 1", 7},
      {"6 and 3", 2},
      {"6 xor 3", 5},
      // comparisons with the absolute tolerance of 1e-30
      {"1=1", 1},
      {"0.1+0.2=0.3", 0},
      {"0.1+0.2<>0.3", 1},
      {"1<>1", 0},
      {"2>1", 1},
      {"1>=1", 1},
      {"1<=1", 1},
      {"1<1", 0},
      {"3 in 3", 1},
      {"3 in 4", 0},
      // if, max, min
      {"max(1;2)", 2},
      {"min(1;2)", 1},
      {"max(2;1)", 2},
      {"if(0;1;2)", 2},
      {"if(256;1;2)", 2},
      {"if(0.5;1;2)", 2},
      {"if(1.5;1;2)", 1},
      {"if(-1;1;2)", 1},
      // strings
      {"'ab' in 'cd,ab'", 1},
      {"'ab' in 'cd,abc'", 0},
      {"'ab' < 'b'", 1},
      {"'b' < 'ab'", 0},
      {"'ab' = 'AB'", 1},
      {"'Да' = 'дА'", 1},
      {"'ab' >= 'ab'", 1},
      {"'b' > 'a' and 1", 1},
      // numbers
      {"$1f", 31},
      {"$10+1", 17},
      {"1.5e3", 1500},
      {"1e-2", 0.01},
      {".5", 0.5},
      {"2.5e+1", 25},
      {"1e999", kInf},
      {"1e-999", 0},
      // functions, halves rounded to even
      {"round(2.5)", 2},
      {"round(3.5)", 4},
      {"round(-2.5)", -2},
      {"trunc(-2.7)", -2},
      {"sqr(3)", 9},
      {"sqrt(16)", 4},
      {"abs(-2)", 2},
      {"ln(exp(2))", 2, 1e-15},
      {"log10(1000)", 3, 1e-15},
      {"logn(2;8)", 3, 1e-15},
      {"pow(2;10)", 1024},
      {"power(2;0.5)", std::sqrt(2.0)},
      {"intpower(2;-2)", 0.25},
      {"sin(0)", 0},
      {"cos(pi)", -1},
      {"arctan2(1;0)", pi / 2},
      {"degtorad(180)", pi, 1e-15},
      {"radtodeg(pi)", 180, 1e-12},
      {"tanh(0)+sinh(0)+arcsinh(0)+arctanh(0)", 0},
      {"cosh(0)", 1},
      {"arccosh(1)", 0},
      {"arcsin(1)", pi / 2},
      {"arccos(1)", 0},
      {"pi", pi},
      {"SIN(0)+PI", pi},
      {"sqrt(-1)", kNaN},
      {"round(1e300)", 1e300},
  };
  for (const auto& c : cases) {
    // Under ',' a row such as 1.5e3 is parsed as 1,5e3, so the same table covers both number
    // formats.
    const std::string text = Localise(c.text, sep());
    SCOPED_TRACE(text);
    // Starting from NaN keeps a numeric expectation from passing if the assignment below never
    // happens.
    double v = kNaN;
    // ASSERT_NO_THROW returns from the test at the first text that throws, so the rows after it
    // are not run.
    ASSERT_NO_THROW(v = parser.Evaluate(text));
    ExpectSameValue(c.value, v, c.tolerance);
  }
}

struct ErrorCase {
  const char* text;
  const char* message;
};

// One message covers several different mistakes: a dangling operator, a wrong argument count, an
// empty argument, a function name without brackets and a factorial followed by a number.
const char* const kTooManyArgs =
    "Синтаксическая ошибка: функция или оператор имеют слишком много аргументов";

// Each text must throw, and a failed compile must leave no current index and add nothing to the
// count. The pi:=3 row is also checked afterwards: pi still evaluates to its constant, so a
// refused assignment changed nothing.
TEST_P(ExprUnderSeparator, CompileErrorsCarryTheirMessages) {
  const ErrorCase cases[] = {
      {"x y", "x две константы/переменные подряд"},
      {"1 2", "1 две константы/переменные подряд"},
      {"'a' 'b'", "'a' две константы/переменные подряд"},
      {"foo(1)", "foo Неизвестная функция"},
      {"()", "Пустые скобки ()"},
      {"1+(", "Unequal brackets"},
      {"(1", "Unequal brackets"},
      {"1)", "Unequal brackets"},
      {"1+", kTooManyArgs},
      {"max(1;2;3)", kTooManyArgs},
      {"max(1;2;3;4;5)", kTooManyArgs},
      {"max(1)", kTooManyArgs},
      {"max(;2)", kTooManyArgs},
      {"sin", kTooManyArgs},
      {"random(1)", kTooManyArgs},
      {"5!3", kTooManyArgs},
      {"not -1", kTooManyArgs},
      {"1 + not 0", kTooManyArgs},  // "not" binds looser than "+" and ends its operand
      {"(1)(2)", "Отсутствует операнд между )("},
      {"(1)2", "Отсутствует операнд между ) и константой/переменной"},
      {"2(1)", "Отсутствует операнд между константой/переменной и ("},
      {"'a' + 'b'", "+ is not a valid string operand"},
      {"'a' <> 'b'", "<> is not a valid string operand"},
      {"1;2", "Синтаксическая ошибка в выражении 1;2"},
      {";", "Синтаксическая ошибка в выражении ;"},
      {"2 sin(1)", "Синтаксическая ошибка в выражении 2 sin(1)"},
      {"(1))+((2)", "Синтаксическая ошибка в выражении (1))+((2)"},
      {"not not", "Синтаксическая ошибка в выражении not not"},
      {"pi:=3", "Синтаксическая ошибка в выражении pi:=3"},
      {"1+2:=3", "Синтаксическая ошибка в выражении 1+2:=3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parser.AddExpression(c.text);
      ADD_FAILURE() << "compiled";
    } catch (const EParserException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(parser.CurrentIndex(), -1);
  }
  EXPECT_EQ(parser.ExpressionCount(), 0);
  EXPECT_EQ(parser.Evaluate("pi"), std::numbers::pi) << "pi must not have been assigned";
}

TEST_P(ExprUnderSeparator, NumbersFollowTheSeparatorSetting) {
  // The message shows that the separator not in use does not join digits: the text splits into the
  // constants 1 and 5, which stand in a row.
  const char other = sep() == '.' ? ',' : '.';
  EXPECT_EQ(parser.Evaluate(std::string("1") + sep() + "5*2"), 3);
  try {
    parser.AddExpression(std::string("1") + other + "5");
    ADD_FAILURE() << "the other separator must not make a number";
  } catch (const EParserException& e) {
    EXPECT_EQ(std::string(e.what()), "1 две константы/переменные подряд");
  }
}

// CheckSyntax is stricter than compiling: an unknown name such as abc is refused here, while
// AddExpression accepts zz+1 and yields NaN. Names match without regard to case, as "Speed" is
// defined and "speed" used. Checking compiles nothing, so the count stays 0.
TEST_P(ExprUnderSeparator, SyntaxCheckRejectsUnknownNamesAndCompilesNothing) {
  double speed = 2;
  parser.DefineVariable("Speed", &speed);
  EXPECT_NO_THROW(parser.CheckSyntax(Localise("speed*1.5+max(speed;3)", sep())));
  const ErrorCase cases[] = {
      {"abc+1", "abc Неизвестная переменная/функция"},
      {"speed+foo(1)", "foo Неизвестная переменная/функция"},
      {"speed speed", "speed две константы/переменные подряд"},
      {"speed+", kTooManyArgs},  // refused by compiling, so refused by the check too
      {"(speed", "Unequal brackets"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      parser.CheckSyntax(c.text);
      ADD_FAILURE() << "passed";
    } catch (const EParserException& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
  }
  EXPECT_EQ(parser.ExpressionCount(), 0);
}

class Expr : public ::testing::Test {
 protected:
  TExpressionParser parser{'.'};
};

// The compiled expression reads the variable through its pointer each time: 500*0.1-40 = 10, then
// 1000*0.1-40 = 60. AddExpression("2*2") makes the new index current, so SetCurrentIndex is needed
// before reading the first one again.
TEST_F(Expr, VariablesAreReadAtEveryEvaluation) {
  double value = 0;
  ASSERT_TRUE(parser.DefineVariable("VALUE", &value));
  const int index = parser.AddExpression("value*0.1-40");
  value = 500;
  EXPECT_EQ(parser.Value(), 10);
  value = 1000;
  EXPECT_EQ(parser.Value(), 60);
  parser.AddExpression("2*2");
  parser.SetCurrentIndex(index);
  EXPECT_EQ(parser.Value(), 60);
  EXPECT_EQ(parser.Evaluate("value"), 1000) << "a lone variable still evaluates";
}

// Texts are shared only when byte-for-byte equal; " 1+1" with a leading blank gets a new index 2.
// ExpressionText of an index out of range gives "".
TEST_F(Expr, SameTextGivesTheSameIndex) {
  const int a = parser.AddExpression("1+1");
  const int b = parser.AddExpression("2+2");
  EXPECT_NE(a, b);
  EXPECT_EQ(parser.AddExpression("1+1"), a);
  EXPECT_EQ(parser.CurrentIndex(), a);
  EXPECT_EQ(parser.ExpressionCount(), 2);
  EXPECT_EQ(parser.ExpressionText(b), "2+2");
  EXPECT_EQ(parser.ExpressionText(7), "");
  EXPECT_EQ(parser.AddExpression(" 1+1"), 2) << "only the exact text is shared";
}

// After a failed compile nothing is current and Value gives NaN, yet earlier expressions keep
// their indices and new texts still compile.
TEST_F(Expr, CompileErrorLeavesTheParserUsable) {
  const int good = parser.AddExpression("3*3");
  EXPECT_THROW(parser.AddExpression("(3"), EParserException);
  EXPECT_EQ(parser.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(parser.Value()));
  EXPECT_EQ(parser.ExpressionCount(), 1);
  EXPECT_EQ(parser.Evaluate("4+4"), 8);
  parser.SetCurrentIndex(good);
  EXPECT_EQ(parser.Value(), 9);
  EXPECT_THROW(parser.AddExpression("(3"), EParserException) << "a failed text is not remembered";
}

// Empty or blank text gives index -1 and NaN rather than an error, and selecting an index that
// does not exist clears the selection to -1.
TEST_F(Expr, EmptyTextAndNoSelection) {
  EXPECT_EQ(parser.AddExpression(""), -1);
  EXPECT_EQ(parser.AddExpression("   "), -1);
  EXPECT_TRUE(std::isnan(parser.Evaluate("")));
  parser.AddExpression("1");
  parser.SetCurrentIndex(5);
  EXPECT_EQ(parser.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(parser.Value()));
  EXPECT_NO_THROW(parser.CheckSyntax(""));
}

// Clearing resets numbering, so the next text gets index 0 again.
TEST_F(Expr, ClearExpressionsForgetsEveryChain) {
  parser.AddExpression("1+2");
  parser.ClearExpressions();
  EXPECT_EQ(parser.ExpressionCount(), 0);
  EXPECT_EQ(parser.CurrentIndex(), -1);
  EXPECT_TRUE(std::isnan(parser.Value()));
  EXPECT_EQ(parser.AddExpression("1+2"), 0);
  EXPECT_EQ(parser.Value(), 3);
}

// DefineVariable returns false and keeps the first binding when the name is taken, whether by a
// variable in another case or by a built-in.
TEST_F(Expr, VariableDefinedTwiceKeepsItsFirstBinding) {
  double first = 1, second = 2;
  EXPECT_TRUE(parser.DefineVariable("v", &first));
  EXPECT_FALSE(parser.DefineVariable("V", &second));
  EXPECT_FALSE(parser.DefineVariable("sin", &second)) << "built-in names are taken";
  EXPECT_EQ(parser.Evaluate("v"), 1);
}

// An undefined name gets storage shared by every expression: assigning zz:=4 in a separate
// Evaluate makes the earlier zz+1 yield 5. Assigning to a defined variable writes through its
// pointer into the caller's double.
TEST_F(Expr, UndefinedNamesHoldNaNUntilAssigned) {
  const int use = parser.AddExpression("zz+1");
  EXPECT_TRUE(std::isnan(parser.Value()));
  EXPECT_EQ(parser.Evaluate("zz:=4"), 4);
  parser.SetCurrentIndex(use);
  EXPECT_EQ(parser.Value(), 5);
  double cell = 7;
  parser.DefineVariable("w", &cell);
  EXPECT_EQ(parser.Evaluate("w:=w*2"), 14);
  EXPECT_EQ(cell, 14);
}

// A name first met by a failed check or a compile still binds when defined later, without
// recompiling the expression.
TEST_F(Expr, LaterDefinitionBindsANameUsedEarlier) {
  // A calculated parameter may name one defined after it, and a failed
  // syntax check may have met the name first.
  EXPECT_THROW(parser.CheckSyntax("later*2"), EParserException);
  const int use = parser.AddExpression("later*2");
  EXPECT_TRUE(std::isnan(parser.Value()));
  double later = 3;
  EXPECT_TRUE(parser.DefineVariable("later", &later));
  parser.SetCurrentIndex(use);
  EXPECT_EQ(parser.Value(), 6);
  EXPECT_NO_THROW(parser.CheckSyntax("later*2"));
}

// The cell is freed after undefining, so the NaN read proves the expression no longer reads
// through the old pointer; defining the name again binds the same compiled expression to the new
// cell.
TEST_F(Expr, UndefinedVariableReadsNaNAndCanBeBoundAgain) {
  auto cell = std::make_unique<double>(5);
  parser.DefineVariable("calc_0", cell.get());
  const int use = parser.AddExpression("calc_0+1");
  EXPECT_EQ(parser.Value(), 6);
  EXPECT_TRUE(parser.UndefineVariable("CALC_0"));
  cell.reset();
  parser.SetCurrentIndex(use);
  EXPECT_TRUE(std::isnan(parser.Value()));
  double fresh = 10;
  EXPECT_TRUE(parser.DefineVariable("calc_0", &fresh));
  parser.SetCurrentIndex(use);
  EXPECT_EQ(parser.Value(), 11);
  EXPECT_FALSE(parser.UndefineVariable("sin"));
}

// The previous value lies in the double right before a parameter's cell.
void PredRoutine(TEvalRecord& rec) {
  // The NaN results for pred(p+1), pred(5) and pred(nosuchname) depend on Args[0] being null
  // whenever the argument is not a defined variable's cell; only then is the cell before it read.
  rec.Result = rec.Args[0] != nullptr ? *(rec.Args[0] - 1) : kNaN;
}

// p is cells[1], so pred(p) reads cells[0]: pred(p)*10+p = 4*10+9 = 49.
TEST_F(Expr, FunctionArgumentThatIsAVariableGetsItsCell) {
  double cells[2] = {4, 9};  // previous, current
  parser.DefineVariable("p", &cells[1]);
  parser.DefineFunction("pred", 1, &PredRoutine);
  EXPECT_EQ(parser.Evaluate("pred(p)"), 4);
  EXPECT_EQ(parser.Evaluate("pred(p)*10+p"), 49);
  EXPECT_TRUE(std::isnan(parser.Evaluate("pred(p+1)"))) << "a sub-expression has no previous value";
  EXPECT_TRUE(std::isnan(parser.Evaluate("pred(5)")));
  EXPECT_TRUE(std::isnan(parser.Evaluate("pred(nosuchname)")));
}

// The routine reads three arguments and the user data: (1+2+3+100)*2 = 212, with the name matched
// without regard to case.
TEST_F(Expr, DefinedFunctionsGetTheirArgumentsAndUserData) {
  auto sum3 = [](TEvalRecord& rec) {
    rec.Result = *rec.Args[0] + *rec.Args[1] + *rec.Args[2] + *static_cast<double*>(rec.UserData);
  };
  double extra = 100;
  parser.DefineFunction("Sum3", 3, sum3, &extra);
  EXPECT_EQ(parser.Evaluate("sum3(1;2;3)*2"), 212);
  EXPECT_THROW(parser.DefineFunction("five", 5, sum3), EParserException);
  try {
    parser.DefineFunction("five", 5, sum3);
  } catch (const EParserException& e) {
    // If no exception were thrown the catch would not run; the EXPECT_THROW just above covers that
    // case.
    EXPECT_STREQ(e.what(), "Too many arguments");
  }
}

// random is not folded into a constant, so two reads differ, while (2+3) is: a read lies in [0, 5)
// if random gives [0, 1). The second text equals 20x/5+1 = 4x+1, so x=2 gives 9 and x=5 gives 21.
TEST_F(Expr, ConstantPartsAreFoldedAndVaryingPartsAreNot) {
  parser.Seed(42);
  const int r = parser.AddExpression("random*(2+3)");
  const double a = parser.Value(), b = parser.Value();
  EXPECT_NE(a, b);
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 5);
  parser.SetCurrentIndex(r);
  double x = 2;
  parser.DefineVariable("x", &x);
  parser.AddExpression("(2+3)*4*x/(10-5)+1");
  EXPECT_EQ(parser.Value(), 9);
  x = 5;
  EXPECT_EQ(parser.Value(), 21);
}

// The same seed gives the same sequence. For randg(10;2) over 20000 samples the mean's standard
// error is about 2/sqrt(20000) ≈ 0.014, so the 0.1 bound allows roughly seven of them.
TEST_F(Expr, RandomNumbersRepeatForTheSameSeed) {
  parser.Seed(7);
  const int r = parser.AddExpression("random");
  double first[5];
  for (double& v : first) v = parser.Value();
  parser.Seed(7);
  parser.SetCurrentIndex(r);
  for (double v : first) EXPECT_EQ(parser.Value(), v);

  parser.AddExpression("randg(10;2)");
  double sum = 0, squares = 0;
  const int n = 20000;
  for (int i = 0; i < n; ++i) {
    const double v = parser.Value();
    sum += v;
    squares += v * v;
  }
  const double mean = sum / n, deviation = std::sqrt(squares / n - mean * mean);
  EXPECT_NEAR(mean, 10, 0.1);
  EXPECT_NEAR(deviation, 2, 0.1);
}

// Merged arithmetic steps must compute exactly what the separate steps do,
// in the same order, for every placement of the merged step.
TEST_F(Expr, MergedArithmeticMatchesPlainArithmetic) {
  double a = 0, b = 0, c = 0, d = 0;
  parser.DefineVariable("a", &a);
  parser.DefineVariable("b", &b);
  parser.DefineVariable("c", &c);
  parser.DefineVariable("d", &d);
  struct Formula {
    const char* text;
    // Each native lambda spells out a parser rule: division by zero yields 0, <= allows 1e-30 and
    // an if condition is its rounded value modulo 256.
    double (*native)(double, double, double, double);
  } formulas[] = {
      {"(a+b)*c/2-sin(d)",
       [](double a, double b, double c, double d) { return (a + b) * c / 2 - std::sin(d); }},
      {"a-b*c", [](double a, double b, double c, double) { return a - b * c; }},
      {"a-(b-c)", [](double a, double b, double c, double) { return a - (b - c); }},
      {"a/(b-c)",
       [](double a, double b, double c, double) { return b - c == 0 ? 0 : a / (b - c); }},
      {"(a-b)/c", [](double a, double b, double c, double) { return c == 0 ? 0 : (a - b) / c; }},
      {"a*b+c*d", [](double a, double b, double c, double d) { return a * b + c * d; }},
      {"a*2>b+c", [](double a, double b, double c, double) { return a * 2 > b + c ? 1.0 : 0.0; }},
      {"if(a>b;c;d)", [](double a, double b, double c, double d) { return a > b ? c : d; }},
      {"if(a<=b+c;a;b)",
       [](double a, double b, double c, double) { return b + c + 1e-30 >= a ? a : b; }},
      {"if(a*b;c;d)",
       [](double a, double b, double c, double d) {
         const double r = std::nearbyint(a * b);
         return static_cast<int64_t>(r) % 256 != 0 ? c : d;
       }},
      {"(a-b)^2+(c-d)^3",
       [](double a, double b, double c, double d) {
         // (c-d)^3 must equal this exact grouping, since ASSERT_EQ compares bit for bit and a
         // different order of multiplication can round differently.
         return (a - b) * (a - b) + (c - d) * ((c - d) * (c - d));
       }},
      {"a-(b-(c-d))", [](double a, double b, double c, double d) { return a - (b - (c - d)); }},
      {"a-b-c-d", [](double a, double b, double c, double d) { return a - b - c - d; }},
      {"a-(b*c-d)*2", [](double a, double b, double c, double d) { return a - (b * c - d) * 2; }},
      {"(a-(b*c))/2", [](double a, double b, double c, double) { return (a - b * c) / 2; }},
      {"(a*0.1-40)*c-d",
       [](double a, double, double c, double d) { return (a * 0.1 - 40) * c - d; }},
      {"-a/10+b*-c", [](double a, double b, double c, double) { return -a / 10 + b * -c; }},
      {"a/b/c/d",
       [](double a, double b, double c, double d) {
         const double ab = b == 0 ? 0 : a / b;
         const double abc = c == 0 ? 0 : ab / c;
         return d == 0 ? 0 : abc / d;
       }},
  };
  // With three sample loops each formula runs 8^3 = 512 times; d = a - c and the zeros in the
  // samples drive divisors to 0, testing the zero-division rule.
  const double samples[] = {0, 1, -2.5, 3.75, 1e-3, 7e5, 0.1, -0.3};
  for (const auto& f : formulas) {
    SCOPED_TRACE(f.text);
    parser.AddExpression(f.text);
    for (double sa : samples)
      for (double sb : samples)
        for (double sc : samples) {
          a = sa, b = sb, c = sc, d = sa - sc;
          // ASSERT stops at the first mismatch instead of reporting hundreds of them.
          ASSERT_EQ(parser.Value(), f.native(a, b, c, d)) << a << " " << b << " " << c << " " << d;
        }
  }
}

TEST_F(Expr, AssignmentKeepsItsPlaceInTheOrderOfEvaluation) {
  double x = 1;
  parser.DefineVariable("x", &x);
  // x*2 is read before the assignment runs: 1*2 + 5 = 7, whereas assigning first would give 5*2 +
  // 5 = 15.
  EXPECT_EQ(parser.Evaluate("x*2+(x:=5)"), 7);
  EXPECT_EQ(x, 5);
}

// 1001 terms are accepted, 5001 are refused with an exception by both AddExpression and
// CheckSyntax; the limit lies between the two.
TEST_F(Expr, OverlongTextIsRefusedRatherThanRecursedInto) {
  std::string sum = "1";
  for (int i = 0; i < 1000; ++i) sum += "+1";
  EXPECT_EQ(parser.Evaluate(sum), 1001);
  std::string huge = "1";
  for (int i = 0; i < 5000; ++i) huge += "+1";
  EXPECT_THROW(parser.AddExpression(huge), EParserException);
  EXPECT_THROW(parser.CheckSyntax(huge), EParserException);
}

// A character the parser does not know is read as a name: the check reports 'ж' as unknown, and
// '#' evaluates like any undefined name, to NaN.
TEST_F(Expr, UnknownCharactersAreNames) {
  try {
    parser.CheckSyntax("1+ж");
    ADD_FAILURE();
  } catch (const EParserException& e) {
    EXPECT_STREQ(e.what(), "ж Неизвестная переменная/функция");
  }
  EXPECT_TRUE(std::isnan(parser.Evaluate("#")));
}

}  // namespace
}  // namespace qdm
