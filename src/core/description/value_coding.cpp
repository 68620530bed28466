#include "description/value_coding.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "app/context.h"
#include "description/param_item.h"
#include "link/memory_ops.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

// Item k of a ";"-list the way labels and values are paired: k times drop
// everything up to and including the first ";" (a rest without one stays),
// then take what precedes the next ";". Empty when nothing is left.
std::string ListItem(const std::string& list, size_t k) {
  std::string_view rest = list;
  for (size_t i = 0; i < k; ++i) {
    const size_t p = rest.find(';');
    if (p == std::string_view::npos) break;
    rest.remove_prefix(p + 1);
  }
  return std::string(rest.substr(0, rest.find(';')));
}

// Position of `text` among the ";"-separated items of `list`, or -1.
long FindItem(const std::string& list, const std::string& text) {
  long k = 0;
  size_t start = 0;
  for (;;) {
    const size_t p = list.find(';', start);
    const size_t end = p == std::string::npos ? list.size() : p;
    if (list.compare(start, end - start, text) == 0) return k;
    if (p == std::string::npos) return -1;
    start = p + 1;
    ++k;
  }
}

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

// Whether every one of a copy's `n` words has an address: an array that
// starts near the largest address would run past it.
bool WordsAddressable(const TAddrItem& copy, size_t n) {
  return int64_t{copy.Addr} + static_cast<int64_t>(n) - 1 <= std::numeric_limits<int32_t>::max();
}

}  // namespace

std::string KindName(int kind) {
  switch (kind) {
    case kSettings: return "Настройка";
    case kDiagnostics: return "Диагностика";
    case kMeters: return "Индикаторы";
    case kCalculated: return "Счетные";
    default: return "Неопознанные";
  }
}

std::string ToText(const TParamItem& item, double x, char decimalSeparator) {
  if (std::isnan(x)) return kNoValueText;
  std::string text = FormatGeneral(RoundHundredths(x), decimalSeparator, 15);
  if (item.Values.empty() || item.Labels.empty()) return text;
  const long k = FindItem(item.Values, text);
  if (k < 0) return text;
  std::string label = ListItem(item.Labels, static_cast<size_t>(k));
  return label.empty() ? text : label;
}

double ParseNumber(const std::string& text, char decimalSeparator) {
  std::string s = Trim(text);
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    const bool ok = (c >= '0' && c <= '9') || c == decimalSeparator || (i == 0 && c == '-');
    if (!ok) {
      // A multi-byte character becomes one separator, not one per byte.
      size_t len = 1;
      while (i + len < s.size() && (static_cast<unsigned char>(s[i + len]) & 0xC0) == 0x80 &&
             (static_cast<unsigned char>(c) & 0x80))
        ++len;
      s.replace(i, len, 1, decimalSeparator);
    }
  }
  // The strict conversion: optional "-", digits, at most one separator, at
  // least one digit.
  std::string plain = s;
  size_t seps = 0, digits = 0;
  for (char& c : plain) {
    if (c == decimalSeparator) {
      c = '.';
      ++seps;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    }
  }
  double v = 0;
  if (seps <= 1 && digits > 0) {
    const char* b = plain.data();
    const char* e = b + plain.size();
    auto [ptr, ec] = std::from_chars(b, e, v, std::chars_format::fixed);
    if (ec == std::errc() && ptr == e) return v;
    // "5." and "-.5" are numbers too; from_chars wants digits on both sides.
    std::string fixed = plain;
    if (!fixed.empty() && fixed.back() == '.') fixed += '0';
    const size_t dot = fixed.find('.');
    if (dot != std::string::npos && (dot == 0 || fixed[dot - 1] == '-')) fixed.insert(dot, "0");
    b = fixed.data();
    e = b + fixed.size();
    auto [ptr2, ec2] = std::from_chars(b, e, v, std::chars_format::fixed);
    if (ec2 == std::errc() && ptr2 == e) return v;
  }
  throw EError(Format("'%s' is not a valid floating point value", s.c_str()));
}

double FromText(const TParamItem& item, const std::string& text, char decimalSeparator) {
  if (text == kNoValueText) return kNaN;
  if (item.Values.empty() || item.Labels.empty()) return ParseNumber(text, decimalSeparator);
  std::string t = Trim(UpperCase(text));
  const long k = FindItem(item.Labels, t);
  if (k >= 0) {
    std::string value = ListItem(item.Values, static_cast<size_t>(k));
    if (!value.empty()) t = std::move(value);
  }
  return ParseNumber(t, decimalSeparator);
}

bool ReadCopy(Context& ctx, TParamItem& item, const TAddrItem& copy) {
  if (copy.Addr < 0 || copy.ReadOp < 0 || copy.ReadExpr < 0 || !ctx.parser) return false;
  TExpressionParser& p = *ctx.parser;
  const size_t n = item.Data.size();
  if (!WordsAddressable(copy, n)) return false;
  auto convert = [&](size_t k, double& out) {
    int32_t word = 0;
    if (!ReadWord(ctx, copy.ReadOp, copy.Addr + static_cast<int32_t>(k), word)) return false;
    ctx.rdbInternalRead = word;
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

bool WriteCopy(Context& ctx, TParamItem& item, const TAddrItem& copy) {
  if (copy.Addr < 0 || copy.WriteOp < 0 || copy.WriteExpr < 0 || !ctx.parser) return false;
  TExpressionParser& p = *ctx.parser;
  const size_t n = item.Data.size();
  if (!WordsAddressable(copy, n)) return false;
  // Every word is converted before the first is sent: a number that has no
  // word (no value, an overflowing conversion) must not leave the copy half
  // written.
  std::vector<int32_t> words(n);
  for (size_t k = 0; k < n; ++k) {
    ctx.rdbInternalWrite = item.Data[k];
    p.SetCurrentIndex(copy.WriteExpr);
    const double r = RoundHalfEven(p.Value());
    if (!std::isfinite(r)) return false;
    words[k] = LowWord(r);
  }
  for (size_t k = 0; k < n; ++k)
    if (!WriteWord(ctx, copy.WriteOp, copy.Addr + static_cast<int32_t>(k), words[k]))
      return false;
  return true;
}

void UpdateValueText(Context& ctx, TParamItem& item) {
  if (item.IsArray) {
    item.Value = kNaN;
    item.ValueText = kArrayText;
  } else {
    item.Value = item.Data[0];
    item.ValueText = ToText(item, item.Value, ctx.decimalSeparator);
  }
}

bool ReadParamValue(Context& ctx, TParamItem& item) {
  if (!ctx.fileOpen && (!ctx.connected || ctx.LinkLost())) return false;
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
      if (!ctx.parser || item.Addrs.empty()) throw EError("no expression");
      ctx.parser->SetCurrentIndex(item.Addrs[0].Addr);
      item.Data[0] = ctx.parser->Value();
    } catch (const std::exception&) {
      FillNaN(item);
    }
  } else {
    FillNaN(item);
  }
  UpdateValueText(ctx, item);
  return ok;
}

void SetExpression(Context& ctx, TParamItem& item, const std::string& text) {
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
  if (!ctx.parser) throw EError("Не загружен файл настройки");
  item.Addrs[0].Addr = ctx.parser->AddExpression(t);
}

std::string GetExpression(const Context& ctx, const TParamItem& item) {
  if (item.Kind != kCalculated || item.Addrs.empty() || item.Addrs[0].Addr < 0 || !ctx.parser)
    return {};
  return ctx.parser->ExpressionText(item.Addrs[0].Addr);
}

}  // namespace qdm
