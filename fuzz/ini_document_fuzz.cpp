// The INI document: any bytes, read as Windows-1251 and as UTF-8. Every query
// runs over what was read, a few edits change it, and the text it writes must
// read back to the same text (a saved file must not change when read again).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "util/ini_document.h"

namespace {

using qdm::IniDocument;

void Query(const IniDocument& doc) {
  for (const std::string& section : doc.Sections()) {
    (void)doc.SectionExists(section);
    (void)doc.ReadSectionValues(section);
    for (const std::string& key : doc.ReadSection(section)) {
      (void)doc.ValueExists(section, key);
      (void)doc.ReadString(section, key, "");
      (void)doc.ReadInteger(section, key, -1);
      (void)doc.FindValue(section, key);
    }
  }
}

// The written text is a fixed point: reading it and writing again gives it back.
void RequireStableText(const IniDocument& doc) {
  const std::string once = doc.ToBytes();
  IniDocument again;
  again.LoadFromBytes(once);
  qdm::fuzz::Require(again.ToBytes() == once, "INI text changes when read back");
  const std::string utf8 = doc.ToUtf8();
  again.LoadFromUtf8(utf8);
  qdm::fuzz::Require(again.ToUtf8() == utf8, "INI UTF-8 text changes when read back");
}

void Edit(IniDocument& doc) {
  const auto sections = doc.Sections();
  if (sections.empty()) return;
  const std::string& first = sections.front();
  const auto keys = doc.ReadSection(first);
  for (const std::string& key : keys) doc.WriteInteger(first, key + "_n", static_cast<int64_t>(key.size()));
  if (!keys.empty()) {
    doc.WriteString(first, keys.front(), "changed");
    doc.DeleteKey(first, keys.back());
  }
  doc.WriteString(sections.back() + "_copy", "key", first);
  if (sections.size() > 1) doc.EraseSection(sections[1]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = qdm::fuzz::AsText(data, size);
  IniDocument doc;
  doc.LoadFromBytes(text);
  Query(doc);
  RequireStableText(doc);

  IniDocument utf8;
  utf8.LoadFromUtf8(text);
  Query(utf8);
  RequireStableText(utf8);

  IniDocument copy(doc);
  Edit(copy);
  Query(copy);
  RequireStableText(copy);
  copy = utf8;
  Query(copy);
  return 0;
}
