// From expression text to a checked list of words: the tokeniser, then the
// syntax checks and rewrites (unary sign runs, "not" runs, the integer power,
// string comparisons) in their fixed order, each fault with its message.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expr_words.h"

namespace qdm {

// The words the checks and the tree builder recognise by identity.
struct TSpecialWords {
  explicit TSpecialWords(const TWordList& list);
  TExprWord* leftBracket;
  TExprWord* rightBracket;
  TExprWord* separator;
  TExprWord* plus;
  TExprWord* minus;
  TExprWord* unaryPlus;
  TExprWord* negate;
  TExprWord* notWord;
  TExprWord* power;
  TExprWord* intPower;
  TExprWord* assign;
};

using TWordVector = std::vector<TExprWord*>;
using TOwnedWords = std::vector<std::unique_ptr<TExprWord>>;

// Splits `text` (already in lower case and trimmed) into words. Numbers and
// quoted strings become new constants in `constants`; names are looked up in
// `list`, and a name the list does not know is added to it as an undefined
// name (TGeneratedVariable).
TWordVector Tokenise(std::string_view text, char decimalSeparator, TWordList& list,
                     TOwnedWords& constants);

// Runs the bracket count, the per-word checks and rewrites, and the joining
// of string comparisons, in that order; throws EParserException with the
// first fault. `strict` (syntax check only) rejects every undefined name.
void CheckAndRewrite(TWordVector& words, const TSpecialWords& special, bool strict,
                     TOwnedWords& constants);

}  // namespace qdm
