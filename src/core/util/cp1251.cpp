/*
 * Converts between Windows-1251 bytes and UTF-8 and maps case on UTF-8 text. Decoding goes byte by
 * byte through HighCodePoint and AppendUtf8. Encoding and case mapping walk UTF-8 with
 * NextCodePoint, which turns each malformed byte into U+FFFD so every loop still advances. Bytes
 * below 0x80 take a shortcut throughout, since ASCII is identical in both encodings.
 */
#include "util/cp1251.h"

#include <array>
#include <cstdint>

namespace qdm {
namespace {

// Unicode code points of bytes 0x80..0xFF of Windows-1251 (0 = unassigned).
constexpr std::array<uint16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409,
    0x2039, 0x040A, 0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x0000, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0,
    0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB,
    0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6,
    0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457};

// Bytes 0xC0..0xFF are А..я in Unicode order, so they map by offset (0xC0 → U+0410, 0xFF →
// U+044F); only 0x80..0xBF use the table.
uint16_t HighCodePoint(unsigned char b) {
  if (b >= 0xC0) return static_cast<uint16_t>(0x0410 + (b - 0xC0));
  return kHigh[b - 0x80];
}

// Writes the shortest UTF-8 form: U+0410 takes the two-byte branch as D0 90 (0x0410 >> 6 = 0x10,
// and the low six bits are 0x10).
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes one code point at `i`, advancing it; malformed input yields U+FFFD
// and advances by one byte. Malformed includes the overlong forms (C0 8A would
// otherwise be a line feed that the line splitting never saw), surrogates and
// anything past U+10FFFF.
uint32_t NextCodePoint(std::string_view s, size_t& i) {
  const auto b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  int len = (b0 >= 0xF8) ? 0 : (b0 >= 0xF0) ? 4 : (b0 >= 0xE0) ? 3 : (b0 >= 0xC0) ? 2 : 0;
  if (len == 0 || i + len > s.size()) {
    ++i;
    return 0xFFFD;
  }
  // Keeps the lead byte's payload bits (mask 0x1F, 0x0F or 0x07 for lengths 2, 3, 4); E2 82 AC
  // builds 0x02, then 0x82, then 0x20AC.
  uint32_t cp = b0 & (0xFF >> (len + 1));
  for (int k = 1; k < len; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) {
      // Only one byte is consumed, so each remaining continuation byte of a broken sequence later
      // yields its own U+FFFD.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (b & 0x3F);
  }
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < kSmallest[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return 0xFFFD;
  }
  i += len;
  return cp;
}

// ASCII and А..я are computed and the rest is a linear search of kHigh; -1 (no such character,
// U+FFFD included) becomes '?' in Utf8ToCp1251.
int EncodeCp1251(uint32_t cp) {
  if (cp < 0x80) return static_cast<int>(cp);
  if (cp >= 0x0410 && cp <= 0x044F) return static_cast<int>(0xC0 + (cp - 0x0410));
  for (int k = 0; k < 128; ++k)
    if (kHigh[k] == cp && cp != 0) return 0x80 + k;
  return -1;
}

uint32_t UpperCp(uint32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0x0430 && cp <= 0x044F) return cp - 0x20;  // а..я
  if (cp >= 0x0450 && cp <= 0x045F) return cp - 0x50;  // ѐ..џ (ё, ђ, ѓ, є, ...)
  if (cp == 0x0491) return 0x0490;                     // ґ
  return cp;
}

uint32_t LowerCp(uint32_t cp) {
  if (cp >= 'A' && cp <= 'Z') return cp + 32;
  if (cp >= 0x0410 && cp <= 0x042F) return cp + 0x20;
  if (cp >= 0x0400 && cp <= 0x040F) return cp + 0x50;
  if (cp == 0x0490) return 0x0491;
  return cp;
}

// Malformed bytes come out as the three bytes of U+FFFD, so the result may be longer than the
// input but is always valid UTF-8.
template <typename F>
std::string MapCase(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      out += static_cast<char>(f(b));
      ++i;
    } else {
      AppendUtf8(out, f(NextCodePoint(s, i)));
    }
  }
  return out;
}

}  // namespace

std::string Cp1251ToUtf8(std::string_view in) {
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  for (char c : in) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x80) {
      out += c;
    } else {
      const uint16_t cp = HighCodePoint(b);
      AppendUtf8(out, cp ? cp : 0xFFFD);
    }
  }
  return out;
}

std::string Utf8ToCp1251(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  for (size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    if (b < 0x80) {
      out += in[i++];
      continue;
    }
    const int c = EncodeCp1251(NextCodePoint(in, i));
    out += c < 0 ? '?' : static_cast<char>(c);
  }
  return out;
}

std::string UpperCase(std::string_view s) { return MapCase(s, UpperCp); }
std::string LowerCase(std::string_view s) { return MapCase(s, LowerCp); }

// Folds code point by code point, so "ё" and "Ё" match though their bytes differ; both ends must
// be reached together, so "ab" and "abc" differ.
bool SameText(std::string_view a, std::string_view b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[j]);
    if (ca < 0x80 && cb < 0x80) {
      if (UpperCp(ca) != UpperCp(cb)) return false;
      ++i;
      ++j;
      continue;
    }
    if (UpperCp(NextCodePoint(a, i)) != UpperCp(NextCodePoint(b, j))) return false;
  }
  return i == a.size() && j == b.size();
}

}  // namespace qdm
