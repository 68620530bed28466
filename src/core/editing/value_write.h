// The one path by which a new value reaches the unit (or, in file mode, the
// open calibration file): typed text, a chosen label, a step, or a whole
// edited array.
//
//   input --FromText--> Data --changed?--> link sound? writable? in YRANGE?
//         --WriteCopy for every copy--> Value / ValueText
//
// Each refusal is an EError with the text the user sees; nothing is written
// then, and the item keeps the numbers it had (so the same wrong input is
// refused again, not silently taken as "unchanged"). Success is silent.
#pragma once

#include <string>
#include <vector>

namespace qdm {

class UnitSession;
class TParamItem;

inline constexpr const char* kCannotChange = "Значение параметра изменять нельзя";
inline constexpr const char* kEmptyValue = "Запись пустого значения невозможна";
inline constexpr const char* kWriteFailed = "Ошибка записи в устройство";

// A scalar from text (a value cell, a label). An array ignores text.
void SetValue(UnitSession& ctx, TParamItem& item, const std::string& text);
// A scalar from a number (a step): formatted in the locale's notation and read
// back exactly like typed text.
void SetValue(UnitSession& ctx, TParamItem& item, double number);
// An array from its numbers, one per element of Data. A scalar ignores a list.
void SetValue(UnitSession& ctx, TParamItem& item, const std::vector<double>& numbers);

}  // namespace qdm
