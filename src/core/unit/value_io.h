// Reading and writing a parameter's value: raw memory words to physical
// numbers and back, through the compiled read and write conversions of each
// copy.
//
//   unit word --ReadWord--> rdb_internal_read --ReadExpr--> round 1/100 --> Data[k]
//   Data[k] --> rdb_internal_write --WriteExpr--> round --WriteWord--> unit word
//
// A copy is taken over only when every one of its words arrived, so a failed
// read never leaves half-new numbers. All of this runs on the UI thread: the
// two conversion variables live in the loaded description and are set right
// before each evaluation.
#pragma once

#include <string>

namespace qdm {

class UnitSession;

inline constexpr double kWordMin = -32768;
inline constexpr double kWordMax = 65535;
inline constexpr const char* kWordOutOfRange =
    "Значение не помещается в слово памяти блока (от -32768 до 65535)";
class TParamItem;
struct TAddrItem;

// One copy, all of Data; see the header comment. A write throws EError
// kWordOutOfRange before sending anything when a converted word does not fit.
bool ReadCopy(UnitSession& ctx, TParamItem& item, const TAddrItem& copy);
bool WriteCopy(UnitSession& ctx, TParamItem& item, const TAddrItem& copy);

// Refreshes the item's numbers and text (PrevData/PrevValue take the old
// ones). Copies in order, the first complete one wins; calculated parameters
// evaluate their expression. False (nothing changed) when not in file mode and
// the link is down or lost.
bool ReadParamValue(UnitSession& ctx, TParamItem& item);
// Value and ValueText from Data (arrays: NaN and "[МАССИВ]").
void UpdateValueText(UnitSession& ctx, TParamItem& item);

// Calculated parameters only: the expression (compiled into the first address
// entry) and its text. Throws EError for another kind with a non-empty text, and
// the evaluator's EParserException when the text does not compile.
void SetExpression(UnitSession& ctx, TParamItem& item, const std::string& text);
std::string GetExpression(const UnitSession& ctx, const TParamItem& item);

}  // namespace qdm
