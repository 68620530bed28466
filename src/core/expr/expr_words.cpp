/*
 * Supplies the out-of-line parts of the word classes: bracket and separator constructors whose
 * routine is never run, the argument-count rule of functions, the name map of the word list, and
 * the construction of string comparisons, which refuses any operator without a string routine.
 */
#include "expr/expr_words.h"

#include "expr/expr_routines.h"

namespace qdm {

TLeftBracket::TLeftBracket() : TExprWord("(", &NoValueRoutine) {}
TRightBracket::TRightBracket() : TExprWord(")", &NoValueRoutine) {}
TComma::TComma(std::string name) : TExprWord(std::move(name), &NoValueRoutine) {}

TFunction::TFunction(std::string name, TEvalRoutine routine, int argCount, int precedence,
                     bool isOperator, void* userData)
    : TExprWord(std::move(name), routine),
      argCount_(argCount),
      precedence_(precedence),
      isOperator_(isOperator),
      userData_(userData) {
  // A record has room for four argument pointers.
  if (argCount > 4) throw EParserException("Too many arguments");
  // A negative argument count is stored as 0.
  if (argCount < 0) argCount_ = 0;
}

namespace {
// Turning a null routine into a parse error means that no TLogicalStringOper ever holds a null
// routine.
TEvalRoutine CheckedStringRoutine(const TExprWord& op) {
  TEvalRoutine r = StringCompareRoutine(op.Name());
  if (r == nullptr) throw EParserException(op.Name() + " is not a valid string operand");
  return r;
}
}  // namespace

TExprWord* TWordList::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

TExprWord* TWordList::Add(std::unique_ptr<TExprWord> word) {
  // The first word under a name wins; the word passed in is destroyed when this function returns.
  if (TExprWord* existing = Find(word->Name())) return existing;
  return Replace(std::move(word));
}

TExprWord* TWordList::Replace(std::unique_ptr<TExprWord> word) {
  TExprWord* w = word.get();
  // The displaced word stays in `owned_`, and only the map entry moves, so pointers to it stay
  // valid.
  owned_.push_back(std::move(word));
  byName_[w->Name()] = w;
  return w;
}

TLogicalStringOper::TLogicalStringOper(const TExprWord& op, TExprWord* left, TExprWord* right)
    : TExprWord(op.Name(), CheckedStringRoutine(op)), left_(left), right_(right) {}

}  // namespace qdm
