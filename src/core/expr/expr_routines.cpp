/*
 * Provides the evaluation routines the compiled chain calls, and the built-in word table that
 * names them. Every routine takes one record, reads its operands through the Args pointers and
 * writes Result; the string comparisons and random functions read their word through rec.Word. Ten
 * binary kernels (four arithmetic, six comparisons) are small structs shared by the plain routines
 * and by tables of fused routines. FusedRoutine, ThreeStepRoutine, BothSidesRoutine and
 * IfCompareRoutine look those tables up from the plain routines' addresses. TRandomSource is the
 * generator behind "random" and "randg".
 */
#include "expr/expr_routines.h"

#include <array>
#include <cmath>
#include <numbers>
#include <random>
#include <type_traits>
#include <utility>

namespace qdm {

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Slack applies to ">=", "<=", "=" and "<>" only, while ">" and "<" compare exactly. So with a =
// 1e-31 and b = 0, both "a = b" and "a > b" give 1.
constexpr double kTolerance = 1e-30;

// Halves go to the even neighbour. Adding and taking away 2^52 leaves the
// nearest integer in the default rounding mode, without a library call;
// beyond 2^52 every double is an integer already.
inline double RoundHalfEvenInline(double x) {
  constexpr double k = 4503599627370496.0;
  if (!(std::fabs(x) < k)) return x;
  // Example: 2.5 + 2^52 lies halfway between two doubles and rounds to the even one, so the result
  // is 2; 3.5 gives 4. NaN fails the test above and comes back unchanged.
  return x >= 0 ? (x + k) - k : (x - k) + k;
}

// A value that cannot be rounded to a 64-bit integer (NaN, infinity, too
// large) makes the whole step "no value", as a failed conversion would.
inline bool RoundToInt64(double x, int64_t& out) {
  const double r = RoundHalfEvenInline(x);
  // NaN fails both comparisons. The upper bound is exclusive because 2^63 itself does not fit in
  // int64_t, and casting it would be undefined.
  if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) return false;
  out = static_cast<int64_t>(r);
  return true;
}

inline double Arg(const TEvalRecord& rec, int i) {
  return *rec.Args[i];
}

// --- binary kernels, shared by the plain and the fused routines ------------
struct OpAdd {
  static double F(double a, double b) { return a + b; }
};
struct OpSub {
  static double F(double a, double b) { return a - b; }
};
struct OpMul {
  static double F(double a, double b) { return a * b; }
};
struct OpDiv {
  // Division by zero gives 0, not an infinity or NaN.
  static double F(double a, double b) { return b == 0 ? 0.0 : a / b; }
};
struct OpGreater {
  static double F(double a, double b) { return a > b ? 1.0 : 0.0; }
};
struct OpGreaterEq {
  static double F(double a, double b) { return a + kTolerance >= b ? 1.0 : 0.0; }
};
struct OpLessEq {
  static double F(double a, double b) { return b + kTolerance >= a ? 1.0 : 0.0; }
};
struct OpLess {
  static double F(double a, double b) { return a < b ? 1.0 : 0.0; }
};
struct OpNotEqual {
  static double F(double a, double b) { return std::fabs(a - b) > kTolerance ? 1.0 : 0.0; }
};
struct OpEqual {
  static double F(double a, double b) { return std::fabs(a - b) < kTolerance ? 1.0 : 0.0; }
};

// The plain two-operand routine, and the address KernelIndex looks for; a word built with any
// other routine never fuses.
template <class Op>
void Binary(TEvalRecord& rec) {
  rec.Result = Op::F(Arg(rec, 0), Arg(rec, 1));
}

// Args 0 and 1 feed the merged step and Args 2 is the other operand, matching the compiler's
// layout of merged operands first. (a - b) * c runs as FusedLeft<OpSub, OpMul> with Args {a, b,
// c}, and c * (a - b) runs as FusedRight with the same Args.
template <class Inner, class Outer>
void FusedLeft(TEvalRecord& rec) {
  rec.Result = Outer::F(Inner::F(Arg(rec, 0), Arg(rec, 1)), Arg(rec, 2));
}

template <class Inner, class Outer>
void FusedRight(TEvalRecord& rec) {
  rec.Result = Outer::F(Arg(rec, 2), Inner::F(Arg(rec, 0), Arg(rec, 1)));
}

// Three arithmetic steps in a row: g = G(A0, A1), then C with A2 on the
// side given by CLeft (g on the left when true), then P with A3 likewise.
template <class G, class C, class P, bool CLeft, bool PLeft>
void FusedThree(TEvalRecord& rec) {
  const double g = G::F(Arg(rec, 0), Arg(rec, 1));
  const double c = CLeft ? C::F(g, Arg(rec, 2)) : C::F(Arg(rec, 2), g);
  rec.Result = PLeft ? P::F(c, Arg(rec, 3)) : P::F(Arg(rec, 3), c);
}

// A binary step whose operands are both arithmetic steps.
template <class L, class R, class P>
void FusedBoth(TEvalRecord& rec) {
  // (a + b) * (c - d) reads Args {a, b, c, d}.
  rec.Result = P::F(L::F(Arg(rec, 0), Arg(rec, 1)), R::F(Arg(rec, 2), Arg(rec, 3)));
}

// Unary minus feeding a binary step.
template <class Outer>
void NegLeft(TEvalRecord& rec) {
  // The negated operand sits in Args 0 in both forms, since the merged step's operands are laid
  // out first. For example, b - (-a) runs NegRight<OpSub> with Args {a, b}.
  rec.Result = Outer::F(-Arg(rec, 0), Arg(rec, 1));
}

template <class Outer>
void NegRight(TEvalRecord& rec) {
  rec.Result = Outer::F(Arg(rec, 1), -Arg(rec, 0));
}

// "if" whose condition is a comparison: the comparison gives exactly 0 or 1,
// so its low bits decide as the plain "if" would.
template <class Compare>
void IfCompare(TEvalRecord& rec) {
  // Args 0 and 1 are the comparison's operands, and Args 2 and 3 are the branches' values, both
  // already computed. A NaN operand makes every comparison give 0, which picks the else branch.
  rec.Result = Compare::F(Arg(rec, 0), Arg(rec, 1)) != 0 ? Arg(rec, 2) : Arg(rec, 3);
}

// --- the other routines -----------------------------------------------------
void RandomRoutine(TEvalRecord& rec) {
  // rec.Word must be a TRandomFunction, since the compiler's records carry the word they were made
  // from. Each call advances the shared source.
  rec.Result = static_cast<const TRandomFunction*>(rec.Word)->Source()->Uniform();
}

void RandGRoutine(TEvalRecord& rec) {
  rec.Result =
      static_cast<const TRandomFunction*>(rec.Word)->Source()->Normal(Arg(rec, 0), Arg(rec, 1));
}

void FactorialRoutine(TEvalRecord& rec) {
  int64_t n;
  if (!RoundToInt64(Arg(rec, 0), n)) {
    rec.Result = kNaN;
    return;
  }
  // Example: 3.5 rounds to 4 and gives 24, and 2.5 rounds to 2. Zero and negative whole values
  // leave the loop empty and give 1. Values of 171 and above give infinity, while 170! still fits.
  if (n > 170) {  // 171! is beyond the double range; no point looping to 2^63
    rec.Result = std::numeric_limits<double>::infinity();
    return;
  }
  // n * (n-1)!, evaluated from the innermost factor outwards.
  double r = 1;
  for (int64_t k = 2; k <= n; ++k) r = static_cast<double>(k) * r;
  rec.Result = r;
}

void PercentRoutine(TEvalRecord& rec) {
  rec.Result = Arg(rec, 0) * 0.01;
}
void UnaryPlusRoutine(TEvalRecord& rec) {
  rec.Result = Arg(rec, 0);
}

double IntPower(double base, double exponent) {
  int64_t n;
  if (!RoundToInt64(exponent, n)) return kNaN;
  // Taking the magnitude in unsigned arithmetic keeps n = INT64_MIN from overflowing.
  uint64_t e = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  double result = 1, b = base;
  // Square-and-multiply over the exponent's bits: 3^5 (binary 101) gives result 3, then b 9, then
  // b 81, then result 243. The squaring is skipped after the last bit. A negative exponent takes
  // the reciprocal, so 2^-2 is 1/4.
  while (e != 0) {
    if (e & 1) result *= b;
    e >>= 1;
    if (e != 0) b *= b;
  }
  return n < 0 ? 1.0 / result : result;
}

void IntDivRoutine(TEvalRecord& rec) {
  int64_t a, b;
  // Division by zero gives 0, as "/" does. INT64_MIN div -1 would overflow int64_t, so its value
  // 2^63 is written directly. Otherwise the quotient truncates toward zero: -7 div 2 is -3.
  if (!RoundToInt64(Arg(rec, 0), a) || !RoundToInt64(Arg(rec, 1), b)) {
    rec.Result = kNaN;
  } else if (b == 0) {
    rec.Result = 0;
  } else if (a == INT64_MIN && b == -1) {
    rec.Result = 9223372036854775808.0;
  } else {
    rec.Result = static_cast<double>(a / b);
  }
}

void ModRoutine(TEvalRecord& rec) {
  int64_t a, b;
  if (!RoundToInt64(Arg(rec, 0), a) || !RoundToInt64(Arg(rec, 1), b)) {
    rec.Result = kNaN;
  } else if (b == 0 || b == -1) {  // x mod -1 is 0, and INT64_MIN % -1 traps
    rec.Result = 0;
  } else {
    // The C++ remainder takes the dividend's sign: -7 mod 2 is -1, and 7 mod -2 is 1.
    rec.Result = static_cast<double>(a % b);
  }
}

void NotRoutine(TEvalRecord& rec) {
  int64_t a;
  // Only the low byte is kept and its low bit flipped: 0 gives 1, 1 gives 0, 2 gives 3 and 256
  // gives 1. This matches IfRoutine's test of the low byte.
  rec.Result = RoundToInt64(Arg(rec, 0), a) ? static_cast<double>((a & 0xFF) ^ 1) : kNaN;
}

template <class F>
void BitwiseRoutine(TEvalRecord& rec) {
  int64_t a, b;
  // Works on the whole 64-bit values: 6 and 3 is 2, and 1 or 2 is 3. A NaN or out-of-range operand
  // gives NaN.
  rec.Result = RoundToInt64(Arg(rec, 0), a) && RoundToInt64(Arg(rec, 1), b)
                   ? static_cast<double>(F()(a, b))
                   : kNaN;
}

struct BitOr {
  int64_t operator()(int64_t a, int64_t b) const { return a | b; }
};
struct BitAnd {
  int64_t operator()(int64_t a, int64_t b) const { return a & b; }
};
struct BitXor {
  int64_t operator()(int64_t a, int64_t b) const { return a ^ b; }
};

}  // namespace

// The condition is rounded half to even, and only its low byte counts: 0.6 and 1 choose the first
// branch, 0.4 and 256 the second, and NaN gives NaN. Both branches' values already exist when this
// runs; it only picks one.
void IfRoutine(TEvalRecord& rec) {
  int64_t c;
  if (!RoundToInt64(Arg(rec, 0), c))
    rec.Result = kNaN;
  else
    rec.Result = (c & 0xFF) != 0 ? Arg(rec, 1) : Arg(rec, 2);
}

namespace {

template <double (*F)(double)>
void Unary(TEvalRecord& rec) {
  rec.Result = F(Arg(rec, 0));
}

double Sqr(double x) {
  return x * x;
}
double Exp(double x) {
  return std::exp(x);
}
double Sqrt(double x) {
  return std::sqrt(x);
}
double Abs(double x) {
  return std::fabs(x);
}
double Round(double x) {
  // nearbyint follows the current rounding mode. In the default mode halves go to even, so
  // round(2.5) is 2.
  return std::nearbyint(x);
}
double Trunc(double x) {
  return std::trunc(x);
}
double Ln(double x) {
  return std::log(x);
}
double Log10(double x) {
  return std::log10(x);
}
double Sin(double x) {
  return std::sin(x);
}
double Cos(double x) {
  return std::cos(x);
}
double Tan(double x) {
  return std::tan(x);
}
double ArcSin(double x) {
  return std::asin(x);
}
double ArcCos(double x) {
  return std::acos(x);
}
double Sinh(double x) {
  return std::sinh(x);
}
double Cosh(double x) {
  return std::cosh(x);
}
double Tanh(double x) {
  return std::tanh(x);
}
double ArcSinh(double x) {
  return std::asinh(x);
}
double ArcCosh(double x) {
  return std::acosh(x);
}
double ArcTanh(double x) {
  return std::atanh(x);
}
double DegToRad(double x) {
  return x * (std::numbers::pi / 180.0);
}
double RadToDeg(double x) {
  return x * (180.0 / std::numbers::pi);
}

void LogNRoutine(TEvalRecord& rec) {
  // logn(x1;x2) is ln x2 / ln x1, so logn(2;8) is 3.
  rec.Result = std::log(Arg(rec, 1)) / std::log(Arg(rec, 0));
}
void MaxRoutine(TEvalRecord& rec) {
  rec.Result = Arg(rec, 0) >= Arg(rec, 1) ? Arg(rec, 0) : Arg(rec, 1);
}
void MinRoutine(TEvalRecord& rec) {
  rec.Result = Arg(rec, 0) <= Arg(rec, 1) ? Arg(rec, 0) : Arg(rec, 1);
}
void ArcTan2Routine(TEvalRecord& rec) {
  rec.Result = std::atan2(Arg(rec, 0), Arg(rec, 1));
}

// --- string comparisons -------------------------------------------------------
const TLogicalStringOper& StringWord(const TEvalRecord& rec) {
  // The operands of a string comparison live on the word, not in rec.Args, so rec.Word must be a
  // TLogicalStringOper.
  return *static_cast<const TLogicalStringOper*>(rec.Word);
}
void StrEqualRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  rec.Result = w.Left() == w.Right() ? 1 : 0;
}
void StrGreaterRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  rec.Result = w.Left() > w.Right() ? 1 : 0;
}
void StrLessRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  rec.Result = w.Left() < w.Right() ? 1 : 0;
}
void StrGreaterEqRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  rec.Result = w.Left() >= w.Right() ? 1 : 0;
}
void StrLessEqRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  rec.Result = w.Left() <= w.Right() ? 1 : 0;
}
void StrInRoutine(TEvalRecord& rec) {
  const auto& w = StringWord(rec);
  const std::string_view left = w.Left();
  std::string_view right = w.Right();
  // Gives 1 when left equals the whole right side or any piece between commas, compared exactly
  // without trimming. So "b" in "a,b,c" is 1, and "b" in "a, b" is 0.
  double found = left == right ? 1 : 0;
  while (found == 0) {
    const size_t comma = right.find(',');
    if (right.substr(0, comma) == left) found = 1;
    if (comma == std::string_view::npos) break;
    right.remove_prefix(comma + 1);
  }
  rec.Result = found;
}

// Advances x by the constant and mixes the sum, so successive calls on one seed give the values
// that fill the four generator words in Seed.
uint64_t SplitMix64(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

inline uint64_t Rotl(uint64_t x, int k) {
  // k must be 1 to 63, because a shift by 64 is undefined; the callers pass 7 and 45.
  return (x << k) | (x >> (64 - k));
}

// The kernels that can be fused, by their plain routine.
struct Kernel {
  // fusedLeft[o] and fusedRight[o] hold the routines where this kernel is the merged step and
  // kernel o is the outer one, o being the position in kKernels.
  TEvalRoutine plain;
  TEvalRoutine fusedLeft[10];  // indexed by the outer kernel
  TEvalRoutine fusedRight[10];
  TEvalRoutine ifCompare;  // null for the arithmetic kernels
};

template <class Op>
constexpr bool kIsComparison = !std::is_same_v<Op, OpAdd> && !std::is_same_v<Op, OpSub> &&
                               !std::is_same_v<Op, OpMul> && !std::is_same_v<Op, OpDiv>;

template <class Inner, class... Outer>
Kernel MakeKernel() {
  TEvalRoutine ifCompare = nullptr;
  // Only comparisons yield exactly 0 or 1, which IfCompare relies on.
  if constexpr (kIsComparison<Inner>) ifCompare = &IfCompare<Inner>;
  return Kernel{
      &Binary<Inner>, {&FusedLeft<Inner, Outer>...}, {&FusedRight<Inner, Outer>...}, ifCompare};
}

#define QDM_FUSE_OUTERS \
  OpAdd, OpSub, OpMul, OpDiv, OpGreater, OpGreaterEq, OpLessEq, OpLess, OpNotEqual, OpEqual

// The orders here, in QDM_FUSE_OUTERS, kNegLeft, kNegRight, ArithOp and AnyKernel must all agree.
// KernelIndex returns a position in this array, and the other tables are indexed by it. Indices 0
// to 3 are the arithmetic kernels.
const Kernel kKernels[] = {
    MakeKernel<OpAdd, QDM_FUSE_OUTERS>(),      MakeKernel<OpSub, QDM_FUSE_OUTERS>(),
    MakeKernel<OpMul, QDM_FUSE_OUTERS>(),      MakeKernel<OpDiv, QDM_FUSE_OUTERS>(),
    MakeKernel<OpGreater, QDM_FUSE_OUTERS>(),  MakeKernel<OpGreaterEq, QDM_FUSE_OUTERS>(),
    MakeKernel<OpLessEq, QDM_FUSE_OUTERS>(),   MakeKernel<OpLess, QDM_FUSE_OUTERS>(),
    MakeKernel<OpNotEqual, QDM_FUSE_OUTERS>(), MakeKernel<OpEqual, QDM_FUSE_OUTERS>(),
};
const TEvalRoutine kNegLeft[] = {
    &NegLeft<OpAdd>,      &NegLeft<OpSub>,       &NegLeft<OpMul>,    &NegLeft<OpDiv>,
    &NegLeft<OpGreater>,  &NegLeft<OpGreaterEq>, &NegLeft<OpLessEq>, &NegLeft<OpLess>,
    &NegLeft<OpNotEqual>, &NegLeft<OpEqual>,
};
const TEvalRoutine kNegRight[] = {
    &NegRight<OpAdd>,      &NegRight<OpSub>,       &NegRight<OpMul>,    &NegRight<OpDiv>,
    &NegRight<OpGreater>,  &NegRight<OpGreaterEq>, &NegRight<OpLessEq>, &NegRight<OpLess>,
    &NegRight<OpNotEqual>, &NegRight<OpEqual>,
};
#undef QDM_FUSE_OUTERS

// The four arithmetic kernels by index, for the three-step table.
template <int I>
using ArithOp =
    std::conditional_t<I == 0, OpAdd,
                       std::conditional_t<I == 1, OpSub, std::conditional_t<I == 2, OpMul, OpDiv>>>;

// Index layout: g << 6 | c << 4 | p << 2 | cLeft << 1 | pLeft.
template <size_t Code>
constexpr TEvalRoutine ThreeStepRoutine() {
  // Example ((a + b) * c) - d: g is Add 0, c is Mul 2, p is Sub 1, both sides on the left, so the
  // code is 0 << 6 | 2 << 4 | 1 << 2 | 2 | 1 = 39.
  return &FusedThree<ArithOp<(Code >> 6) & 3>, ArithOp<(Code >> 4) & 3>, ArithOp<(Code >> 2) & 3>,
                     ((Code >> 1) & 1) != 0, (Code & 1) != 0>;
}

template <size_t... Codes>
constexpr std::array<TEvalRoutine, sizeof...(Codes)> MakeThreeStepTable(
    std::index_sequence<Codes...>) {
  return {ThreeStepRoutine<Codes>()...};
}

// 4 * 4 * 4 * 2 * 2 = 256 codes cover every combination.
const std::array<TEvalRoutine, 256> kThreeSteps =
    MakeThreeStepTable(std::make_index_sequence<256>());

template <int I>
using AnyKernel =
    std::conditional_t <
    I<4, ArithOp<I & 3>,
      std::conditional_t<
          I == 4, OpGreater,
          std::conditional_t<
              I == 5, OpGreaterEq,
              std::conditional_t<
                  I == 6, OpLessEq,
                  std::conditional_t<I == 7, OpLess,
                                     std::conditional_t<I == 8, OpNotEqual, OpEqual>>>>>>;

// Index layout: (l * 4 + r) * 10 + p, l and r arithmetic, p any kernel.
template <size_t Code>
constexpr TEvalRoutine BothSidesRoutine() {
  // Example (a + b) * (c - d): l is 0, r is 1, p is 2, so the code is (0 * 4 + 1) * 10 + 2 = 12.
  // There are 4 * 4 * 10 = 160 codes in all.
  return &FusedBoth<ArithOp<static_cast<int>(Code / 40)>, ArithOp<static_cast<int>(Code / 10 % 4)>,
                    AnyKernel<static_cast<int>(Code % 10)>>;
}

template <size_t... Codes>
constexpr std::array<TEvalRoutine, sizeof...(Codes)> MakeBothSidesTable(
    std::index_sequence<Codes...>) {
  return {BothSidesRoutine<Codes>()...};
}

const std::array<TEvalRoutine, 160> kBothSides =
    MakeBothSidesTable(std::make_index_sequence<160>());

int KernelIndex(TEvalRoutine r) {
  // Function pointers are compared here. So "*", built with &Binary<OpMul>, matches kKernels[2],
  // and numeric "in" matches "=". "div", "^" and the other routines give -1 and never fuse.
  for (int i = 0; i < 10; ++i)
    if (kKernels[i].plain == r) return i;
  return -1;
}

std::unique_ptr<TExprWord> Op(const char* name, TEvalRoutine r, int prec, int args) {
  return std::make_unique<TFunction>(name, r, args, prec, true);
}
std::unique_ptr<TExprWord> LogicalOp(const char* name, TEvalRoutine r, int prec, int args) {
  return std::make_unique<TBooleanFunction>(name, r, args, prec, true);
}
std::unique_ptr<TExprWord> Fn(const char* name, TEvalRoutine r, int args) {
  return std::make_unique<TFunction>(name, r, args);
}

}  // namespace

// Used by the compiler for an expression that is a lone value word.
void CopyRoutine(TEvalRecord& rec) {
  rec.Result = *rec.Args[0];
}
void NegateRoutine(TEvalRecord& rec) {
  rec.Result = -Arg(rec, 0);
}
void PowerRoutine(TEvalRecord& rec) {
  rec.Result = std::pow(Arg(rec, 0), Arg(rec, 1));
}
void IntPowerRoutine(TEvalRecord& rec) {
  rec.Result = IntPower(Arg(rec, 0), Arg(rec, 1));
}

namespace {
// The same products, in the same order, as IntPower makes for 2 and 3.
void SquareRoutine(TEvalRecord& rec) {
  const double x = Arg(rec, 0);
  rec.Result = x * x;
}
void CubeRoutine(TEvalRecord& rec) {
  const double x = Arg(rec, 0);
  rec.Result = x * (x * x);
}
}  // namespace

TEvalRoutine IntPowerRoutineFor(double exponent) {
  // Called with the literal exponent's value; any value other than exactly 2 or 3 keeps the
  // general loop.
  if (exponent == 2) return &SquareRoutine;
  if (exponent == 3) return &CubeRoutine;
  return &IntPowerRoutine;
}
void AssignRoutine(TEvalRecord& rec) {
  // The compiler accepts only a variable as the target, whose cell is writable.
  const double v = Arg(rec, 1);
  *const_cast<double*>(rec.Args[0]) = v;
  rec.Result = v;
}
void NoValueRoutine(TEvalRecord& rec) {
  rec.Result = kNaN;
}

TEvalRoutine StringCompareRoutine(std::string_view op) {
  // Returns null for any other operator, "<>" included, so the caller must check.
  if (op == "=") return &StrEqualRoutine;
  if (op == ">") return &StrGreaterRoutine;
  if (op == "<") return &StrLessRoutine;
  if (op == ">=") return &StrGreaterEqRoutine;
  if (op == "<=") return &StrLessEqRoutine;
  if (op == "in") return &StrInRoutine;
  return nullptr;
}

TEvalRoutine IfCompareRoutine(TEvalRoutine compare) {
  const int i = KernelIndex(compare);
  return i < 0 ? nullptr : kKernels[i].ifCompare;
}

TEvalRoutine ThreeStepRoutine(TEvalRoutine inner, TEvalRoutine middle, TEvalRoutine outer,
                              bool innerIsLeft, bool middleIsLeft) {
  const int g = KernelIndex(inner), c = KernelIndex(middle), p = KernelIndex(outer);
  if (g < 0 || g > 3 || c < 0 || c > 3 || p < 0 || p > 3) return nullptr;  // arithmetic only
  const size_t code = static_cast<size_t>(g << 6 | c << 4 | p << 2) | (innerIsLeft ? 2u : 0u) |
                      (middleIsLeft ? 1u : 0u);
  return kThreeSteps[code];
}

TEvalRoutine BothSidesRoutine(TEvalRoutine left, TEvalRoutine right, TEvalRoutine outer) {
  const int l = KernelIndex(left), r = KernelIndex(right), p = KernelIndex(outer);
  // Both operands must be arithmetic steps; the outer one may also be a comparison.
  if (l < 0 || l > 3 || r < 0 || r > 3 || p < 0) return nullptr;
  return kBothSides[static_cast<size_t>((l * 4 + r) * 10 + p)];
}

TEvalRoutine FusedRoutine(TEvalRoutine inner, TEvalRoutine outer, bool innerIsLeft) {
  const int o = KernelIndex(outer);
  if (o < 0) return nullptr;
  // Negation is checked before KernelIndex because NegateRoutine is not in kKernels; (-a) * b
  // gives kNegLeft[2].
  if (inner == &NegateRoutine) return innerIsLeft ? kNegLeft[o] : kNegRight[o];
  const int i = KernelIndex(inner);
  if (i < 0) return nullptr;
  return innerIsLeft ? kKernels[i].fusedLeft[o] : kKernels[i].fusedRight[o];
}

TRandomSource::TRandomSource() {
  uint64_t seed = 0x5EEDull;
  try {
    std::random_device rd;
    // std::random_device may throw; two of its draws are combined into one 64-bit seed.
    seed = (static_cast<uint64_t>(rd()) << 32) ^ rd();
  } catch (...) {
    // keep the fixed seed: random numbers stay usable without an entropy source
  }
  Seed(seed);
}

void TRandomSource::Seed(uint64_t seed) {
  for (auto& s : s_) s = SplitMix64(seed);
}

double TRandomSource::Uniform() {
  // The state update and output of xoshiro256**. The top 53 bits times 2^-53 give a value in [0,
  // 1) that never reaches 1.
  const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const uint64_t t = s_[1] << 17;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return static_cast<double>(result >> 11) * 0x1.0p-53;
}

double TRandomSource::Normal(double mean, double deviation) {
  // Box-Muller; 1 - U lies in (0, 1], so the logarithm is finite.
  const double u1 = 1.0 - Uniform();
  const double u2 = Uniform();
  return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
}

std::vector<std::unique_ptr<TExprWord>> MakeBuiltinWords(TRandomSource* random) {
  // Precedence numbers grow as binding loosens. The compiler gives an operator, as its right
  // operand, everything up to the next operator with an equal or larger number. So a + b * c puts
  // b * c under "+", a or b and c groups as (a or b) and c, not a > b negates the comparison, and
  // := at 200 takes a whole sum on its right.
  std::vector<std::unique_ptr<TExprWord>> w;
  w.push_back(std::make_unique<TLeftBracket>());
  w.push_back(std::make_unique<TRightBracket>());
  w.push_back(std::make_unique<TComma>(";"));
  w.push_back(std::make_unique<TDoubleConstant>("pi", std::numbers::pi));
  // Both random words share the one source the caller passes in.
  w.push_back(std::make_unique<TRandomFunction>("random", &RandomRoutine, 0, random));
  w.push_back(Op("!", &FactorialRoutine, 10, 1));
  w.push_back(Op("%", &PercentRoutine, 10, 1));
  w.push_back(Op("-@", &NegateRoutine, 10, 1));
  w.push_back(Op("+@", &UnaryPlusRoutine, 10, 1));
  // "^@" is the integer power the compiler keeps only before a whole-number literal. For that
  // literal it picks SquareRoutine, CubeRoutine or the general loop through IntPowerRoutineFor.
  w.push_back(Op("^", &PowerRoutine, 20, 2));
  w.push_back(Op("^@", &IntPowerRoutine, 20, 2));
  w.push_back(Op("*", &Binary<OpMul>, 30, 2));
  w.push_back(Op("/", &Binary<OpDiv>, 30, 2));
  w.push_back(Op("div", &IntDivRoutine, 30, 2));
  w.push_back(Op("mod", &ModRoutine, 30, 2));
  w.push_back(Op("+", &Binary<OpAdd>, 40, 2));
  w.push_back(Op("-", &Binary<OpSub>, 40, 2));
  w.push_back(LogicalOp(">", &Binary<OpGreater>, 50, 2));
  w.push_back(LogicalOp(">=", &Binary<OpGreaterEq>, 50, 2));
  w.push_back(LogicalOp("<=", &Binary<OpLessEq>, 50, 2));
  w.push_back(LogicalOp("<", &Binary<OpLess>, 50, 2));
  w.push_back(LogicalOp("<>", &Binary<OpNotEqual>, 50, 2));
  w.push_back(LogicalOp("=", &Binary<OpEqual>, 50, 2));
  // On numbers "in" is "="; on strings the compiler makes a string word of it.
  w.push_back(LogicalOp("in", &Binary<OpEqual>, 10, 2));
  w.push_back(LogicalOp("not", &NotRoutine, 60, 1));
  w.push_back(LogicalOp("or", &BitwiseRoutine<BitOr>, 70, 2));
  w.push_back(LogicalOp("and", &BitwiseRoutine<BitAnd>, 70, 2));
  w.push_back(LogicalOp("xor", &BitwiseRoutine<BitXor>, 70, 2));
  w.push_back(Op(":=", &AssignRoutine, 200, 2));
  w.push_back(Fn("exp", &Unary<Exp>, 1));
  w.push_back(Fn("if", &IfRoutine, 3));
  w.push_back(std::make_unique<TRandomFunction>("randg", &RandGRoutine, 2, random));
  w.push_back(Fn("sqr", &Unary<Sqr>, 1));
  w.push_back(Fn("sqrt", &Unary<Sqrt>, 1));
  w.push_back(Fn("abs", &Unary<Abs>, 1));
  w.push_back(Fn("round", &Unary<Round>, 1));
  w.push_back(Fn("trunc", &Unary<Trunc>, 1));
  w.push_back(Fn("ln", &Unary<Ln>, 1));
  w.push_back(Fn("log10", &Unary<Log10>, 1));
  w.push_back(Fn("logn", &LogNRoutine, 2));
  w.push_back(Fn("power", &PowerRoutine, 2));
  w.push_back(Fn("pow", &PowerRoutine, 2));
  w.push_back(Fn("intpower", &IntPowerRoutine, 2));
  w.push_back(Fn("max", &MaxRoutine, 2));
  w.push_back(Fn("min", &MinRoutine, 2));
  w.push_back(Fn("sin", &Unary<Sin>, 1));
  w.push_back(Fn("cos", &Unary<Cos>, 1));
  w.push_back(Fn("tan", &Unary<Tan>, 1));
  w.push_back(Fn("arcsin", &Unary<ArcSin>, 1));
  w.push_back(Fn("arccos", &Unary<ArcCos>, 1));
  w.push_back(Fn("arctan2", &ArcTan2Routine, 2));
  w.push_back(Fn("sinh", &Unary<Sinh>, 1));
  w.push_back(Fn("cosh", &Unary<Cosh>, 1));
  w.push_back(Fn("tanh", &Unary<Tanh>, 1));
  w.push_back(Fn("arcsinh", &Unary<ArcSinh>, 1));
  w.push_back(Fn("arccosh", &Unary<ArcCosh>, 1));
  w.push_back(Fn("arctanh", &Unary<ArcTanh>, 1));
  w.push_back(Fn("degtorad", &Unary<DegToRad>, 1));
  w.push_back(Fn("radtodeg", &Unary<RadToDeg>, 1));
  for (auto& word : w) {
    // Assignment writes a variable's cell and is skipped; every other word that is a TFunction is
    // marked pure.
    if (word->Routine() == &AssignRoutine) continue;
    if (auto* f = dynamic_cast<TFunction*>(word.get())) f->MarkPure();
  }
  return w;
}

}  // namespace qdm
