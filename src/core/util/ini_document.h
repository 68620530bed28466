// An INI document held in memory, read and written whole.
//
// Design: a document is an ordered list of sections; a section is an ordered
// list of lines (key=value, or a bare line without "="). Section and key names
// are compared without regard to case (Cyrillic too) through hashed indexes,
// while their spelling is kept for writing. Text is UTF-8 in memory and
// Windows-1251 on disk. Saving goes through a temporary file and a rename.
//
// Reading follows the classic memory-INI rules: lines are trimmed, empty lines
// and lines starting with ';' are dropped, lines before the first section are
// dropped, a key's value is the trimmed text after the first '='; the first of
// duplicate keys wins.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "util/atomic_file.h"

namespace qdm {

struct IniLine {
  std::string key;    // empty for a line without '='
  std::string value;  // the whole trimmed line when there is no '='
  bool hasEquals = true;
};

class IniDocument {
 public:
  IniDocument() = default;
  IniDocument(const IniDocument&);
  IniDocument& operator=(const IniDocument&);
  IniDocument(IniDocument&&) noexcept = default;
  IniDocument& operator=(IniDocument&&) noexcept = default;

  // Replaces the content with Windows-1251 bytes (or UTF-8 text with LoadFromUtf8).
  void LoadFromBytes(std::string_view cp1251);
  void LoadFromUtf8(std::string_view utf8);
  // False with a reason when the file cannot be read, is no regular file or
  // is larger than `limit` bytes; the document is then empty.
  bool LoadFromFile(const std::string& path, std::string* error = nullptr,
                    uint64_t limit = kDefaultFileLimit);

  // The document as Windows-1251 bytes with CRLF line ends.
  std::string ToBytes() const;
  std::string ToUtf8() const;
  // Writes ToBytes() atomically to `path` (or to the file it was loaded from / bound to).
  bool SaveToFile(const std::string& path, std::string* error = nullptr) const;
  bool Save(std::string* error = nullptr) const { return SaveToFile(fileName_, error); }
  void SetFileName(std::string path) { fileName_ = std::move(path); }
  const std::string& FileName() const { return fileName_; }

  void Clear();
  bool SectionExists(std::string_view section) const;
  bool ValueExists(std::string_view section, std::string_view key) const;

  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def) const;
  // The value as an integer (decimal, "$" or "0x" hexadecimal); `def` when the
  // key is missing or its value is not a number.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t def) const;
  // Pointer to the stored value, or null when missing (no copy; for hot loops).
  const std::string* FindValue(std::string_view section, std::string_view key) const;

  void WriteString(std::string_view section, std::string_view key, std::string_view value);
  void WriteInteger(std::string_view section, std::string_view key, int64_t value);
  void DeleteKey(std::string_view section, std::string_view key);
  void EraseSection(std::string_view section);

  std::vector<std::string> Sections() const;
  // Key names of the section's key=value lines, in file order.
  std::vector<std::string> ReadSection(std::string_view section) const;
  // Every line of the section: "key=value", or the bare line.
  std::vector<std::string> ReadSectionValues(std::string_view section) const;
  // The section's lines themselves (null when the section is missing).
  const std::vector<IniLine>* Lines(std::string_view section) const;

 private:
  struct Section {
    std::string name;
    std::vector<IniLine> lines;
    std::unordered_map<std::string, size_t> index;  // upper-case key -> first line
    void Reindex();
  };
  Section* Find(std::string_view section);
  const Section* Find(std::string_view section) const;
  Section& Ensure(std::string_view section);
  void ReindexSections();

  std::vector<std::unique_ptr<Section>> sections_;
  std::unordered_map<std::string, size_t> sectionIndex_;  // upper-case name -> position
  std::string fileName_;
};

}  // namespace qdm
