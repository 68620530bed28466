// The words of the expression evaluator. Everything that can stand in an
// expression is a word: built-in operators and functions, the caller's
// variables, constants from the text, undefined names, brackets and the
// argument separator. A word carries its lower-case name and the routine that
// computes it in an evaluation record; the virtual operations tell the
// compiler how the word takes part in a tree (operator or not, arguments,
// result kind, whether its value can change between evaluations).
//
// A word whose routine is CopyRoutine is a value word: it owns or points at a
// cell, and compiled records read that cell directly instead of getting a
// record of their own.
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "expr/expression_parser.h"

namespace qdm {

// Result kinds reported by ResultType().
enum : int {
  kNumberResult = 0,
  kLogicalResult = 1,
  kStringResult = 2,
  kLeftBracketWord = 3,
  kRightBracketWord = 4,
  kSeparatorWord = 5,
};

// Result := value of argument 1: the routine of every value word.
void CopyRoutine(TEvalRecord& rec);

class TExprWord {
 public:
  TExprWord(std::string name, TEvalRoutine routine) : name_(std::move(name)), routine_(routine) {}
  virtual ~TExprWord() = default;
  TExprWord(const TExprWord&) = delete;
  TExprWord& operator=(const TExprWord&) = delete;

  const std::string& Name() const { return name_; }
  TEvalRoutine Routine() const { return routine_; }
  bool IsValueWord() const { return routine_ == &CopyRoutine; }

  virtual bool IsOperator() const { return false; }
  virtual std::string_view AsString() const { return {}; }
  virtual bool CanVary() const { return false; }
  virtual int ResultType() const { return kNumberResult; }
  virtual int ArgCount() const { return 0; }
  virtual double* AsPointer() { return nullptr; }

  // Operators and functions: anything that takes arguments in a tree.
  virtual bool IsFunction() const { return false; }
  virtual int Precedence() const { return 0; }
  virtual void* UserData() const { return nullptr; }
  // True for words whose evaluation may change state other than their own
  // result (":=", functions the program defines): the compiler keeps their
  // place in the order of evaluation.
  virtual bool HasSideEffects() const { return false; }

 private:
  std::string name_;
  TEvalRoutine routine_;
};

// A number. The cell is the second of two doubles: the first stays NaN so
// that `pred` of a constant reads "no value" and never outside the object.
class TDoubleConstant : public TExprWord {
 public:
  TDoubleConstant(std::string name, double value) : TExprWord(std::move(name), &CopyRoutine) {
    cell_[1] = value;
  }
  explicit TDoubleConstant(std::string name)
      : TDoubleConstant(std::move(name), std::numeric_limits<double>::quiet_NaN()) {}
  double* AsPointer() override { return &cell_[1]; }
  double Value() const { return cell_[1]; }

  // Set for constants written as a number in the text: "^" before such a
  // constant with an integral value becomes the integer power.
  bool fromNumberText = false;
  bool textHasSeparator = false;

 private:
  double cell_[2] = {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::quiet_NaN()};
};

class TBooleanConstant : public TDoubleConstant {
 public:
  using TDoubleConstant::TDoubleConstant;
  int ResultType() const override { return kLogicalResult; }
};

// An undefined name: a variable the parser owns, NaN until assigned with ":=".
class TGeneratedVariable : public TDoubleConstant {
 public:
  explicit TGeneratedVariable(std::string name) : TDoubleConstant(std::move(name)) {}
  bool CanVary() const override { return true; }
  int ResultType() const override { return kind_; }
  std::string_view AsString() const override { return text_; }

 private:
  std::string text_;
  int kind_ = kNumberResult;
};

// A variable bound to a cell owned by the caller.
class TDoubleVariable : public TExprWord {
 public:
  TDoubleVariable(std::string name, double* cell)
      : TExprWord(std::move(name), &CopyRoutine), cell_(cell) {}
  bool CanVary() const override { return true; }
  double* AsPointer() override { return cell_; }

 private:
  double* cell_;
};

// A quoted text. Its name is the token as written (with its quotes), its
// string value the text between them; as a number it is NaN.
class TStringConstant : public TExprWord {
 public:
  TStringConstant(std::string token, std::string value)
      : TExprWord(std::move(token), &CopyRoutine), value_(std::move(value)) {}
  int ResultType() const override { return kStringResult; }
  std::string_view AsString() const override { return value_; }
  double* AsPointer() override { return &cell_[1]; }

 private:
  std::string value_;
  double cell_[2] = {std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::quiet_NaN()};
};

// Brackets and the argument separator only shape the tree; they are never
// evaluated.
class TLeftBracket : public TExprWord {
 public:
  TLeftBracket();
  int ResultType() const override { return kLeftBracketWord; }
};

class TRightBracket : public TExprWord {
 public:
  TRightBracket();
  int ResultType() const override { return kRightBracketWord; }
};

class TComma : public TExprWord {
 public:
  explicit TComma(std::string name);
  int ResultType() const override { return kSeparatorWord; }
};

class TFunction : public TExprWord {
 public:
  // Throws EParserException("Too many arguments") for more than 4 arguments.
  TFunction(std::string name, TEvalRoutine routine, int argCount, int precedence = 0,
            bool isOperator = false, void* userData = nullptr);
  bool IsOperator() const override { return isOperator_; }
  int ArgCount() const override { return argCount_; }
  bool IsFunction() const override { return true; }
  int Precedence() const override { return precedence_; }
  void* UserData() const override { return userData_; }
  bool HasSideEffects() const override { return !pure_; }
  // Built-in words other than ":=" only compute their result.
  void MarkPure() { pure_ = true; }

 private:
  int argCount_;
  int precedence_;
  bool isOperator_;
  bool pure_ = false;
  void* userData_;
};

// Never folded into a constant ("random", "randg").
class TVaryingFunction : public TFunction {
 public:
  using TFunction::TFunction;
  bool CanVary() const override { return true; }
};

class TBooleanFunction : public TFunction {
 public:
  using TFunction::TFunction;
  int ResultType() const override { return kLogicalResult; }
};

// The word list of a parser: sorted by name, the first word of a name wins.
// Words are never freed while the list lives, replaced ones included, because
// compiled records and other words may still point at them.
class TWordList {
 public:
  TExprWord* Find(std::string_view name) const;
  // Adds `word` unless its name is taken; returns the word now under the name.
  TExprWord* Add(std::unique_ptr<TExprWord> word);
  // Puts `word` in place of whatever is under its name.
  TExprWord* Replace(std::unique_ptr<TExprWord> word);

 private:
  std::map<std::string, TExprWord*, std::less<>> byName_;
  std::vector<std::unique_ptr<TExprWord>> owned_;
};

// Two string words and the comparison between them, made one word by the
// compiler. Its routine compares the current string values of both sides.
class TLogicalStringOper : public TExprWord {
 public:
  // `op` is the operator word between the strings; throws EParserException
  // (the operator's name + " is not a valid string operand") for any
  // operator other than "=", ">", "<", ">=", "<=" and "in".
  TLogicalStringOper(const TExprWord& op, TExprWord* left, TExprWord* right);
  int ResultType() const override { return kLogicalResult; }
  bool CanVary() const override { return left_->CanVary() || right_->CanVary(); }

  std::string_view Left() const { return left_->AsString(); }
  std::string_view Right() const { return right_->AsString(); }

 private:
  TExprWord* left_;
  TExprWord* right_;
};

}  // namespace qdm
