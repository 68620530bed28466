// Value texts of a parameter: physical numbers to the text shown and back
// (through "values"/"labels"), and the names of the parameter kinds.
//
//   Value --ToText--> ValueText ; typed text --FromText/ParseNumber--> number
//
// The conversion of memory words to numbers and back lives with the unit
// access (unit/value_io.h).
#pragma once

#include <cstdint>
#include <string>

namespace qdm {

class TParamItem;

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

}  // namespace qdm
