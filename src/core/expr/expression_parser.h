// PUBLIC CONTRACT of the expression evaluator. The implementer of the evaluator
// owns this file and may add private members and further headers, but must keep
// these public names and signatures (other subsystems code against them).
#pragma once

#include <cstdint>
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
  // keeps its first binding (returns false then).
  bool DefineVariable(const std::string& name, double* cell);
  // Adds a function of 0..4 arguments (precedence 0, not an operator).
  void DefineFunction(const std::string& name, int argCount, TEvalRoutine routine,
                      void* userData = nullptr);

  int AddExpression(const std::string& text);  // -1 for empty text; throws EParserException
  void SetCurrentIndex(int index);
  int CurrentIndex() const;
  double Value();                        // NaN when none selected; never allocates
  double Evaluate(const std::string& text);
  std::string ExpressionText(int index) const;
  int ExpressionCount() const;
  void CheckSyntax(const std::string& text);  // throws EParserException
  void ClearExpressions();

  // Seeds the generator behind "random" and "randg".
  void Seed(uint64_t seed);
};

}  // namespace qdm
