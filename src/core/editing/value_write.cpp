#include "editing/value_write.h"

#include <cmath>
#include <optional>

#include "unit/unit_session.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/connection.h"
#include "unit/memory_ops.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

// A new NaN matches anything: an untouched "НЕТ ЗНАЧ!" cell writes nothing.
// A number where the old value had none is a change.
bool SameNumbers(const std::vector<double>& now, const std::vector<double>& before) {
  if (now.size() != before.size()) return false;
  for (size_t i = 0; i < now.size(); ++i) {
    if (std::isnan(now[i])) continue;
    if (std::isnan(before[i]) || now[i] != before[i]) return false;
  }
  return true;
}

// A copy the description lets us write at all; one without a write op-code,
// an address or a conversion is passed over.
bool WritableCopy(const TAddrItem& copy) {
  return copy.Addr >= 0 && copy.WriteOp >= 0 && copy.WriteExpr >= 0;
}

double Limit(UnitSession& ctx, int32_t index) {
  if (index < 0 || !ctx.desc.parser) return kNaN;
  ctx.desc.parser->SetCurrentIndex(index);
  return ctx.desc.parser->Value();
}

void CheckLimits(UnitSession& ctx, const TParamItem& item) {
  const double lo = Limit(ctx, item.YRangeLo);
  const double hi = Limit(ctx, item.YRangeHi);
  const char sep = ctx.shell.decimalSeparator;
  auto check = [&](double x) {
    if (std::isnan(x)) throw EError(kEmptyValue);
    const bool below = !std::isnan(lo) && x < lo;
    const bool above = !std::isnan(hi) && x > hi;
    if (!below && !above) return;
    std::string text = "Некорректное значение!\r\nДопустимое значение ";
    if (!std::isnan(lo) && !std::isnan(hi)) {
      text += "от " + FormatGeneral(lo, sep) + " до " + FormatGeneral(hi, sep);
    } else if (!std::isnan(lo)) {
      text += "не менее " + FormatGeneral(lo, sep);
    } else {
      text += "не более " + FormatGeneral(hi, sep);
    }
    throw EError(text);
  };
  const std::vector<double>& d = item.Data;
  if (!item.IsArray) {
    check(d[0]);
  } else if (item.ItemLength <= 1) {
    for (double x : d) check(x);
  } else {
    // Pairs: only the Y of each (X, Y) is limited.
    for (size_t i = 1; i < d.size(); i += 2) check(d[i]);
  }
}

// The write itself, once Data holds the new numbers and PrevData the old ones:
// nothing when they are the same, else every copy in turn.
void WriteChanged(UnitSession& ctx, TParamItem& item) {
  // Only a value read from the unit can tell that nothing changed; after a
  // failed read the unit may hold anything, so the value is written.
  if (item.ValueKnown && SameNumbers(item.Data, item.PrevData)) {
    // The item keeps the numbers the unit holds, not the "no value" typed.
    item.Data = item.PrevData;
    return;
  }
  if (!ctx.file.open && (!ctx.unit.connected || ctx.LinkLost())) throw EError(kDeviceLinkError);
  if (!item.Writable) throw EError(kCannotChange);
  CheckLimits(ctx, item);
  int written = 0;
  bool unconfirmed = false;
  for (const TAddrItem& copy : item.Addrs) {
    // Every copy is tried, also after one failed.
    if (WriteCopy(ctx, item, copy)) {
      ++written;
    } else if (WritableCopy(copy) &&
               (!ctx.file.open || InFileImage(ctx, copy.WriteOp, Access::Write))) {
      // An open file holds the calibration image only: a copy in another area
      // has no place there and is not missed.
      unconfirmed = true;
    }
  }
  // A copy the unit did not confirm may hold the old value or the new one:
  // that is reported, never taken as done.
  if (written == 0 || unconfirmed) {
    item.ValueKnown = false;
    throw EError(kWriteFailed);
  }
  item.ValueKnown = true;
  UpdateValueText(ctx, item);
}

// Runs the write with the new numbers; a refusal puts the old numbers back.
void Apply(UnitSession& ctx, TParamItem& item, std::vector<double> numbers) {
  std::vector<double> oldPrevData = item.PrevData;
  const double oldPrevValue = item.PrevValue;
  item.PrevData = item.Data;
  item.PrevValue = item.Value;
  item.Data = std::move(numbers);
  try {
    WriteChanged(ctx, item);
  } catch (...) {
    item.Data = item.PrevData;
    item.PrevData = std::move(oldPrevData);
    item.PrevValue = oldPrevValue;
    throw;
  }
}

}  // namespace

void SetValue(UnitSession& ctx, TParamItem& item, const std::string& text) {
  if (item.IsArray) return;
  // A text that is no number raises before anything is touched.
  const double x = FromText(item, text, ctx.shell.decimalSeparator);
  std::vector<double> numbers = item.Data;
  numbers[0] = x;
  Apply(ctx, item, std::move(numbers));
}

void SetValue(UnitSession& ctx, TParamItem& item, double number) {
  // A step from "no value" stays "no value" (and so writes nothing).
  SetValue(ctx, item, std::isnan(number) ? std::string(kNoValueText)
                                         : FormatGeneral(number, ctx.shell.decimalSeparator));
}

void SetValue(UnitSession& ctx, TParamItem& item, const std::vector<double>& numbers) {
  if (!item.IsArray) return;
  std::vector<double> data = item.Data;
  for (size_t i = 0; i < data.size() && i < numbers.size(); ++i) data[i] = numbers[i];
  Apply(ctx, item, std::move(data));
}

}  // namespace qdm
