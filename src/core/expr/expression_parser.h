// The expression evaluator.
//
// How it works. Every name an expression can use is a word (expr_words.h): a
// built-in operator or function, a variable bound to a caller's cell, a
// constant, or an undefined name met while compiling. Compiling a text runs
// the tokeniser and the syntax rewrites (expr_tokenizer.h), builds a tree,
// folds whatever cannot vary into constants, and flattens the rest into one
// contiguous block of evaluation records in post-order (expr_compiler.h).
// Value words (constants, variables) never get a record of their own: their
// cell address is put straight into the argument pointers of the record that
// uses them. Evaluating is then a loop over the block calling each record's
// routine; the last record's result is the value.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>

namespace qdm {

class EParserException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TExprWord;

// One evaluation record of a compiled chain. A routine reads its arguments
// through Args and writes Result; UserData is the pointer given to
// DefineFunction (null for built-in words).
struct TEvalRecord {
  void (*Routine)(TEvalRecord& rec) = nullptr;
  TEvalRecord* Next = nullptr;
  // Always NaN. A function such as `pred` reads the double right before its
  // argument's cell; when the argument is a sub-expression that cell is this
  // record's Result, and the answer must then be "no value", not pointer bits.
  double NoPrevious = std::numeric_limits<double>::quiet_NaN();
  double Result = 0;
  TExprWord* Word = nullptr;
  const double* Args[4] = {nullptr, nullptr, nullptr, nullptr};
  void* UserData = nullptr;
};

using TEvalRoutine = void (*)(TEvalRecord& rec);

class TExpressionParser {
 public:
  // `decimalSeparator` is the user's locale separator used by number tokens.
  explicit TExpressionParser(char decimalSeparator = '.');
  ~TExpressionParser();
  TExpressionParser(const TExpressionParser&) = delete;
  TExpressionParser& operator=(const TExpressionParser&) = delete;

  char DecimalSeparator() const;

  // Binds `name` to a cell owned by the caller; a name already in the word list
  // keeps its first binding (returns false then). The one exception is a name
  // that is only known as an undefined name (met in an earlier expression or
  // syntax check): it is bound now, and compiled expressions that use it read
  // the caller's cell from then on.
  bool DefineVariable(const std::string& name, double* cell);
  // Unbinds a variable whose cell is about to go away (a deleted calculated
  // parameter): expressions that use it read NaN from then on, and a later
  // DefineVariable of the name binds it afresh. Returns false when `name` is
  // not a variable bound by DefineVariable.
  bool UndefineVariable(const std::string& name);
  // Adds a function of 0..4 arguments (precedence 0, not an operator).
  void DefineFunction(const std::string& name, int argCount, TEvalRoutine routine,
                      void* userData = nullptr);

  int AddExpression(const std::string& text);  // -1 for empty text; throws EParserException
  void SetCurrentIndex(int index);
  int CurrentIndex() const;
  double Value();  // NaN when none selected; never allocates
  double Evaluate(const std::string& text);
  std::string ExpressionText(int index) const;
  int ExpressionCount() const;
  void CheckSyntax(const std::string& text);  // throws EParserException
  void ClearExpressions();

  // Seeds the generator behind "random" and "randg".
  void Seed(uint64_t seed);

 private:
  struct TImpl;  // word list, compiled expressions, random source
  void Select(int index);
  void RedirectCell(const double* from, const double* to);

  std::unique_ptr<TImpl> impl_;
  int currentIndex_ = -1;
  TEvalRecord* first_ = nullptr;  // first and last record of the selection
  TEvalRecord* last_ = nullptr;
};

// The hot path: a plain loop over the selected block, inlined into callers.
inline double TExpressionParser::Value() {
  TEvalRecord* rec = first_;
  if (rec == nullptr) return std::numeric_limits<double>::quiet_NaN();
  TEvalRecord* const last = last_;
  for (;; ++rec) {
    rec->Routine(*rec);
    if (rec == last) return rec->Result;
  }
}

}  // namespace qdm
