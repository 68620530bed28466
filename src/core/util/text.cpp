/*
 * Byte-level string helpers, plus integer parsing and number formatting with an explicit decimal
 * separator. Trimming, splitting and replacing see UTF-8 only as bytes and fold nothing as whole
 * characters. FormatGeneral and FormatFixed take the separator as an argument, and
 * LocaleDecimalSeparator reads the user's separator from the environment to feed them.
 */
#include "util/text.h"

#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace qdm {

std::string TrimLeft(std::string_view s) {
  size_t b = 0;
  while (b < s.size() && static_cast<unsigned char>(s[b]) <= 32) ++b;
  return std::string(s.substr(b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(0, e));
}

// Every byte up to 32 (space and the ASCII controls) is cut; bytes from 0x80 up are kept, so
// non-ASCII spaces stay.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

// Returns one more part than there are separators: "" gives {""}, and "a,,b" gives {"a", "", "b"}.
std::vector<std::string> Split(std::string_view s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(sep, start);
    if (p == std::string_view::npos) {
      out.emplace_back(s.substr(start));
      return out;
    }
    out.emplace_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to) {
  // An empty pattern would match at each position without advancing.
  if (from.empty()) return std::string(s);
  std::string out;
  size_t start = 0;
  for (;;) {
    const size_t p = s.find(from, start);
    if (p == std::string_view::npos) break;
    out.append(s.substr(start, p - start));
    out.append(to);
    // Matches don't overlap: replacing "aa" with "X" turns "aaa" into "Xa".
    start = p + from.size();
  }
  out.append(s.substr(start));
  return out;
}

std::string ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to) {
  if (from.empty()) return std::string(s);
  std::string out;
  size_t i = 0;
  while (i < s.size()) {
    bool match = i + from.size() <= s.size();
    for (size_t k = 0; match && k < from.size(); ++k)
      match = std::tolower(static_cast<unsigned char>(s[i + k])) ==
              std::tolower(static_cast<unsigned char>(from[k]));
    if (match) {
      out.append(to);
      i += from.size();
    } else {
      out += s[i++];
    }
  }
  return out;
}

std::optional<int32_t> ParseInt(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
    neg = s[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign or prefix with no digits after it ("-", "$", "0x") fails here; trailing blanks fail in
  // the loop below.
  if (i >= s.size()) return std::nullopt;
  int64_t v = 0;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return std::nullopt;
    v = v * base + d;
    // The cap keeps v small enough that v * base + d can't overflow int64.
    if (v > 0xFFFFFFFFll) return std::nullopt;
  }
  if (base == 16) {
    // Hexadecimal texts name the 32-bit pattern ($FFFFFFFF is -1).
    auto u = static_cast<uint32_t>(v);
    int32_t r = static_cast<int32_t>(u);
    return neg ? -r : r;
  }
  if (neg) v = -v;
  // "-2147483648" fits; "4294967295" passes the loop but fails here.
  if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(v);
}

// In the default rounding mode, ties go to even: 2.5 → 2, 3.5 → 4.
double RoundHalfEven(double x) { return std::nearbyint(x); }

// 0.125 * 100 is exactly 12.5, which rounds to 12, giving 0.12.
double RoundHundredths(double x) { return std::nearbyint(x * 100.0) / 100.0; }

std::string FormatGeneral(double x, char sep, int digits) {
  if (std::isnan(x)) return "NAN";
  if (std::isinf(x)) return x > 0 ? "INF" : "-INF";
  if (x == 0) return "0";
  char buf[64];
  // Using digits - 1 places after the point gives `digits` significant digits. Rounding may carry
  // into the exponent (9.99... → 1.0E+01), and exp10 is read after it.
  std::snprintf(buf, sizeof buf, "%.*E", digits - 1, x);
  // buf: [-]d.dddE[+-]xx
  std::string s(buf);
  const size_t epos = s.find('E');
  const int exp10 = std::atoi(s.c_str() + epos + 1);
  std::string mant = s.substr(0, epos);
  bool neg = false;
  if (mant[0] == '-') {
    neg = true;
    mant.erase(0, 1);
  }
  std::string digitsStr;
  for (char c : mant)
    if (c != '.') digitsStr += c;
  while (digitsStr.size() > 1 && digitsStr.back() == '0') digitsStr.pop_back();
  std::string out;
  // Uses exponent form when the integer part needs more than `digits` digits or the magnitude is
  // below 1E-5; 1e20 gives "1E20", with no plus sign or padding.
  if (exp10 >= digits || exp10 < -5) {
    out = digitsStr.substr(0, 1);
    if (digitsStr.size() > 1) {
      out += sep;
      out += digitsStr.substr(1);
    }
    out += 'E';
    out += std::to_string(exp10);
  } else if (exp10 < 0) {
    out = "0";
    out += sep;
    // For 0.00012, exp10 = -4, so three zeros precede "12" → "0,00012" with ','.
    out.append(static_cast<size_t>(-exp10 - 1), '0');
    out += digitsStr;
  } else {
    // For 1234.5, "12345" splits into "1234", sep, "5"; for 1200, "12" is padded to "1200".
    const size_t intLen = static_cast<size_t>(exp10) + 1;
    if (digitsStr.size() <= intLen) {
      out = digitsStr + std::string(intLen - digitsStr.size(), '0');
    } else {
      out = digitsStr.substr(0, intLen);
      out += sep;
      out += digitsStr.substr(intLen);
    }
  }
  return neg ? "-" + out : out;
}

std::string FormatFixed(double x, int decimals, char sep) {
  if (std::isnan(x)) return "NAN";
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, x);
  std::string s(buf);
  for (char& c : s)
    if (c == '.') c = sep;
  return s;
}

std::string Format(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  va_copy(ap2, ap);
  // This pass only measures and uses up ap, hence the copy; a format error (n < 0) yields an empty
  // string.
  const int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  // The extra byte lets the terminator land in the string's own trailing null slot.
  if (n > 0) std::vsnprintf(out.data(), out.size() + 1, fmt, ap2);
  va_end(ap2);
  return out;
}

char LocaleDecimalSeparator() {
  // Ask the user's locale without changing the process's own (which stays "C"
  // so that the C library never reinterprets numbers behind our back).
  const char* names[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
  // Checked in POSIX precedence order; the first non-empty variable decides, even if its locale
  // can't be built.
  for (const char* n : names) {
    const char* v = std::getenv(n);
    if (v && *v) {
      locale_t loc = newlocale(LC_NUMERIC_MASK, v, static_cast<locale_t>(0));
      if (!loc) return '.';
      const char* dp = nl_langinfo_l(RADIXCHAR, loc);
      // A multi-byte radix can't fit in one char, so it falls back to '.'.
      const char c = (dp && dp[0] && !dp[1]) ? dp[0] : '.';
      freelocale(loc);
      return c;
    }
  }
  return '.';
}

}  // namespace qdm
