// The user's calculated parameters: class-4 items of the parameter list whose
// value is an expression over other parameters, evaluated once per polling
// tick after the live values were read.
//
// Storage: section "CALCS" of "qdm_gph.ini", one line name=caption$$expression
// in file notation; the description loader reads it after the description's
// own parameters and writes it back when the user's choice is saved
// (description/param_loader.h). This module is the editing side used by the
// definition dialog and the tools: checking a definition, adding, changing and
// deleting, and evaluating all of them in list order.
//
// Bindings: each active calculated parameter is an evaluator variable bound to
// its Value cell (PrevValue right before it is what pred reads). Deleting one
// unbinds its name, so expressions that name it read NaN until a parameter of
// that name is made again, which they then read; the list parks the deleted
// item (NaN cells) instead of freeing it, so no binding can reach freed memory.
#pragma once

#include <string>

namespace qdm {

class UnitSession;
class TParamItem;

inline constexpr const char* kNoParamList = "Не назначен список параметров";
inline constexpr const char* kNeedName = "Укажите имя параметра";
inline constexpr const char* kNeedCaption = "Укажите заголовок параметра";
inline constexpr const char* kNeedExpression = "Укажите выражение расчета параметра";
inline constexpr const char* kNameExists = "Параметр с таким именем уже существует";
inline constexpr const char* kCalcNamePrefix = "CALC";

// The dialog's checks before adding or changing, in its order; trims the three
// texts in place. `self` is the parameter being changed (excluded from the
// name test), null when adding. Throws EError, or the evaluator's
// EParserException from the syntax check.
void CheckCalculatedInput(UnitSession& ctx, std::string& name, std::string& caption,
                          std::string& expression, const TParamItem* self);

// Appends a calculated parameter (after CheckCalculatedInput). When its
// expression does not compile, the parameter is removed again and the error
// passes on.
TParamItem& AddCalculated(UnitSession& ctx, std::string name, std::string caption,
                          std::string expression);

// Gives `item` a new name, caption and expression; when the expression does
// not compile the old three are restored and the error passes on. The old name
// stays defined in the evaluator (bound to this parameter).
void ChangeCalculated(UnitSession& ctx, TParamItem& item, std::string name, std::string caption,
                      std::string expression);

// Removes the parameter from the list; expressions that name it read NaN.
void DeleteCalculated(UnitSession& ctx, TParamItem& item);

// The line of the dialog's list: caption "=" expression text.
std::string CalcListLine(const UnitSession& ctx, const TParamItem& item);

// UniqueName("CALC"): CALC_0, CALC_1, ...
std::string NewCalculatedName(const UnitSession& ctx);

// Evaluates every active calculated parameter in list order (PrevValue takes
// the old value). Only while a file is open or the link is sound.
void EvaluateCalculated(UnitSession& ctx);

}  // namespace qdm
