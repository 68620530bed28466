#include "unit/value_io.h"

#include <cmath>
#include <exception>
#include <limits>
#include <vector>

#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/memory_ops.h"
#include "unit/unit_session.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

void FillNaN(TParamItem& item) {
  for (double& d : item.Data) d = kNaN;
  item.Value = kNaN;
}

// Low 16 bits of an integral double, as the unit stores it.
int32_t LowWord(double r) {
  double m = std::fmod(r, 65536.0);
  if (m < 0) m += 65536.0;
  return static_cast<int32_t>(m);
}

bool HasFileCopy(const UnitSession& ctx, const TParamItem& item) {
  for (const TAddrItem& copy : item.Addrs)
    if (copy.Addr >= 0 && InFileImage(ctx, copy.ReadOp, Access::Read)) return true;
  return false;
}

// Whether every one of a copy's `n` words has an address: an array that
// starts near the largest address would run past it.
bool WordsAddressable(const TAddrItem& copy, size_t n) {
  return int64_t{copy.Addr} + static_cast<int64_t>(n) - 1 <= std::numeric_limits<int32_t>::max();
}

}  // namespace

bool ReadCopy(UnitSession& ctx, TParamItem& item, const TAddrItem& copy) {
  if (copy.Addr < 0 || copy.ReadOp < 0 || copy.ReadExpr < 0 || !ctx.desc.parser) return false;
  TExpressionParser& p = *ctx.desc.parser;
  const size_t n = item.Data.size();
  if (!WordsAddressable(copy, n)) return false;
  auto convert = [&](size_t k, double& out) {
    int32_t word = 0;
    if (!ReadWord(ctx, copy.ReadOp, copy.Addr + static_cast<int32_t>(k), word)) return false;
    ctx.desc.rdbInternalRead = word;
    p.SetCurrentIndex(copy.ReadExpr);
    out = RoundHundredths(p.Value());
    return true;
  };
  if (n == 1) {  // the polling path: no allocation
    double v;
    if (!convert(0, v)) return false;
    item.Data[0] = v;
    return true;
  }
  std::vector<double> numbers(n);
  for (size_t k = 0; k < n; ++k)
    if (!convert(k, numbers[k])) return false;
  item.Data = std::move(numbers);
  return true;
}

bool WriteCopy(UnitSession& ctx, TParamItem& item, const TAddrItem& copy) {
  if (copy.Addr < 0 || copy.WriteOp < 0 || copy.WriteExpr < 0 || !ctx.desc.parser) return false;
  TExpressionParser& p = *ctx.desc.parser;
  const size_t n = item.Data.size();
  if (!WordsAddressable(copy, n)) return false;
  // Every word is converted before the first is sent: a number that has no
  // word (no value, an overflowing conversion) must not leave the copy half
  // written.
  std::vector<int32_t> words(n);
  for (size_t k = 0; k < n; ++k) {
    ctx.desc.rdbInternalWrite = item.Data[k];
    p.SetCurrentIndex(copy.WriteExpr);
    const double r = RoundHalfEven(p.Value());
    if (!std::isfinite(r)) return false;
    // A word holds -32768..65535 (signed or unsigned); anything else would
    // reach the unit cut to its low 16 bits, a value nobody typed.
    if (r < kWordMin || r > kWordMax) throw EError(kWordOutOfRange);
    words[k] = LowWord(r);
  }
  for (size_t k = 0; k < n; ++k)
    if (!WriteWord(ctx, copy.WriteOp, copy.Addr + static_cast<int32_t>(k), words[k]))
      return false;
  return true;
}

void UpdateValueText(UnitSession& ctx, TParamItem& item) {
  if (item.IsArray) {
    item.Value = kNaN;
    item.ValueText = kArrayText;
  } else {
    item.Value = item.Data[0];
    item.ValueText = ToText(item, item.Value, ctx.shell.decimalSeparator);
  }
}

bool ReadParamValue(UnitSession& ctx, TParamItem& item) {
  if (!ctx.file.open && (!ctx.unit.connected || ctx.LinkLost())) return false;
  item.PrevData = item.Data;
  item.PrevValue = item.Value;
  bool ok = false;
  if (item.Readable && item.Kind >= kSettings && item.Kind <= kMeters) {
    for (const TAddrItem& copy : item.Addrs)
      if (ReadCopy(ctx, item, copy)) {
        ok = true;
        break;
      }
  } else if (item.Readable && item.Kind == kCalculated) {
    ok = true;
    try {
      if (!ctx.desc.parser || item.Addrs.empty()) throw EError("no expression");
      ctx.desc.parser->SetCurrentIndex(item.Addrs[0].Addr);
      item.Data[0] = ctx.desc.parser->Value();
    } catch (const std::exception&) {
      FillNaN(item);
    }
  } else {
    FillNaN(item);
  }
  // A file holds FLASH words only: a parameter none of whose copies lies in
  // FLASH has no value there, rather than whatever was shown before.
  if (!ok && ctx.file.open && item.Kind != kCalculated && !HasFileCopy(ctx, item)) FillNaN(item);
  item.ValueKnown = ok;
  UpdateValueText(ctx, item);
  return ok;
}

void SetExpression(UnitSession& ctx, TParamItem& item, const std::string& text) {
  const std::string t = Trim(text);
  if (item.Kind != kCalculated) {
    if (!t.empty())
      throw EError("Не могу установить значение ВЫРАЖЕНИЕ\r\nдля не вычисляемого параметра");
    // An empty text on a unit parameter has nothing to clear: its first
    // address entry is a memory copy, not an expression.
    return;
  }
  if (item.Addrs.empty()) item.Addrs.emplace_back();
  if (t.empty()) {
    item.Addrs.erase(item.Addrs.begin());
    return;
  }
  if (!ctx.desc.parser) throw EError("Не загружен файл настройки");
  item.Addrs[0].Addr = ctx.desc.parser->AddExpression(t);
}

std::string GetExpression(const UnitSession& ctx, const TParamItem& item) {
  if (item.Kind != kCalculated || item.Addrs.empty() || item.Addrs[0].Addr < 0 || !ctx.desc.parser)
    return {};
  return ctx.desc.parser->ExpressionText(item.Addrs[0].Addr);
}

}  // namespace qdm
