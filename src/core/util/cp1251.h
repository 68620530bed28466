// Windows-1251 <-> UTF-8. The program keeps every text in UTF-8; files that the
// unit's tools and the Windows-era configurator share (INI documents, the
// identity log) are Windows-1251 on disk and pass through these two functions.
// Case folding for names and labels is here too, because it must know Cyrillic.
#pragma once

#include <string>
#include <string_view>

namespace qdm {

std::string Cp1251ToUtf8(std::string_view cp1251);
// Characters that Windows-1251 cannot hold become '?'.
std::string Utf8ToCp1251(std::string_view utf8);

// Upper and lower case of ASCII and of the Cyrillic letters of Windows-1251
// (including Ё/ё), on UTF-8 text. Other characters pass unchanged.
std::string UpperCase(std::string_view utf8);
std::string LowerCase(std::string_view utf8);

// Case-insensitive equality on UTF-8 text, in the same sense as UpperCase.
bool SameText(std::string_view a, std::string_view b);

}  // namespace qdm
