// Value coding of a parameter: raw memory words to physical numbers and back
// (through the compiled read and write conversions of each copy), and
// physical numbers to the text shown and back (through "values"/"labels").
//
//   unit word --ReadWord--> rdb_internal_read --ReadExpr--> round 1/100 --> Data[k]
//   Data[k] --> rdb_internal_write --WriteExpr--> round --WriteWord--> unit word
//   Value --ToText--> ValueText ; typed text --FromText/ParseNumber--> number
//
// A copy is taken over only when every one of its words arrived, so a failed
// read never leaves half-new numbers. All of this runs on the UI thread: the
// two conversion variables live in the Context and are set right before each
// evaluation.
#pragma once

#include <cstdint>
#include <string>

namespace qdm {

class Context;
class TParamItem;
struct TAddrItem;

// "Настройка", "Диагностика", "Индикаторы", "Счетные" or "Неопознанные".
std::string KindName(int kind);

// The text of a value: "НЕТ ЗНАЧ!" for NaN, else the number rounded to
// hundredths in the shortest form, replaced by its label when the item has one.
std::string ToText(const TParamItem& item, double x, char decimalSeparator);
// The number of a text: NaN for "НЕТ ЗНАЧ!", a label's value, or ParseNumber.
// Throws EError "'%s' is not a valid floating point value".
double FromText(const TParamItem& item, const std::string& text, char decimalSeparator);
// Lenient number reading of typed text: after an optional leading "-", every
// character that is not a digit becomes the decimal separator; then a strict
// conversion (one separator at most, at least one digit).
double ParseNumber(const std::string& text, char decimalSeparator);

// One copy, all of Data; see the header comment.
bool ReadCopy(Context& ctx, TParamItem& item, const TAddrItem& copy);
bool WriteCopy(Context& ctx, TParamItem& item, const TAddrItem& copy);

// Refreshes the item's numbers and text (PrevData/PrevValue take the old
// ones). Copies in order, the first complete one wins; calculated parameters
// evaluate their expression. False (nothing changed) when not in file mode and
// the link is down or lost.
bool ReadParamValue(Context& ctx, TParamItem& item);
// Value and ValueText from Data (arrays: NaN and "[МАССИВ]").
void UpdateValueText(Context& ctx, TParamItem& item);

// Calculated parameters only: the expression (compiled into the first address
// entry) and its text. Throws EError for another kind with a non-empty text, and
// the evaluator's EParserException when the text does not compile.
void SetExpression(Context& ctx, TParamItem& item, const std::string& text);
std::string GetExpression(const Context& ctx, const TParamItem& item);

}  // namespace qdm
