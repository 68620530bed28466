/*
 * Turns expression text into a list of word pointers, then checks and rewrites that list before
 * the tree is built. Tokenise scans the text once from left to right. Numbers (decimal, or
 * hexadecimal after '$') and quoted strings become new constants appended to the caller's owned
 * vector, while names and operator symbols are looked up in the word list, and unknown ones are
 * added as generated variables. CheckAndRewrite then counts brackets, makes one pass that
 * collapses sign and "not" runs, rejects misplaced operands and brackets and marks integer powers,
 * and finally joins string comparisons from the right. TSpecialWords gives the word identities
 * these checks compare against, taken from the same list.
 */
#include "expr/expr_tokenizer.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace qdm {

namespace {

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsLetter(char c) {
  // Only lower-case letters count because the text arrives lower-cased; any other byte falls
  // through to the one-character symbol branch of Tokenise.
  return (c >= 'a' && c <= 'z') || c == '_';
}
bool IsNameChar(char c) {
  return IsLetter(c) || IsDigit(c);
}
// Returns -1 for anything that is not a hexadecimal digit, and callers test for a value of at
// least 0; upper-case digits are not accepted, the text being lower case already.
int HexValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// A missing built-in is a program error rather than a fault in the expression, so it throws
// logic_error instead of EParserException.
TExprWord* MustFind(const TWordList& list, const char* name) {
  TExprWord* w = list.Find(name);
  if (w == nullptr) throw std::logic_error(std::string("built-in word missing: ") + name);
  return w;
}

// A value out of the double range: far too large becomes infinity, far too
// small zero. `digits` is the mantissa as written (separator as '.').
double OutOfRange(std::string_view digits, long exponent) {
  // `order` is the decimal exponent of the first significant digit. For example, "123.4" with
  // exponent 400 gives order 2 and a sum of 402, so the result is infinity; "0.0005" with exponent
  // -400 gives order -4 and a sum of -404, so the result is 0.
  long order = 0;
  const size_t dot = digits.find('.');
  const std::string_view whole = digits.substr(0, dot);
  const size_t firstNonZero = whole.find_first_not_of('0');
  if (firstNonZero != std::string_view::npos) {
    order = static_cast<long>(whole.size() - firstNonZero) - 1;
  } else if (dot != std::string_view::npos) {
    const std::string_view frac = digits.substr(dot + 1);
    const size_t nz = frac.find_first_not_of('0');
    // The first nonzero fraction digit at index nz stands at 10^-(nz+1), so ",05" gives order -2.
    order = nz == std::string_view::npos ? 0 : -static_cast<long>(nz) - 1;
  }
  return order + exponent < 0 ? 0.0 : std::numeric_limits<double>::infinity();
}

// Converts a scanned decimal number without the process locale.
double DecimalValue(std::string_view token, char sep) {
  // The separator is swapped for '.' in a copy because from_chars always reads '.', whatever the
  // locale.
  std::string s(token);
  for (char& c : s)
    if (c == sep) c = '.';
  // A token that starts with the separator, such as ",5" when the separator is ',', gets a leading
  // zero so that it reads "0.5".
  if (!s.empty() && s.front() == '.') s.insert(s.begin(), '0');
  double v = 0;
  const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // On overflow or underflow from_chars leaves `v` unchanged, so the result is worked out from the
  // digits and the exponent instead.
  if (r.ec == std::errc::result_out_of_range) {
    const size_t e = s.find('e');
    long exponent = 0;
    if (e != std::string::npos) {
      const char* p = s.data() + e + 1;
      // The integer from_chars does not take a leading '+', so "1e+400" would fail to parse
      // without this skip.
      if (*p == '+') ++p;
      if (std::from_chars(p, s.data() + s.size(), exponent).ec != std::errc()) exponent = 100000;
    }
    // Without an 'e', substr(0, npos) keeps the whole mantissa with exponent 0, so a run of 400
    // digits gives infinity.
    return OutOfRange(std::string_view(s).substr(0, e), exponent);
  }
  return v;
}

// The name given to a hexadecimal constant: the shortest round-trip text of its value, with the
// local separator. For example, "$1f" is named "31", and "$a,8" with ',' is named "10,5".
std::string DecimalText(double v, char sep) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

// Each number in the text gets its own constant, even when the same text occurs again. The
// unique_ptr keeps the returned pointer valid when `constants` grows.
TExprWord* NumberWord(std::string name, double value, bool hasSeparator, TOwnedWords& constants) {
  auto c = std::make_unique<TDoubleConstant>(std::move(name), value);
  c->fromNumberText = true;
  c->textHasSeparator = hasSeparator;
  constants.push_back(std::move(c));
  return constants.back().get();
}

// An unknown name is added to the list, so later uses of the same name find the same generated
// variable and share its cell.
TExprWord* NameWord(const std::string& name, TWordList& list) {
  if (TExprWord* w = list.Find(name)) return w;
  return list.Add(std::make_unique<TGeneratedVariable>(name));
}

bool IsGenerated(const TExprWord* w) {
  return dynamic_cast<const TGeneratedVariable*>(w) != nullptr;
}

// "^" before such a constant is the integer power: a plain whole number in
// the range of the integer exponent.
bool IsIntegerExponent(const TExprWord* w) {
  // A null `w` (no next word) casts to null and gives false. For example, "x^3" and "x^1e3"
  // qualify, but "x^3,0" (with a separator), a named constant, or 1e10 (too large for an int) do
  // not.
  auto* c = dynamic_cast<const TDoubleConstant*>(w);
  if (c == nullptr || !c->fromNumberText || c->textHasSeparator) return false;
  const double v = c->Value();
  return std::trunc(v) == v && std::fabs(v) <= 2147483647.0;
}

}  // namespace

// Throws logic_error if any of these eleven names is absent, so the list must already hold the
// built-in words.
TSpecialWords::TSpecialWords(const TWordList& list)
    : leftBracket(MustFind(list, "(")),
      rightBracket(MustFind(list, ")")),
      separator(MustFind(list, ";")),
      plus(MustFind(list, "+")),
      minus(MustFind(list, "-")),
      unaryPlus(MustFind(list, "+@")),
      negate(MustFind(list, "-@")),
      notWord(MustFind(list, "not")),
      power(MustFind(list, "^")),
      intPower(MustFind(list, "^@")),
      assign(MustFind(list, ":=")) {}

TWordVector Tokenise(std::string_view s, char sep, TWordList& list, TOwnedWords& constants) {
  TWordVector words;
  const size_t n = s.size();
  // Past the end this yields '\0', which is neither a digit nor a letter, so the lookaheads below
  // need no bounds checks.
  auto at = [&](size_t i) { return i < n ? s[i] : '\0'; };
  size_t i = 0;
  while (i < n) {
    const char c = s[i];
    // Spaces and control bytes only separate tokens; bytes of 0x80 and above are not skipped.
    if (static_cast<unsigned char>(c) <= 32) {
      ++i;
      continue;
    }
    const size_t start = i;
    if (c == '$') {
      // '$' followed by a hexadecimal digit is a number; otherwise '$' starts a name such as "$x",
      // or stands alone as "$".
      if (HexValue(at(i + 1)) >= 0) {
        double v = 0;
        // Digits accumulate in base 16, so "$1f" gives 1*16 + 15 = 31.
        for (++i; HexValue(at(i)) >= 0; ++i) v = v * 16 + HexValue(s[i]);
        bool fraction = false;
        if (at(i) == sep && HexValue(at(i + 1)) >= 0) {
          // The digits after the separator are hexadecimal too.
          fraction = true;
          double scale = 1.0 / 16;
          // Each fraction digit has a weight one sixteenth of the one before, so "$0,8" gives 8/16
          // = 0.5.
          for (++i; HexValue(at(i)) >= 0; ++i, scale /= 16) v += HexValue(s[i]) * scale;
        }
        // The fraction flag is stored as textHasSeparator, so "^" before a hexadecimal fraction
        // stays the general power.
        words.push_back(NumberWord(DecimalText(v, sep), v, fraction, constants));
      } else {
        for (++i; IsNameChar(at(i)); ++i) {
        }
        words.push_back(NameWord(std::string(s.substr(start, i - start)), list));
      }
      continue;
    }
    // The separator starts a number only when a digit follows it; otherwise it is read as a
    // symbol.
    const bool leadingSeparator = c == sep && IsDigit(at(i + 1));
    if (IsDigit(c) || leadingSeparator) {
      while (IsDigit(at(i))) ++i;
      bool hasSeparator = false;
      if (at(i) == sep) {
        hasSeparator = true;
        for (++i; IsDigit(at(i)); ++i) {
        }
      }
      // The exponent is taken only when a digit follows 'e' or its sign; in "2e" the 'e' is left
      // to start the next token as a name.
      if (at(i) == 'e') {
        size_t j = i + 1;
        if (at(j) == '+' || at(j) == '-') ++j;
        if (IsDigit(at(j))) {
          while (IsDigit(at(j))) ++j;
          i = j;
        }
      }
      const std::string_view token = s.substr(start, i - start);
      words.push_back(
          NumberWord(std::string(token), DecimalValue(token, sep), hasSeparator, constants));
      continue;
    }
    if (IsLetter(c)) {
      while (IsNameChar(at(i))) ++i;
      words.push_back(NameWord(std::string(s.substr(start, i - start)), list));
      continue;
    }
    if (c == '\'') {
      // There is no escape for a quote inside a string. An unclosed quote runs to the end of the
      // text, so "'abc" has the value "abc".
      const size_t close = s.find('\'', i + 1);
      const size_t end = close == std::string_view::npos ? n : close + 1;
      const size_t valueEnd = close == std::string_view::npos ? n : close;
      constants.push_back(
          std::make_unique<TStringConstant>(std::string(s.substr(start, end - start)),
                                            std::string(s.substr(i + 1, valueEnd - i - 1))));
      words.push_back(constants.back().get());
      i = end;
      continue;
    }
    const char d = at(i + 1);
    // The two-character symbols read as one word: "<<", "<=", "<>", "=<", "==", "=>", "><", ">=",
    // ">>", "!=", ":=", "&&" and "||".
    const bool pair = (c == '<' && (d == '<' || d == '=' || d == '>')) ||
                      ((c == '=' || c == '>') && (d == '<' || d == '=' || d == '>')) ||
                      ((c == '!' || c == ':') && d == '=') || (c == '&' && d == '&') ||
                      (c == '|' && d == '|');
    if (pair) {
      i += 2;
    } else {
      // One character; a multi-byte UTF-8 character stays whole.
      ++i;
      // A UTF-8 lead byte (0xC0 or above) takes its continuation bytes (10xxxxxx) with it.
      if (static_cast<unsigned char>(c) >= 0xC0)
        while (i < n && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
    }
    // Symbols go through NameWord as well, so an unknown symbol becomes a generated variable and
    // is then caught by the undefined-name checks.
    words.push_back(NameWord(std::string(s.substr(start, i - start)), list));
  }
  return words;
}

void CheckAndRewrite(TWordVector& w, const TSpecialWords& sp, bool strict, TOwnedWords& constants) {
  int open = 0, close = 0;
  for (const TExprWord* x : w) {
    if (x == sp.leftBracket) ++open;
    if (x == sp.rightBracket) ++close;
  }
  // Only the counts are compared here, so an order such as ")(" passes and is rejected by a later
  // check.
  if (open != close) throw EParserException("Unequal brackets");

  size_t i = 0;
  while (i < w.size()) {
    const TExprWord* prev = i > 0 ? w[i - 1] : nullptr;
    const bool opensOperand = prev == nullptr || prev == sp.leftBracket || prev == sp.separator;

    // A sign is a prefix when it opens the text, follows "(" or ";", or follows a two-argument
    // operator. For example, in "a--b" the second '-' follows binary minus and becomes "-@".
    if ((w[i] == sp.plus || w[i] == sp.minus) &&
        (opensOperand || (prev->IsOperator() && prev->ArgCount() == 2))) {
      size_t j = i;
      int minuses = 0;
      for (; j < w.size() && (w[j] == sp.plus || w[j] == sp.minus); ++j)
        if (w[j] == sp.minus) ++minuses;
      // The run collapses into one word by parity: "(--x" has two minuses and becomes "+@", while
      // "(-+-(-x" has an odd count at each run and becomes "-@".
      w[i] = minuses % 2 != 0 ? sp.negate : sp.unaryPlus;
      w.erase(w.begin() + static_cast<ptrdiff_t>(i) + 1, w.begin() + static_cast<ptrdiff_t>(j));
    }

    // A run of "not" in prefix position: pairs cancel. After ";" too, which
    // opens an operand just as "(" does.
    if (w[i] == sp.notWord && (opensOperand || prev->IsOperator())) {
      // Unlike signs, this prefix test accepts any operator before "not".
      size_t j = i;
      while (j < w.size() && w[j] == sp.notWord) ++j;
      // For example, "not not not x" keeps one "not", while "not not x" loses both; after an even
      // run, `continue` re-checks the word that now sits at i, or ends the loop if nothing
      // follows.
      const bool even = (j - i) % 2 == 0;
      w.erase(w.begin() + static_cast<ptrdiff_t>(i) + (even ? 0 : 1),
              w.begin() + static_cast<ptrdiff_t>(j));
      if (even) continue;  // the word now at i gets every check afresh
    }

    TExprWord* const x = w[i];
    const TExprWord* next = i + 1 < w.size() ? w[i + 1] : nullptr;
    // Value words include generated variables and string constants, so "a b", "2 3" and "'x' 'y'"
    // are all rejected.
    if (x->IsValueWord() && next != nullptr && next->IsValueWord())
      throw EParserException(x->Name() + " две константы/переменные подряд");
    // Without strict mode an undefined name may stand as a variable (NaN until assigned), but not
    // directly before "(".
    if (IsGenerated(x)) {
      if (strict) throw EParserException(x->Name() + " Неизвестная переменная/функция");
      if (next == sp.leftBracket) throw EParserException(x->Name() + " Неизвестная функция");
    }
    if (x == sp.leftBracket && (next == nullptr || next == sp.rightBracket))
      throw EParserException("Пустые скобки ()");
    if (x == sp.rightBracket && next == sp.leftBracket)
      throw EParserException("Отсутствует операнд между )(");
    if (x == sp.rightBracket && next != nullptr && next->IsValueWord())
      throw EParserException("Отсутствует операнд между ) и константой/переменной");
    if (x->IsValueWord() && next == sp.leftBracket)
      throw EParserException("Отсутствует операнд между константой/переменной и (");
    // For example, "x^2" becomes "x ^@ 2", while "x^2,5" keeps the general "^".
    if (x == sp.power && IsIntegerExponent(next)) w[i] = sp.intPower;
    ++i;
  }

  // String comparisons, walking from the right so that each string joins
  // the comparison on its right first.
  for (ptrdiff_t k = static_cast<ptrdiff_t>(w.size()) - 3; k >= 0; --k) {
    // The joined word has a logical result, so it never pairs again. For example, "'a'<'b'<'c'"
    // joins "'b'<'c'" first and leaves 'a' and "<" in front of it.
    if (w[k]->ResultType() != kStringResult || w[k + 2]->ResultType() != kStringResult) continue;
    // The middle word is taken as the operator; any operator other than a comparison throws from
    // the TLogicalStringOper constructor.
    constants.push_back(std::make_unique<TLogicalStringOper>(*w[k + 1], w[k], w[k + 2]));
    w[k] = constants.back().get();
    // Only words to the right of k shift, so the next, smaller k still points at the same word.
    w.erase(w.begin() + k + 1, w.begin() + k + 3);
  }
}

}  // namespace qdm
