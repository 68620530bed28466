// Nanoseconds per evaluation of typical conversion and condition formulas,
// each beside the same formula compiled natively, and the time to compile
// one expression. The variables change between evaluations, as they do from
// one polling cycle to the next.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "expr/expression_parser.h"

namespace {

struct Inputs {
  double value, a, b, c, d, x;
};

// Builds the 1,024 samples once, on first use. For i=10 they are value 70, a 0.6, b 1.97, c 1, d
// 0.2 and x 1. x cycles through 0, 1 and 2, so x>1.5 holds for one sample in three.
const std::array<Inputs, 1024>& SampleInputs() {
  static const std::array<Inputs, 1024> inputs = [] {
    std::array<Inputs, 1024> in{};
    for (size_t i = 0; i < in.size(); ++i) {
      const double t = static_cast<double>(i);
      in[i] = {t * 7.0,  0.5 + t * 0.01,   2.0 - t * 0.003, 1.0 + std::fmod(t, 5.0),
               t * 0.02, std::fmod(t, 3.0)};
    }
    return in;
  }();
  return inputs;
}

// The variables the formulas use, bound to a parser.
struct Cells {
  double value = 0, a = 0, b = 0, c = 0, d = 0, x = 0;
  // The parser keeps the addresses of these fields, so a Cells must stay in place and outlive the
  // parser's evaluations. Set changes what the next Value() reads.
  void Bind(qdm::TExpressionParser& parser) {
    parser.DefineVariable("value", &value);
    parser.DefineVariable("a", &a);
    parser.DefineVariable("b", &b);
    parser.DefineVariable("c", &c);
    parser.DefineVariable("d", &d);
    parser.DefineVariable("x", &x);
  }
  void Set(const Inputs& in) { value = in.value, a = in.a, b = in.b, c = in.c, d = in.d, x = in.x; }
};

void Evaluate(benchmark::State& state, const char* text) {
  qdm::TExpressionParser parser('.');
  Cells cells;
  cells.Bind(parser);
  parser.AddExpression(text);
  const auto& inputs = SampleInputs();
  size_t i = 0;
  for (auto _ : state) {
    // i & 1023 wraps the index over the 1,024 samples without a division.
    cells.Set(inputs[i++ & 1023]);
    benchmark::DoNotOptimize(parser.Value());
  }
}

// The formula is a template argument, so each native function gets its own instantiation and a
// direct call.
template <double (*F)(const Inputs&)>
void Native(benchmark::State& state) {
  const auto& inputs = SampleInputs();
  size_t i = 0;
  for (auto _ : state) {
    Inputs in = inputs[i++ & 1023];
    // Hides the sample's value from the optimiser, so the call can't be folded or hoisted out of
    // the loop.
    benchmark::DoNotOptimize(in);
    benchmark::DoNotOptimize(F(in));
  }
}

double Linear(const Inputs& in) {
  return in.value * 0.1 - 40;
}
double Mixed(const Inputs& in) {
  return (in.a + in.b) * in.c / 2 - std::sin(in.d);
}
double Condition(const Inputs& in) {
  return in.x > 1.5 ? in.a : in.b;
}
// (x-1)^2 is written as x1 multiplied by itself.
double Heavy(const Inputs& in) {
  const double x1 = in.x - 1;
  return std::sqrt(in.a * in.a + in.b * in.b) * std::cos(in.c) + std::exp(-in.d / 10) * (x1 * x1);
}
// The parsed text's constant parts, (2+3)*4 and (10-5), appear here already reduced to 20 and 5.
double Folded(const Inputs& in) {
  return 20 * in.value / 5 + 1;
}

// Clearing first keeps one expression in the parser on each iteration. The timed work includes the
// clear as well as the compile.
void Compile(benchmark::State& state, const char* text) {
  qdm::TExpressionParser parser('.');
  Cells cells;
  cells.Bind(parser);
  for (auto _ : state) {
    parser.ClearExpressions();
    benchmark::DoNotOptimize(parser.AddExpression(text));
  }
}

// What a polling cycle does: select each expression by index, evaluate it.
void SelectAndEvaluateAll(benchmark::State& state) {
  qdm::TExpressionParser parser('.');
  Cells cells;
  cells.Bind(parser);
  const char* texts[] = {"value*0.1-40", "(a+b)*c/2-sin(d)", "if(x>1.5;a;b)",
                         "sqrt(a*a+b*b)*cos(c)+exp(-d/10)*(x-1)^2", "(2+3)*4*value/(10-5)+1"};
  int indices[5];
  // AddExpression returns the index that SetCurrentIndex later selects.
  for (int k = 0; k < 5; ++k) indices[k] = parser.AddExpression(texts[k]);
  const auto& inputs = SampleInputs();
  size_t i = 0;
  for (auto _ : state) {
    cells.Set(inputs[i++ & 1023]);
    for (int index : indices) {
      parser.SetCurrentIndex(index);
      benchmark::DoNotOptimize(parser.Value());
    }
  }
  // Five evaluations per iteration, one per expression.
  state.SetItemsProcessed(state.iterations() * 5);
}

}  // namespace

// Each parsed formula is registered beside its native version, named Native/ with the same label,
// so the two can be read side by side.
BENCHMARK_CAPTURE(Evaluate, linear, "value*0.1-40");
BENCHMARK(Native<Linear>)->Name("Native/linear");
BENCHMARK_CAPTURE(Evaluate, mixed, "(a+b)*c/2-sin(d)");
BENCHMARK(Native<Mixed>)->Name("Native/mixed");
BENCHMARK_CAPTURE(Evaluate, condition, "if(x>1.5;a;b)");
BENCHMARK(Native<Condition>)->Name("Native/condition");
BENCHMARK_CAPTURE(Evaluate, heavy, "sqrt(a*a+b*b)*cos(c)+exp(-d/10)*(x-1)^2");
BENCHMARK(Native<Heavy>)->Name("Native/heavy");
BENCHMARK_CAPTURE(Evaluate, folded, "(2+3)*4*value/(10-5)+1");
BENCHMARK(Native<Folded>)->Name("Native/folded");
BENCHMARK(SelectAndEvaluateAll);

BENCHMARK_CAPTURE(Compile, linear, "value*0.1-40");
BENCHMARK_CAPTURE(Compile, mixed, "(a+b)*c/2-sin(d)");
BENCHMARK_CAPTURE(Compile, condition, "if(x>1.5;a;b)");
BENCHMARK_CAPTURE(Compile, heavy, "sqrt(a*a+b*b)*cos(c)+exp(-d/10)*(x-1)^2");
BENCHMARK_CAPTURE(Compile, folded, "(2+3)*4*value/(10-5)+1");
