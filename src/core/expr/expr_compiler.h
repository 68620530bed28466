// From a checked word list to a chain of evaluation records.
//
// The tree is built recursively: brackets around a whole list are dropped,
// a single word is a leaf, otherwise the first word at depth 0 that takes
// arguments becomes a node. A function takes the bracketed group behind it,
// split at ";". An operator takes the words before it as its first argument
// and, as its next one, the words up to the next operator at depth 0 that
// binds as loosely or looser; further operators then take the tree built so
// far as their first argument. So equal precedences group from the left and
// tighter operators on the right are gathered into the looser one's operand.
//
// Then every node's argument count is checked, every subtree that cannot vary
// is evaluated once and becomes a constant, pairs of arithmetic steps are
// fused, and the tree is laid out in post-order into one block of records.
#pragma once

#include <memory>
#include <string>

#include "expr/expr_tokenizer.h"

namespace qdm {

struct TChain {
  std::unique_ptr<TEvalRecord[]> records;
  size_t count = 0;
};

// Compiles `words` (as left by CheckAndRewrite). Constants made by folding go
// to `constants`. `text` is the expression as given, for the syntax message.
TChain CompileWords(const TWordVector& words, const TSpecialWords& special, const std::string& text,
                    TOwnedWords& constants);

// Builds and checks the tree only, as a syntax check must: nothing is
// evaluated or kept.
void CheckTree(const TWordVector& words, const TSpecialWords& special, const std::string& text);

}  // namespace qdm
