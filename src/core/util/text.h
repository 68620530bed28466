// Small text and number helpers shared by every subsystem. Numbers in files are
// parsed here without the process locale; the user's decimal separator is a
// value the caller passes in (the program takes it from the user's locale at
// start, tests set it to '.' or ',').
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {

// Removes leading and trailing characters with codes up to 32.
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);

std::vector<std::string> Split(std::string_view s, char sep);
std::string ReplaceAll(std::string_view s, std::string_view from, std::string_view to);
// Case-insensitive (ASCII) replacement of every occurrence of `from`.
std::string ReplaceAllNoCase(std::string_view s, std::string_view from, std::string_view to);

// An integer as the INI readers take it: optional blanks, sign, decimal digits,
// or "$"/"0x" followed by hexadecimal digits; must fit in 32 bits.
std::optional<int32_t> ParseInt(std::string_view s);
inline int32_t StrToIntDef(std::string_view s, int32_t def) {
  auto v = ParseInt(s);
  return v ? *v : def;
}

// Rounds to the nearest integer, exact halves to the even neighbour.
double RoundHalfEven(double x);
// Rounds to hundredths the same way (x*100, round, /100).
double RoundHundredths(double x);

// Shortest general form with up to `digits` significant digits, no trailing
// zeros, `sep` as decimal separator; exponent form ("1E20", "1,5E-6") only for
// very large or very small magnitudes. NaN gives "NAN", infinities "INF"/"-INF".
std::string FormatGeneral(double x, char sep, int digits = 15);
// Fixed-point with `decimals` decimals.
std::string FormatFixed(double x, int decimals, char sep);

// printf-style formatting into a std::string (the program's "%d" messages).
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// The decimal separator of the user's locale (LC_NUMERIC of the environment),
// read once by the executables at start and handed to the core.
char LocaleDecimalSeparator();

}  // namespace qdm
