// The built-in words of the evaluator: their routines, the table the parser
// is filled with at creation, and the random source behind "random" and
// "randg".
//
// Routines are plain functions over one record, so a compiled chain is a
// sequence of direct calls with pointer arguments. For the commonest shapes
// of conversion formulas and conditions, arithmetic steps feeding one
// another (value*0.1-40, (value-32)*5/9, a*a+b*b), a unary minus feeding a
// step, and "if" on a comparison, the compiler merges the records into one
// whose routine does all the steps. The arithmetic and its order stay
// exactly those of the separate steps (no contraction, no reassociation), so
// results are bit for bit the same; only the calls and stored intermediates
// go away.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "expr/expr_words.h"

namespace qdm {

// Uniform and normal random numbers from a small seedable generator
// (xoshiro256**, seeded through splitmix64).
class TRandomSource {
 public:
  TRandomSource();  // seeded from the system's entropy source
  void Seed(uint64_t seed);
  double Uniform();  // [0, 1)
  double Normal(double mean, double deviation);

 private:
  uint64_t s_[4];
};

// "random" and "randg": varying functions that find their generator through
// the record's word (built-in words leave UserData null).
class TRandomFunction : public TVaryingFunction {
 public:
  TRandomFunction(std::string name, TEvalRoutine routine, int argCount, TRandomSource* source)
      : TVaryingFunction(std::move(name), routine, argCount), source_(source) {}
  TRandomSource* Source() const { return source_; }

 private:
  TRandomSource* source_;
};

// The word table in its order of creation (brackets, separator, constants,
// operators, functions).
std::vector<std::unique_ptr<TExprWord>> MakeBuiltinWords(TRandomSource* random);

// Routines the compiler needs to recognise or to place itself.
void NegateRoutine(TEvalRecord& rec);    // "-@"
void IntPowerRoutine(TEvalRecord& rec);  // "^@"
void PowerRoutine(TEvalRecord& rec);     // "^"
void AssignRoutine(TEvalRecord& rec);    // ":="
void NoValueRoutine(TEvalRecord& rec);   // brackets and separator: never run
// The string comparison for operator `op`; null for an operator that does
// not compare strings.
TEvalRoutine StringCompareRoutine(std::string_view op);

// The routine computing outer(inner(Args[0], Args[1]), Args[2]) when
// `innerIsLeft`, else outer(Args[2], inner(Args[0], Args[1])); null when
// the pair has no fused form. For the one-operand inner step "-@" the
// outer step's other operand is Args[1].
TEvalRoutine FusedRoutine(TEvalRoutine inner, TEvalRoutine outer, bool innerIsLeft);
// Three arithmetic steps (+, -, *, /) in one routine: inner(Args[0], Args[1]),
// then middle with Args[2] (the inner result on the left when
// `innerIsLeft`), then outer with Args[3] (the middle result on the left when
// `middleIsLeft`); null unless all three are arithmetic.
TEvalRoutine ThreeStepRoutine(TEvalRoutine inner, TEvalRoutine middle, TEvalRoutine outer,
                              bool innerIsLeft, bool middleIsLeft);
// outer(left(Args[0], Args[1]), right(Args[2], Args[3])) for arithmetic
// `left` and `right`; null otherwise.
TEvalRoutine BothSidesRoutine(TEvalRoutine left, TEvalRoutine right, TEvalRoutine outer);
// The routine of "if" whose condition is the comparison `compare`, reading
// the comparison's operands from Args[0], Args[1] and the two branches from
// Args[2], Args[3]; null when `compare` is not a comparison.
TEvalRoutine IfCompareRoutine(TEvalRoutine compare);
// "^@" with a constant exponent: plain products for the common small powers.
TEvalRoutine IntPowerRoutineFor(double exponent);
void IfRoutine(TEvalRecord& rec);

}  // namespace qdm
