// The expression evaluator: each input line is compiled, checked and
// evaluated with three variables and two functions defined; then a variable
// goes away and comes back, and every compiled expression is evaluated again.
// An input whose first line is a lone "," uses the comma as decimal separator
// (and ";" between arguments), as on a Russian locale.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "expr/expression_parser.h"
#include "fuzz_support.h"
#include "util/text.h"

namespace {

using qdm::EParserException;
using qdm::TEvalRecord;
using qdm::TExpressionParser;

constexpr size_t kMaxLines = 16;

void Sum2(TEvalRecord& rec) { rec.Result = *rec.Args[0] + *rec.Args[1]; }
void Zero(TEvalRecord& rec) { rec.Result = 0; }

void EvaluateAll(TExpressionParser& parser) {
  for (int i = 0; i < parser.ExpressionCount(); ++i) {
    parser.SetCurrentIndex(i);
    (void)parser.Value();
    (void)parser.ExpressionText(i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> lines = qdm::Split(qdm::fuzz::AsText(data, size), '\n');
  char separator = '.';
  if (!lines.empty() && qdm::Trim(lines.front()) == ",") {
    separator = ',';
    lines.erase(lines.begin());
  }
  if (lines.size() > kMaxLines) lines.resize(kMaxLines);

  TExpressionParser parser(separator);
  parser.Seed(1);
  double a = 1.5, b = -2, c = 0, b2 = 1e300;
  parser.DefineVariable("a", &a);
  parser.DefineVariable("b", &b);
  parser.DefineVariable("c", &c);
  parser.DefineFunction("sum2", 2, Sum2);
  parser.DefineFunction("zero", 0, Zero);

  for (const std::string& line : lines) {
    try {
      parser.CheckSyntax(line);
    } catch (const EParserException&) {
    }
    try {
      const int index = parser.AddExpression(line);
      if (index >= 0) {
        parser.SetCurrentIndex(index);
        (void)parser.Value();
      }
    } catch (const EParserException&) {
    }
    try {
      (void)parser.Evaluate(line);
    } catch (const EParserException&) {
    }
  }
  EvaluateAll(parser);
  parser.UndefineVariable("b");
  EvaluateAll(parser);
  // Names first met as undefined in an expression are bound now.
  double late = 3;
  parser.DefineVariable("x", &late);
  parser.DefineVariable("b", &b2);
  EvaluateAll(parser);
  parser.ClearExpressions();
  parser.SetCurrentIndex(-1);
  qdm::fuzz::Require(std::isnan(parser.Value()), "a parser without a selection gives a value");
  return 0;
}
