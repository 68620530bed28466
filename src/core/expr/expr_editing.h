// What the expression editor does to its text, without the dialog: the
// function templates with their help texts, the keypad, the rule that inserts
// a piece at the caret (wrapping a selection in a function call), and the
// normalisation before a syntax check.
//
// Texts are UTF-8 and positions are byte offsets into them; a view that counts
// in other units converts at its edge.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

inline constexpr const char* kExpressionOk = "Выражение введено правильно";

struct ExprTemplate {
  std::string text;  // inserted, e.g. "max(;)"
  std::string help;  // shown under the list, e.g. "max(x1;x2) = максимальное значение"
};

// The 28 templates in the editor's order, with every "," of text and help
// replaced by `argSeparator` when that is not ",".
std::vector<ExprTemplate> ExpressionTemplates(char argSeparator = ';');

struct KeypadKey {
  std::string caption;  // what the key shows
  std::string insert;   // what it inserts
  std::string hint;     // "" for the digits
};

// Digits 0-9, the decimal separator (shown as ",", inserted as
// `decimalSeparator`), the operators, brackets and logical words.
std::vector<KeypadKey> ExpressionKeypad(char decimalSeparator);

struct ExprEditState {
  std::string text;
  size_t selStart = 0;   // byte offset of the selection (or the caret)
  size_t selLength = 0;  // bytes selected; 0: just a caret
  size_t caret = 0;      // after an insertion: where the caret goes
  bool operator==(const ExprEditState&) const = default;
};

// Inserts `piece` at the caret of `state` (an empty piece is one blank). A
// piece with "(" wraps a selection: its part up to the first "(" goes before
// the selection, the rest after it, and the caret stands before the last
// character inserted. Otherwise the piece replaces the selection, and a piece
// with "(" leaves the caret one character back, inside its closing bracket.
// The result has no selection. Offsets beyond the text are clamped.
ExprEditState InsertIntoExpression(const ExprEditState& state, std::string_view piece);

// The text as the syntax check and OK take it: trimmed, with both "," and "."
// turned into `decimalSeparator`.
std::string NormaliseExpression(std::string_view text, char decimalSeparator);

}  // namespace qdm
