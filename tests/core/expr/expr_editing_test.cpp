// What the expression editor does to its text: templates, keypad, the
// insertion and wrapping rule and the normalisation before a check.
#include "expr/expr_editing.h"

#include <gtest/gtest.h>

namespace qdm {
namespace {

// Entries are checked at fixed positions, so inserting or reordering a template shifts t[5], t[6]
// and t[21] and breaks these lines. The separator argument is what appears between arguments, as
// in if(;;) under ';' and logn(,) under ','.
TEST(ExprEditing, TwentyEightTemplatesWithTheArgumentSeparator) {
  const auto t = ExpressionTemplates(';');
  ASSERT_EQ(t.size(), 28u);
  EXPECT_EQ(t.front().text, "()");
  EXPECT_EQ(t.front().help, "() = Скобки");
  EXPECT_EQ(t[5].text, "if(;;)");
  EXPECT_EQ(t[5].help, "if(x1;x2;x3) = условие (если х1-верно; то х2; иначе х3)");
  EXPECT_EQ(t[6].text, "max(;)");
  EXPECT_EQ(t[21].text, "pi");
  EXPECT_EQ(t[21].help, "pi = 3.1415926535897932385");
  EXPECT_EQ(t.back().text, "tanh()");
  // With "," as the separator nothing is replaced.
  EXPECT_EQ(ExpressionTemplates(',')[20].text, "logn(,)");
}

// Only the separator key follows the argument: under ',' both its caption and its inserted text
// are ",", under '.' the inserted text is ".".
TEST(ExprEditing, KeypadInsertsTheDecimalSeparatorOfTheLocale) {
  const auto keys = ExpressionKeypad(',');
  ASSERT_EQ(keys.size(), 25u);  // 10 digits, the separator, 14 operators
  EXPECT_EQ(keys[0].caption, "0");
  EXPECT_EQ(keys[0].hint, "");
  EXPECT_EQ(keys[10].caption, ",");
  EXPECT_EQ(keys[10].hint, "Десятичная точка");
  EXPECT_EQ(ExpressionKeypad('.')[10].insert, ".");
  EXPECT_EQ(keys[10].insert, ",");
  EXPECT_EQ(keys[16].caption, ">=");
  EXPECT_EQ(keys[16].hint, "Больше или равно");
  EXPECT_EQ(keys.back().caption, "NOT");
  EXPECT_EQ(keys.back().hint, "Логическое НЕ");
  // Digit keys carry an empty hint, but every key, digits included, must insert some text.
  for (const KeypadKey& k : keys) EXPECT_EQ(k.insert.empty(), false) << k.caption;
}

// The last three numbers of each state are offsets in bytes; the first two act as the start and
// length of the selection, and after an insertion both the first and the last hold the caret.
TEST(ExprEditing, InsertionAndWrapping) {
  struct Case {
    const char* name;
    ExprEditState before;
    const char* piece;
    ExprEditState after;
  };
  // Worked case: "a+word*2" with "word" selected at 2, length 4, wrapped in max(;) gives
  // "a+max(word;)*2", and the caret lands at 11, which is 6 bytes of "a+max(", 4 of "word" and 1
  // for ';'. In the Cyrillic case "ё" takes 2 bytes, so "abs(" plus it puts the caret at 6.
  const Case cases[] = {
      {"wrap a selected word in max(;): caret after the separator",
       {"a+word*2", 2, 4, 0}, "max(;)", {"a+max(word;)*2", 11, 0, 11}},
      {"wrap with one argument: caret before the bracket",
       {"x", 0, 1, 0}, "sin()", {"sin(x)", 5, 0, 5}},
      {"template at a caret: inside the brackets",
       {"1+", 2, 0, 0}, "sqrt()", {"1+sqrt()", 7, 0, 7}},
      {"if at a caret: before the closing bracket",
       {"", 0, 0, 0}, "if(;;)", {"if(;;)", 5, 0, 5}},
      {"a plain piece replaces the selection",
       {"abc", 1, 1, 0}, ">=", {"a>=c", 3, 0, 3}},
      {"a name at the caret",
       {"1+", 2, 0, 0}, "RPM", {"1+RPM", 5, 0, 5}},
      {"an empty piece is one blank",
       {"ab", 1, 0, 0}, "", {"a b", 2, 0, 2}},
      {"a word without brackets wraps nothing",
       {"x", 0, 1, 0}, "pi", {"pi", 2, 0, 2}},
      {"offsets beyond the text are clamped",
       {"ab", 9, 4, 0}, "+", {"ab+", 3, 0, 3}},
      {"Cyrillic text counts in bytes",
       {"ё+", 0, 2, 0}, "abs()", {"abs(ё)+", 6, 0, 6}},
  };
  // SCOPED_TRACE names the case in any failure, as one test holds all ten.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(InsertIntoExpression(c.before, c.piece), c.after);
  }
}

// Trimming removes outer blanks, and every '.' or ',' becomes the given separator, so "1.5+2,5"
// reads "1,5+2,5" under ',' and "1.5+2.5" under '.'. A text of blanks only yields "".
TEST(ExprEditing, NormalisationTrimsAndUnifiesTheDecimalSeparator) {
  EXPECT_EQ(NormaliseExpression("  1.5+2,5 ", ','), "1,5+2,5");
  EXPECT_EQ(NormaliseExpression("1.5+2,5", '.'), "1.5+2.5");
  EXPECT_EQ(NormaliseExpression(" max(a;b) ", '.'), "max(a;b)");
  EXPECT_EQ(NormaliseExpression("   ", '.'), "");
}

}  // namespace
}  // namespace qdm
