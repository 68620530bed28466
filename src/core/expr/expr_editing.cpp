/*
 * Supplies the expression editor's data and text edits without any dialog. The template and keypad
 * tables are built into fresh vectors on each call. The template table is stored with "," and
 * adapted to the caller's argument separator only when read, so one table serves every separator.
 * InsertIntoExpression maps one edit state to the next without changing its input, and
 * NormaliseExpression prepares text for the syntax check on its own.
 */
#include "expr/expr_editing.h"

#include <algorithm>

#include "util/text.h"

namespace qdm {
namespace {

struct TemplateRow {
  const char* text;
  const char* help;
};

// The order here is the order the editor lists. Each text's commas mark argument slots and become
// the separator in WithSeparator, so "max(,)" turns into "max(;)" with the default.
constexpr TemplateRow kTemplates[] = {
    {"()", "() = Скобки"},
    {"pred()", "pred(x) = предыдущее значение"},
    {"trunc()", "trunc(x) = отсечение дробной части"},
    {"round()", "round(x) = округление до целого"},
    {"abs()", "abs(x) = абсолютное значение"},
    {"if(,,)", "if(x1,x2,x3) = условие (если х1-верно, то х2, иначе х3)"},
    {"max(,)", "max(x1,x2) = максимальное значение"},
    {"min(,)", "min(x1,x2) = минимальное значение"},
    {"sqr()", "sqr(x) = квадрат числа"},
    {"sqrt()", "sqrt(x) = квадратный корень из числа"},
    {"arccos()", "arccos(x) = арккосинус (рад)"},
    {"arccosh()", "arccosh(x) = арккосинус гиперболический (рад)"},
    {"arcsin()", "arcsin(x) = арксинус (рад)"},
    {"arcsinh()", "arcsinh(x) = арксинус гиперболический (рад)"},
    {"cos()", "cos(x) = косинус (рад)"},
    {"cosh()", "cosh(x) = косинус гиперболичский (рад)"},
    {"degtorad()", "degtorad(x) = перевод градусов в радианы"},
    {"exp()", "exp(x) = экспонента"},
    {"ln()", "ln(x) = логарифм натуральный"},
    {"log10()", "log10(x) = логарифм десятичный"},
    {"logn(,)", "logn(x1,x2) = логарифм по основанию х1 от х2"},
    {"pi", "pi = 3.1415926535897932385"},
    {"radtodeg()", "radtodeg(x) = перевод радиан в градусы"},
    {"randg(,)", "randg(x1,x2) = случ.число норм.распред."},
    {"random", "random = случ.число между 0 и 1"},
    {"sin()", "sin(x) = синус (рад)"},
    {"sinh()", "sinh(x) = синус гиперболический (рад)"},
    {"tanh()", "tanh(x) = тангенс гиперболический (рад)"},
};

// Replaces single bytes. This is sound on UTF-8 help texts because every byte of a multi-byte
// character is 0x80 or above and never equals ','. With ',' as the separator the text comes back
// as it is.
std::string WithSeparator(const char* text, char argSeparator) {
  std::string s = text;
  if (argSeparator != ',') std::replace(s.begin(), s.end(), ',', argSeparator);
  return s;
}

}  // namespace

std::vector<ExprTemplate> ExpressionTemplates(char argSeparator) {
  std::vector<ExprTemplate> out;
  for (const TemplateRow& row : kTemplates)
    out.push_back({WithSeparator(row.text, argSeparator), WithSeparator(row.help, argSeparator)});
  return out;
}

std::vector<KeypadKey> ExpressionKeypad(char decimalSeparator) {
  std::vector<KeypadKey> keys;
  for (char d = '0'; d <= '9'; ++d) keys.push_back({std::string(1, d), std::string(1, d), ""});
  // The caption stays "," whatever the caller uses, but the key inserts the given decimal
  // separator.
  keys.push_back({",", std::string(1, decimalSeparator), "Десятичная точка"});
  const std::pair<const char*, const char*> operators[] = {
      {"+", "Сложение"},       {"-", "Вычитание"},
      {"/", "Деление"},        {"*", "Умножение"},
      {">", "Больше"},         {">=", "Больше или равно"},
      {"<", "Меньше"},         {"<=", "Меньше или равно"},
      {"=", "Равно"},          {"<>", "Не равно"},
      {"()", "Скобки"},        {"OR", "Логическое ИЛИ"},
      {"AND", "Логическое И"}, {"NOT", "Логическое НЕ"},
  };
  for (const auto& [caption, hint] : operators) keys.push_back({caption, caption, hint});
  return keys;
}

ExprEditState InsertIntoExpression(const ExprEditState& state, std::string_view piece) {
  const std::string t = piece.empty() ? std::string(" ") : std::string(piece);
  // Clamping start first keeps text.size() - start from wrapping below zero. For example, text
  // "abc" with selStart 5 and selLength 2 gives start 3 and length 0, a caret at the end.
  const size_t start = std::min(state.selStart, state.text.size());
  const size_t length = std::min(state.selLength, state.text.size() - start);
  const std::string before = state.text.substr(0, start);
  const std::string selected = state.text.substr(start, length);
  const std::string after = state.text.substr(start + length);
  const size_t bracket = t.find('(');

  ExprEditState out;
  // Wrapping example: text "a+b" with "b" selected (start 2, length 1) and piece "sqrt()" gives
  // head "sqrt(", tail ")", text "a+sqrt(b)", end 9 and caret 8, just before ")".
  if (bracket != std::string::npos && length > 0) {
    const std::string head = t.substr(0, bracket + 1);
    const std::string tail = t.substr(bracket + 1);
    out.text = before + head + selected + tail + after;
    const size_t end = before.size() + head.size() + selected.size() + tail.size();
    // Before the last character inserted (the tail, or the head when the
    // tail is empty).
    out.caret = end - 1;
  } else {
    out.text = before + t + after;
    out.caret = before.size() + t.size();
    // Inserting "max(;)" into an empty text gives caret 6 - 1 = 5, after ";" and before the
    // closing bracket.
    if (bracket != std::string::npos) --out.caret;
  }
  out.selStart = out.caret;
  out.selLength = 0;
  return out;
}

std::string NormaliseExpression(std::string_view text, char decimalSeparator) {
  std::string s = Trim(text);
  for (char& c : s)
    if (c == ',' || c == '.') c = decimalSeparator;
  return s;
}

}  // namespace qdm
