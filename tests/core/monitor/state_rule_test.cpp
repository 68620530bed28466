/*
 * Checks ApplyStateRule and StateReached tick by tick. Each tick writes a value into the parser
 * variable x and evaluates the item's StateExpr. Consecutive results of exactly 1 are counted in
 * StateCount, and the rule returns kState once the count reaches the mode count, kNormal
 * otherwise. An item without an expression keeps its counter, while a failing expression or a null
 * parser resets it to zero.
 */
#include "monitor/state_rule.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "description/param_item.h"
#include "expr/expression_parser.h"

namespace qdm {
namespace {

// The only two colours ApplyStateRule returns here; the tests compare against them and never
// inspect them.
constexpr uint32_t kNormal = 0x00FF00, kState = 0x0000FF;

struct StateRuleTest : ::testing::Test {
  TExpressionParser parser{'.'};
  double x = 0;
  // x is bound by address, so each tick only assigns x before calling the rule.
  void SetUp() override { parser.DefineVariable("x", &x); }
};

TEST_F(StateRuleTest, CountsConsecutiveExactOnes) {
  struct Case {
    const char* name;
    uint32_t modeCount;
    std::vector<double> results;
    std::vector<bool> inState;
  } cases[] = {
      {"mode 1: in state at the same tick", 1, {1, 0, 1}, {true, false, true}},
      // A new entry starts at 1, so the first state needs one tick less.
      {"mode 3: in state at the second tick", 3, {1, 1, 1}, {false, true, true}},
      {"mode 3: after a failure three ticks", 3, {1, 1, 0, 1, 1, 1}, {false, true, false, false, false, true}},
      {"only exactly 1 counts", 1, {2, 0.999999, 1.0000001, 1}, {false, false, false, true}},
      {"NaN is no state", 1, {NAN, 1}, {false, true}},
  };
  // Each case starts from a fresh item whose counter is 1. In the mode 3 failure case, 1,1 bring
  // it to 3 at tick 2, the 0 resets it to 0, and three more 1s reach 3 again at tick 6.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TParamDispItem item;
    item.StateExpr = "x";
    for (size_t t = 0; t < c.results.size(); ++t) {
      x = c.results[t];
      const uint32_t colour = ApplyStateRule(item, &parser, c.modeCount);
      EXPECT_EQ(colour, c.inState[t] ? kState : kNormal) << "tick " << t + 1;
      // StateReached reads only the counter the call above left, so colour and state must agree on
      // every tick.
      EXPECT_EQ(StateReached(item, c.modeCount), c.inState[t]) << "tick " << t + 1;
    }
  }
}

TEST_F(StateRuleTest, WithoutExpressionTheCounterStaysAndTheColourIsNormal) {
  TParamDispItem item;
  item.StateCount = 7;
  EXPECT_EQ(ApplyStateRule(item, &parser, 1), kNormal);
  EXPECT_EQ(item.StateCount, 7u);
  // The statistics log still reads the counter: 1 logs with mode 1, not with 2.
  TParamDispItem fresh;
  ApplyStateRule(fresh, &parser, 2);
  // A fresh item's counter of 1 already satisfies mode 1 but not mode 2.
  EXPECT_TRUE(StateReached(fresh, 1));
  EXPECT_FALSE(StateReached(fresh, 2));
}

TEST_F(StateRuleTest, AnExpressionThatFailsCountsAsFalse) {
  TParamDispItem item;
  item.StateExpr = "x +* (";
  item.StateCount = 5;
  // A parse failure behaves like a false result: normal colour, and the counter drops from 5 to 0.
  EXPECT_EQ(ApplyStateRule(item, &parser, 1), kNormal);
  EXPECT_EQ(item.StateCount, 0u);
  item.StateExpr = "x";
  x = 1;
  item.StateCount = 5;
  EXPECT_EQ(ApplyStateRule(item, nullptr, 1), kNormal) << "no parser, no state";
  EXPECT_EQ(item.StateCount, 0u);
}

}  // namespace
}  // namespace qdm
