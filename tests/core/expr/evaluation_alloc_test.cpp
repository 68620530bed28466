// Evaluation runs for every conversion on every polling cycle, so it must
// not touch the heap. The allocation functions of this test program count
// (counting_allocator.cpp) to prove it.
#include <gtest/gtest.h>

#include <iterator>

#include "counting_allocator.h"
#include "expr/expression_parser.h"

namespace qdm {
namespace {

void PredRoutine(TEvalRecord& rec) {
  rec.Result = *(rec.Args[0] - 1);
}

TEST(ExprEvaluation, AllocatesNothing) {
  TExpressionParser parser('.');
  double a[2] = {0, 1}, b = 2, c = 3, d = 4, x = 1.7;
  parser.DefineVariable("a", &a[1]);
  parser.DefineVariable("b", &b);
  parser.DefineVariable("c", &c);
  parser.DefineVariable("d", &d);
  parser.DefineVariable("x", &x);
  parser.DefineFunction("pred", 1, &PredRoutine);
  const char* texts[] = {
      "a*0.1-40",
      "(a+b)*c/2-sin(d)",
      "if(x>1.5;a;b)",
      "sqrt(a*a+b*b)*cos(c)+exp(-d/10)*(x-1)^2",
      "(2+3)*4*a/(10-5)+1",
      "a",
      "5!+a div 3 + b mod 2 + (not a) + (a or b) + 50%",
      "'ab' in 'cd,ab' and 'x' < 'y'",
      "random + randg(a;b)",
      "pred(a) + max(a;b) + min(c;d) + logn(2;a+10) + arctan2(a;b)",
      "undefined_name:=a*2",
  };
  int indices[std::size(texts)];
  const long beforeCompiling = test::AllocationCount();
  for (size_t i = 0; i < std::size(texts); ++i) indices[i] = parser.AddExpression(texts[i]);
  ASSERT_GT(test::AllocationCount(), beforeCompiling)
      << "the counter must see the compiler's allocations";

  const long before = test::AllocationCount();
  double sum = 0;
  for (int round = 0; round < 100; ++round) {
    a[0] = a[1];
    a[1] = round * 0.37;
    b = 1 + round % 7;
    x = round % 3;
    for (int index : indices) {
      parser.SetCurrentIndex(index);
      sum += parser.Value();
    }
  }
  EXPECT_EQ(test::AllocationCount() - before, 0);
  EXPECT_TRUE(sum == sum || sum != sum);  // keeps the loop from being discarded
}

}  // namespace
}  // namespace qdm
