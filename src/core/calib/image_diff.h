// Comparing two calibration images of one description: parameter by
// parameter in the description's units and texts, then the raw words that no
// parameter covers.
//
// An image here is the words of FLASH addresses (a ".qdm" file's pairs or a
// unit's image as ReadImagePairs gives it). A parameter takes its value from
// its first copy that lies in FLASH and whose words the image holds, through
// the copy's read conversion, as a read from a calibration file would; an
// array is compared element by element. A word is covered when it belongs to
// any FLASH copy of any parameter.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calib/calib_file.h"

namespace qdm {

class UnitSession;

// A file whose version lies outside the loaded description's versions, or
// whose addresses leave its image: file, its version, first and last version.
inline constexpr const char* kOtherDescription =
    "Файл %s относится к другому описанию (версия %d, описание для версий %d..%d)";
inline constexpr const char* kOutsideImage =
    "Файл %s содержит адреса вне области калибровок описания (%d..%d)";

using ImageWords = std::map<int32_t, int32_t>;  // address -> word

ImageWords ToImageWords(const std::vector<CalibPair>& pairs);

struct ParamDifference {
  std::string name;     // "CURVE[3]" for element 3 of an array (counted from 0)
  std::string caption;
  int element = -1;     // -1 for a single value
  std::string a, b;     // value texts with the unit ("НЕТ ЗНАЧ!" where the image has none)
  double valueA = 0, valueB = 0;  // the numbers behind them (NaN: none)
};

struct WordDifference {
  int32_t address = 0;
  std::optional<int32_t> a, b;  // nothing: the image has no such word
};

struct ImageDifference {
  std::vector<ParamDifference> params;  // in the order of the description
  std::vector<WordDifference> words;    // by address
  bool Equal() const { return params.empty() && words.empty(); }
};

// Compares `a` with `b` through the description loaded in `ctx`; the unit and
// the open file are not touched.
ImageDifference CompareImages(UnitSession& ctx, const ImageWords& a, const ImageWords& b);

// Throws EError kOtherDescription / kOutsideImage when `image` (read from
// `path`) does not belong to the description loaded in `ctx`.
void RequireSameDescription(const UnitSession& ctx, const QdmImage& image, const std::string& path);

// The words of the ".qdm" file `path` for comparing with the description
// loaded in `ctx`: a regular file of an image's size, a sound header and CRC,
// and RequireSameDescription. Throws EError naming the file.
ImageWords ReadComparedFile(const UnitSession& ctx, const std::string& path);

}  // namespace qdm
