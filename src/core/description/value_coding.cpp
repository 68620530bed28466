#include "description/value_coding.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "description/param_item.h"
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

}  // namespace qdm
