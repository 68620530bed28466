/*
 * Keeps a word list of names and a store of compiled expressions, each found again by its exact
 * text so a repeated text is compiled only once. AddExpression normalises the text, tokenises and
 * checks it through TImpl, compiles it into a chain of evaluation records and selects it. Select
 * caches the first and last record for the inline Value loop. Variable cells sit directly in
 * record arguments, so rebinding a variable after compilation walks every stored chain and swaps
 * the old cell address for the new one.
 */
#include "expr/expression_parser.h"

#include <unordered_map>
#include <vector>

#include "expr/expr_compiler.h"
#include "expr/expr_routines.h"
#include "expr/expr_tokenizer.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm {

struct TExpressionParser::TImpl {
  struct TCompiled {
    std::string text;
    TChain chain;
    TOwnedWords constants;  // what the records point into, besides variables
  };

  explicit TImpl(char sep) : decimalSeparator(sep) {
    // Built-in words get the shared random source, so Seed affects their later calls.
    for (auto& w : MakeBuiltinWords(&random)) words.Add(std::move(w));
    // Created only once the built-ins are in `words`, which it is given.
    special = std::make_unique<TSpecialWords>(words);
  }

  // Lower case first (the case folding knows Cyrillic), then trimmed.
  static std::string Normalise(const std::string& text) { return Trim(LowerCase(text)); }

  // Tokenising may add literal constants to `constants`; `strict` is false when compiling and true
  // for CheckSyntax.
  TWordVector CheckedWords(const std::string& source, bool strict, TOwnedWords& constants) {
    TWordVector w = Tokenise(source, decimalSeparator, words, constants);
    CheckAndRewrite(w, *special, strict, constants);
    return w;
  }

  char decimalSeparator;
  TRandomSource random;
  TWordList words;
  std::unique_ptr<TSpecialWords> special;
  std::vector<TCompiled> expressions;
  std::unordered_map<std::string, int> indexOfText;
};

TExpressionParser::TExpressionParser(char decimalSeparator)
    : impl_(std::make_unique<TImpl>(decimalSeparator)) {}

TExpressionParser::~TExpressionParser() = default;

char TExpressionParser::DecimalSeparator() const {
  return impl_->decimalSeparator;
}

bool TExpressionParser::DefineVariable(const std::string& name, double* cell) {
  if (cell == nullptr) return false;
  // Names are case-folded so they match the lower-case normalised expression text.
  const std::string lower = LowerCase(name);
  TExprWord* existing = impl_->words.Find(lower);
  if (existing == nullptr) {
    impl_->words.Add(std::make_unique<TDoubleVariable>(lower, cell));
    return true;
  }
  // An undefined name used before the variable existed: bind it now, so that
  // expressions compiled in the meantime see the variable too.
  if (dynamic_cast<TGeneratedVariable*>(existing) != nullptr) {
    impl_->words.Replace(std::make_unique<TDoubleVariable>(lower, cell));
    // Records that read the undefined name's cell now read the caller's cell.
    RedirectCell(existing->AsPointer(), cell);
    return true;
  }
  // A name already bound to a variable, function or built-in keeps its binding.
  return false;
}

bool TExpressionParser::UndefineVariable(const std::string& name) {
  const std::string lower = LowerCase(name);
  TExprWord* existing = impl_->words.Find(lower);
  // A null from Find passes through dynamic_cast as null, so unknown names return false like
  // built-in or undefined ones.
  if (dynamic_cast<TDoubleVariable*>(existing) == nullptr) return false;
  TExprWord* undefined = impl_->words.Replace(std::make_unique<TGeneratedVariable>(lower));
  // Records that pointed at the caller's cell now point at the new undefined word's cell.
  RedirectCell(existing->AsPointer(), undefined->AsPointer());
  return true;
}

void TExpressionParser::DefineFunction(const std::string& name, int argCount, TEvalRoutine routine,
                                       void* userData) {
  const std::string lower = LowerCase(name);
  // A null routine becomes NoValueRoutine, so every record has a routine to call.
  auto f = std::make_unique<TFunction>(lower, routine != nullptr ? routine : &NoValueRoutine,
                                       argCount, 0, false, userData);
  // A name already bound, other than an undefined name, is left as it is and the new function is
  // dropped.
  TExprWord* existing = impl_->words.Find(lower);
  if (existing == nullptr)
    impl_->words.Add(std::move(f));
  else if (dynamic_cast<TGeneratedVariable*>(existing) != nullptr)
    impl_->words.Replace(std::move(f));
}

int TExpressionParser::AddExpression(const std::string& text) {
  // The cache key is the raw text, so "A+1" and "a+1" are compiled into two separate entries.
  auto known = impl_->indexOfText.find(text);
  if (known != impl_->indexOfText.end()) {
    Select(known->second);
    return known->second;
  }
  // Deselecting first means a throw from compilation leaves nothing selected, and Value then gives
  // NaN.
  Select(-1);  // also what a failed compilation leaves behind
  const std::string source = TImpl::Normalise(text);
  // Whitespace-only text returns -1 and adds no entry.
  if (source.empty()) return -1;

  TOwnedWords constants;
  const TWordVector words = impl_->CheckedWords(source, false, constants);
  TChain chain = CompileWords(words, *impl_->special, text, constants);
  impl_->expressions.push_back(TImpl::TCompiled{text, std::move(chain), std::move(constants)});
  const int index = static_cast<int>(impl_->expressions.size()) - 1;
  impl_->indexOfText.emplace(text, index);
  Select(index);
  return index;
}

void TExpressionParser::Select(int index) {
  // Any out-of-range index, -1 included, clears the selection.
  if (index >= 0 && index < ExpressionCount()) {
    const TChain& chain = impl_->expressions[static_cast<size_t>(index)].chain;
    currentIndex_ = index;
    first_ = chain.records.get();
    // Value runs the records from first_ until it reaches last_, whose Result is the value.
    last_ = first_ + (chain.count - 1);
  } else {
    currentIndex_ = -1;
    first_ = last_ = nullptr;
  }
}

void TExpressionParser::SetCurrentIndex(int index) {
  Select(index);
}

int TExpressionParser::CurrentIndex() const {
  return currentIndex_;
}

double TExpressionParser::Evaluate(const std::string& text) {
  // A text seen before is only selected; an empty text leaves nothing selected, so the result is
  // NaN.
  AddExpression(text);
  return Value();
}

std::string TExpressionParser::ExpressionText(int index) const {
  if (index < 0 || index >= ExpressionCount()) return {};
  return impl_->expressions[static_cast<size_t>(index)].text;
}

int TExpressionParser::ExpressionCount() const {
  return static_cast<int>(impl_->expressions.size());
}

void TExpressionParser::CheckSyntax(const std::string& text) {
  const std::string source = TImpl::Normalise(text);
  if (source.empty()) return;
  TOwnedWords constants;
  const TWordVector words = impl_->CheckedWords(source, true, constants);
  // The tree and its argument counts too: a text the compiler would refuse
  // ("1+") must not pass the check.
  CheckTree(words, *impl_->special, text);
}

void TExpressionParser::ClearExpressions() {
  // Deselected before clearing so first_ and last_ never point into freed records.
  Select(-1);
  impl_->indexOfText.clear();
  impl_->expressions.clear();
}

void TExpressionParser::Seed(uint64_t seed) {
  impl_->random.Seed(seed);
}

// Visits every argument of every record in all stored chains, so the cost grows with the total
// compiled size.
void TExpressionParser::RedirectCell(const double* from, const double* to) {
  for (auto& e : impl_->expressions)
    for (size_t i = 0; i < e.chain.count; ++i)
      for (const double*& arg : e.chain.records[i].Args)
        if (arg == from) arg = to;
}

}  // namespace qdm
