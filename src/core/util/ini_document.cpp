/*
 * Holds an INI text as an ordered list of sections, each an ordered list of lines, with hash maps
 * from Fold-ed names to vector positions. Files enter through ReadRegularFile and Cp1251ToUtf8 and
 * leave through Utf8ToCp1251 and WriteFileAtomic. Appending only adds a map entry, but any erase
 * shifts positions, so DeleteKey and EraseSection rebuild the map they touch. Sections sit behind
 * unique_ptr, so a Section reference stays valid while more sections are added.
 */
#include "util/ini_document.h"

#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/text.h"

namespace qdm {
namespace {

// Keys are hashed by their upper-case form; pure-ASCII names (the usual case)
// skip the UTF-8 walk.
std::string Fold(std::string_view s) {
  // The fast path must give the same key that UpperCase gives for ASCII, since names of both kinds
  // meet in one map.
  bool ascii = true;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (!ascii) return UpperCase(s);
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

}  // namespace

// emplace never overwrites, so when a key repeats, its first line stays indexed.
void IniDocument::Section::Reindex() {
  index.clear();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].hasEquals) index.emplace(Fold(lines[i].key), i);
}

IniDocument::IniDocument(const IniDocument& other) { *this = other; }

// Sections are cloned one by one because unique_ptr can't be copied; the index maps copy as they
// are because the clones keep their order.
IniDocument& IniDocument::operator=(const IniDocument& other) {
  if (this == &other) return *this;
  sections_.clear();
  for (const auto& s : other.sections_) sections_.push_back(std::make_unique<Section>(*s));
  sectionIndex_ = other.sectionIndex_;
  fileName_ = other.fileName_;
  return *this;
}

void IniDocument::Clear() {
  sections_.clear();
  sectionIndex_.clear();
}

void IniDocument::ReindexSections() {
  sectionIndex_.clear();
  for (size_t i = 0; i < sections_.size(); ++i)
    sectionIndex_.emplace(Fold(sections_[i]->name), i);
}

void IniDocument::LoadFromBytes(std::string_view cp1251) { LoadFromUtf8(Cp1251ToUtf8(cp1251)); }

void IniDocument::LoadFromUtf8(std::string_view text) {
  Clear();
  Section* current = nullptr;
  size_t pos = 0;
  // CR, LF and CRLF each end a line: "a\r\nb" gives two lines, while "a\n\rb" gives an extra empty
  // one that is dropped. Empty text runs the loop once with an empty line and stops.
  while (pos <= text.size()) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = text.size();
    const std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (end < text.size() && text[end] == '\r' && pos < text.size() && text[pos] == '\n') ++pos;
    if (line.empty() || line[0] == ';') {
      if (end >= text.size()) break;
      continue;
    }
    // A one-character line can't pass both tests, so substr has room. A repeated header returns
    // the existing section, so its lines join those of the first one.
    if (line.front() == '[' && line.back() == ']') {
      current = &Ensure(Trim(std::string_view(line).substr(1, line.size() - 2)));
    } else if (current) {
      IniLine l;
      const size_t eq = line.find('=');
      if (eq == std::string::npos) {
        l.hasEquals = false;
        l.value = line;
      } else {
        l.key = Trim(std::string_view(line).substr(0, eq));
        l.value = Trim(std::string_view(line).substr(eq + 1));
        // Duplicate keys still stay in lines and are written back by ToUtf8.
        current->index.emplace(Fold(l.key), current->lines.size());
      }
      current->lines.push_back(std::move(l));
    }
    if (end >= text.size()) break;
  }
}

bool IniDocument::LoadFromFile(const std::string& path, std::string* error, uint64_t limit) {
  std::string bytes;
  // Set before reading, so even after a failed load Save targets path.
  fileName_ = path;
  if (!ReadRegularFile(path, limit, bytes, error)) {
    Clear();
    return false;
  }
  LoadFromBytes(bytes);
  return true;
}

// Comments and blank lines were dropped at load, so a round trip loses them; pairs are written as
// key=value without spaces.
std::string IniDocument::ToUtf8() const {
  std::string out;
  for (const auto& s : sections_) {
    out += '[';
    out += s->name;
    out += "]\r\n";
    for (const auto& l : s->lines) {
      if (l.hasEquals) {
        out += l.key;
        out += '=';
      }
      out += l.value;
      out += "\r\n";
    }
    out += "\r\n";
  }
  return out;
}

std::string IniDocument::ToBytes() const { return Utf8ToCp1251(ToUtf8()); }

bool IniDocument::SaveToFile(const std::string& path, std::string* error) const {
  if (path.empty()) {
    if (error) *error = "no file name";
    return false;
  }
  return WriteFileAtomic(path, ToBytes(), error);
}

IniDocument::Section* IniDocument::Find(std::string_view section) {
  auto it = sectionIndex_.find(Fold(section));
  return it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

const IniDocument::Section* IniDocument::Find(std::string_view section) const {
  auto it = sectionIndex_.find(Fold(section));
  return it == sectionIndex_.end() ? nullptr : sections_[it->second].get();
}

IniDocument::Section& IniDocument::Ensure(std::string_view section) {
  if (Section* s = Find(section)) return *s;
  auto s = std::make_unique<Section>();
  s->name = std::string(section);
  // The new section's index is the position it is about to take at the end.
  sectionIndex_.emplace(Fold(section), sections_.size());
  sections_.push_back(std::move(s));
  return *sections_.back();
}

bool IniDocument::SectionExists(std::string_view section) const { return Find(section) != nullptr; }

bool IniDocument::ValueExists(std::string_view section, std::string_view key) const {
  return FindValue(section, key) != nullptr;
}

const std::string* IniDocument::FindValue(std::string_view section, std::string_view key) const {
  const Section* s = Find(section);
  if (!s) return nullptr;
  auto it = s->index.find(Fold(key));
  return it == s->index.end() ? nullptr : &s->lines[it->second].value;
}

std::string IniDocument::ReadString(std::string_view section, std::string_view key,
                                    std::string_view def) const {
  const std::string* v = FindValue(section, key);
  return v ? *v : std::string(def);
}

int32_t IniDocument::ReadInteger(std::string_view section, std::string_view key,
                                 int32_t def) const {
  const std::string* v = FindValue(section, key);
  return v ? StrToIntDef(*v, def) : def;
}

// An existing key keeps its stored spelling: writing "port" over "PORT=1" gives "PORT=2". A new
// key is appended at the section's end.
void IniDocument::WriteString(std::string_view section, std::string_view key,
                              std::string_view value) {
  Section& s = Ensure(section);
  const std::string folded = Fold(key);
  auto it = s.index.find(folded);
  if (it != s.index.end()) {
    s.lines[it->second].value = std::string(value);
    return;
  }
  s.index.emplace(folded, s.lines.size());
  s.lines.push_back(IniLine{std::string(key), std::string(value), true});
}

void IniDocument::WriteInteger(std::string_view section, std::string_view key, int64_t value) {
  WriteString(section, key, std::to_string(value));
}

void IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  Section* s = Find(section);
  if (!s) return;
  auto it = s->index.find(Fold(key));
  if (it == s->index.end()) return;
  // Only the first line of the key goes; later lines shift down, so the index is rebuilt and a
  // remaining duplicate becomes the one reads see.
  s->lines.erase(s->lines.begin() + static_cast<std::ptrdiff_t>(it->second));
  s->Reindex();
}

void IniDocument::EraseSection(std::string_view section) {
  auto it = sectionIndex_.find(Fold(section));
  if (it == sectionIndex_.end()) return;
  sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(it->second));
  ReindexSections();
}

std::vector<std::string> IniDocument::Sections() const {
  std::vector<std::string> out;
  for (const auto& s : sections_) out.push_back(s->name);
  return out;
}

std::vector<std::string> IniDocument::ReadSection(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const auto& l : s->lines)
      if (l.hasEquals) out.push_back(l.key);
  return out;
}

std::vector<std::string> IniDocument::ReadSectionValues(std::string_view section) const {
  std::vector<std::string> out;
  if (const Section* s = Find(section))
    for (const auto& l : s->lines) out.push_back(l.hasEquals ? l.key + "=" + l.value : l.value);
  return out;
}

// The vector lives in the Section object, so the pointer holds until that section is erased or the
// document is cleared, loaded or assigned.
const std::vector<IniLine>* IniDocument::Lines(std::string_view section) const {
  const Section* s = Find(section);
  return s ? &s->lines : nullptr;
}

}  // namespace qdm
