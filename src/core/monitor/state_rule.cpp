#include "monitor/state_rule.h"

#include "description/param_item.h"
#include "expr/expression_parser.h"

namespace qdm {

bool StateReached(const TParamDispItem& item, uint32_t stateModeCount) {
  return item.StateCount >= stateModeCount;
}

uint32_t ApplyStateRule(TParamDispItem& item, TExpressionParser* parser,
                        uint32_t stateModeCount) {
  if (item.StateExpr.empty()) return item.Color;
  bool one = false;
  if (parser) {
    try {
      // Only the exact value counts: 2 or 0.999999 is not "in state".
      one = parser->Evaluate(item.StateExpr) == 1.0;
    } catch (...) {
      // A condition that cannot be evaluated simply never holds.
      one = false;
    }
  }
  item.StateCount = one ? item.StateCount + 1 : 0;
  return StateReached(item, stateModeCount) ? item.StateColor : item.Color;
}

}  // namespace qdm
