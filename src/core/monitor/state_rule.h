// The state rule of a display entry: whether the live values are in the mode
// its state expression describes, and the colour that follows from it.
//
// A state expression counts as reached once it has evaluated to exactly 1 in
// StateModeCount consecutive polling ticks. The counter lives in the display
// entry (StateCount, a new entry starts at 1); an entry without an expression
// keeps its counter as it is. Graphs take the returned colour for their points,
// the statistics log reads the counter afterwards.
#pragma once

#include <cstdint>

namespace qdm {

class TExpressionParser;
struct TParamDispItem;

// Evaluates the entry's state expression once (if it has one), updates its
// StateCount and returns StateColor while the state is reached, else Color.
// A failing evaluation or a missing parser counts as a result other than 1.
uint32_t ApplyStateRule(TParamDispItem& item, TExpressionParser* parser,
                        uint32_t stateModeCount);

// The state is reached: StateCount >= StateModeCount (unsigned comparison).
bool StateReached(const TParamDispItem& item, uint32_t stateModeCount);

}  // namespace qdm
