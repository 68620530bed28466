/*
 * Compares two calibration images, each a map of 16-bit words by address, as a user sees them.
 * CompareImages first walks the description's parameters. Each one stored in the image is decoded
 * from both maps by ValuesIn and reported where the shown texts differ, and its words are marked
 * covered. Words that no such parameter covers are then compared raw. ReadComparedFile turns a
 * ".qdm" file into such a map only after its header, count, CRC, version and addresses have
 * passed, in that order.
 */
#include "calib/image_diff.h"

#include <cmath>
#include <set>

#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/memory_ops.h"
#include "unit/unit_session.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

bool IsImageCopy(const UnitSession& ctx, const TAddrItem& copy) {
  // A copy belongs to the image only when it has an address and is read with the description's
  // FLASH read op-code.
  return copy.Addr >= 0 && copy.ReadOp >= 0 && copy.ReadOp == ctx.desc.settings.FLASH_READ;
}

// The numbers of `item` in `image`: those of its first FLASH copy whose words
// are all there, NaN for every element when none is.
std::vector<double> ValuesIn(UnitSession& ctx, const TParamItem& item, const ImageWords& image) {
  const size_t n = item.Data.size();
  std::vector<double> values(n, kNaN);
  if (!ctx.desc.parser) return values;
  TExpressionParser& parser = *ctx.desc.parser;
  for (const TAddrItem& copy : item.Addrs) {
    if (!IsImageCopy(ctx, copy) || copy.ReadExpr < 0) continue;
    std::vector<double> numbers(n);
    bool whole = true;
    for (size_t k = 0; k < n && whole; ++k) {
      auto word = image.find(copy.Addr + static_cast<int32_t>(k));
      if (word == image.end()) {
        whole = false;
        break;
      }
      // Only the low 16 bits of the word are placed in ctx.desc.rdbInternalRead, before the copy's
      // read expression is evaluated.
      ctx.desc.rdbInternalRead = word->second & 0xFFFF;
      parser.SetCurrentIndex(copy.ReadExpr);
      try {
        numbers[k] = RoundHundredths(parser.Value());
      } catch (const std::exception&) {
        numbers[k] = kNaN;
      }
    }
    // A copy missing any of its words is skipped, so a later complete copy can still supply the
    // values.
    if (whole) return numbers;
  }
  return values;
}

std::string ValueText(const UnitSession& ctx, const TParamItem& item, double x) {
  std::string text = ToText(item, x, ctx.shell.decimalSeparator);
  // The unit follows numbers only, never the text shown for a missing value.
  if (!std::isnan(x) && !item.Meas.empty()) text += " " + item.Meas;
  return text;
}

}  // namespace

ImageWords ToImageWords(const std::vector<CalibPair>& pairs) {
  ImageWords words;
  // Only the low 16 bits are kept, so 0x12345 is stored as 0x2345. A later pair at the same
  // address replaces an earlier one.
  for (const CalibPair& p : pairs) words[p.address] = p.value & 0xFFFF;
  return words;
}

ImageDifference CompareImages(UnitSession& ctx, const ImageWords& a, const ImageWords& b) {
  ImageDifference diff;
  std::set<int32_t> covered;
  for (auto& p : ctx.desc.params) {
    TParamItem& item = *p;
    if (item.IsHeader() || item.Kind == kCalculated) continue;
    bool inImage = false;
    for (const TAddrItem& copy : item.Addrs) {
      if (!IsImageCopy(ctx, copy)) continue;
      inImage = true;
      // A copy's words are covered even when it has no read expression, so they never reappear as
      // raw word differences.
      for (size_t k = 0; k < item.Data.size(); ++k) covered.insert(copy.Addr + static_cast<int32_t>(k));
    }
    if (!inImage) continue;
    const std::vector<double> va = ValuesIn(ctx, item, a);
    const std::vector<double> vb = ValuesIn(ctx, item, b);
    for (size_t k = 0; k < va.size(); ++k) {
      const std::string ta = ValueText(ctx, item, va[k]);
      const std::string tb = ValueText(ctx, item, vb[k]);
      // Texts are compared, not numbers, so values that differ only below the shown precision are
      // not reported.
      if (ta == tb) continue;
      ParamDifference d;
      // -1 marks a parameter that is not an array.
      d.element = item.IsArray ? static_cast<int>(k) : -1;
      d.name = item.IsArray ? Format("%s[%zu]", item.Name.c_str(), k) : item.Name;
      d.caption = item.Caption;
      d.a = ta;
      d.b = tb;
      d.valueA = va[k];
      d.valueB = vb[k];
      diff.params.push_back(std::move(d));
    }
  }
  std::set<int32_t> addresses;
  for (const auto& [address, word] : a) addresses.insert(address);
  for (const auto& [address, word] : b) addresses.insert(address);
  for (int32_t address : addresses) {
    if (covered.count(address)) continue;
    WordDifference w{address, std::nullopt, std::nullopt};
    if (auto it = a.find(address); it != a.end()) w.a = it->second;
    if (auto it = b.find(address); it != b.end()) w.b = it->second;
    // An address present in only one image counts as a difference. For example, address 7 holding
    // 0x12 in a and absent from b gives {7, 0x12, none}.
    if (w.a != w.b) diff.words.push_back(w);
  }
  return diff;
}

void RequireSameDescription(const UnitSession& ctx, const QdmImage& image, const std::string& path) {
  const UnitSettings& u = ctx.desc.settings;
  // A negative bound is not checked. With MinVersion 3 and MaxVersion -1, only versions below 3
  // are refused.
  const bool below = u.MinVersion >= 0 && image.version < u.MinVersion;
  const bool above = u.MaxVersion >= 0 && image.version > u.MaxVersion;
  if (below || above) {
    throw EError(Format(kOtherDescription, path.c_str(), image.version, u.MinVersion, u.MaxVersion));
  }
  // A single address outside startaddr..Endaddr refuses the whole file.
  for (const CalibPair& p : image.pairs) {
    if (p.address < u.startaddr || p.address > u.Endaddr)
      throw EError(Format(kOutsideImage, path.c_str(), u.startaddr, u.Endaddr));
  }
}

ImageWords ReadComparedFile(const UnitSession& ctx, const std::string& path) {
  std::string bytes, error;
  if (!ReadRegularFile(path, kCalibFileLimit, bytes, &error)) throw EError(error);
  QdmImage image;
  try {
    image = DecodeQdm(bytes);
  } catch (const EError& e) {
    throw EError(path + ": " + e.what());
  }
  if (!QdmCrcMatches(image)) throw EError(path + ": " + kQdmBadCrc);
  RequireSameDescription(ctx, image, path);
  return ToImageWords(image.pairs);
}

}  // namespace qdm
