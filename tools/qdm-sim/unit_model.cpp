/*
 * Builds a simulated unit's memory from an INI model and answers reads and writes by op-code.
 * LoadFile chooses how to decode the file and hands the document to Load. Load reads the [unit]
 * name and the [areas] table of op-codes, then one section per area of fixed words or, under
 * "LIVE:" names, generators, and last the [identity] text. ForOpCode maps a wire op-code to an
 * area and a direction. Read answers from the version override, then a live generator, then the
 * stored word, and Write stores a word and ends any generator there. OverrideVersion must come
 * after Load, which clears it.
 */
#include "unit_model.h"

#include <charconv>
#include <cmath>
#include <numbers>

#include "util/atomic_file.h"
#include "util/cp1251.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm::sim {

namespace {

// The value without its trailing comment: a ';' at the start or after a blank
// opens one. A value in double quotes is taken as it stands between them.
std::string CleanValue(std::string_view v) {
  std::string t = Trim(v);
  // A quoted value ends at the next quote, so "\"a ; b\" x" gives "a ; b". An unclosed quote falls
  // through to the comment rule.
  if (t.size() >= 2 && t.front() == '"') {
    size_t close = t.find('"', 1);
    if (close != std::string::npos) return t.substr(1, close - 1);
  }
  for (size_t i = 0; i < t.size(); ++i) {
    // A ';' opens a comment only at the start or after a blank: "12 ; note" gives "12", while
    // "a;b" keeps its semicolon.
    if (t[i] == ';' && (i == 0 || t[i - 1] == ' ' || t[i - 1] == '\t')) return Trim(t.substr(0, i));
  }
  return t;
}

std::optional<double> ParseNumber(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole string must parse. from_chars accepts no leading blanks or '+', and infinities and
  // NaN are refused.
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

bool IsValidUtf8WithNonAscii(std::string_view s) {
  bool nonAscii = false;
  for (size_t i = 0; i < s.size();) {
    auto c = static_cast<unsigned char>(s[i]);
    // The sequence length comes from the high bits of the lead byte (110, 1110, 11110), and each
    // following byte must match 10xxxxxx. Pure ASCII returns false. Windows-1251 text usually
    // fails as well, because a Cyrillic byte is mostly followed by a byte that is not a
    // continuation byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k) {
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    }
    nonAscii |= len > 1;
    i += len;
  }
  return nonAscii;
}

std::string Where(std::string_view section, std::string_view key, std::string_view value) {
  return "[" + std::string(section) + "] " + std::string(key) + "=" + std::string(value) + ": ";
}

std::optional<uint8_t> ParseAddress(std::string_view s) {
  auto v = ParseInt(s);
  if (!v || *v < 0 || *v > 255) return std::nullopt;
  return static_cast<uint8_t>(*v);
}

std::optional<uint16_t> ParseWord(std::string_view s) {
  auto v = ParseInt(s);
  if (!v || *v < 0 || *v > 65535) return std::nullopt;
  return static_cast<uint16_t>(*v);
}

}  // namespace

std::optional<Generator> ParseGenerator(std::string_view text, std::string* error) {
  auto fail = [&](const std::string& why) -> std::optional<Generator> {
    if (error) *error = why;
    return std::nullopt;
  };
  std::vector<std::string> parts;
  // Runs of blanks give empty parts, which are dropped, so "ramp  0 100  10" still yields four
  // words.
  for (auto& p : Split(Trim(text), ' ')) {
    if (!Trim(p).empty()) parts.push_back(Trim(p));
  }
  if (parts.empty()) return fail("пустой генератор");
  struct Shape {
    const char* name;
    Generator::Kind kind;
    size_t args;
  };
  static constexpr Shape kShapes[] = {{"const", Generator::Kind::Const, 1},
                                      {"ramp", Generator::Kind::Ramp, 3},
                                      {"sine", Generator::Kind::Sine, 3},
                                      {"noise", Generator::Kind::Noise, 2},
                                      {"step", Generator::Kind::Step, 3}};
  const Shape* shape = nullptr;
  for (const auto& s : kShapes) {
    if (SameText(parts[0], s.name)) shape = &s;
  }
  if (!shape) return fail("неизвестный генератор \"" + parts[0] + "\"");
  if (parts.size() != shape->args + 1) {
    return fail(std::string("генератор ") + shape->name + " ждёт " + std::to_string(shape->args) +
                " чисел");
  }
  // Numbers a shape does not take keep these defaults, so "const 7" gets b 0 and period 1. Only
  // the three-number shapes have to pass the period check.
  double n[3] = {0, 0, 1};
  for (size_t i = 0; i < shape->args; ++i) {
    auto v = ParseNumber(parts[i + 1]);
    if (!v) return fail("не число: \"" + parts[i + 1] + "\"");
    n[i] = *v;
  }
  Generator g;
  g.kind = shape->kind;
  g.a = n[0];
  g.b = n[1];
  g.period = n[2];
  if (shape->args == 3 && !(g.period > 0)) return fail("период должен быть больше 0");
  return g;
}

uint16_t GeneratorWord(const Generator& g, double t, std::mt19937& rng) {
  double v = 0;
  switch (g.kind) {
    case Generator::Kind::Const:
      v = g.a;
      break;
    case Generator::Kind::Ramp: {
      // Phase is the fractional part of t/period. For "ramp 0 100 10" at t = 25 s the phase is 0.5
      // and the value is 50, and it drops back to 0 at each new period.
      double phase = t / g.period - std::floor(t / g.period);
      v = g.a + (g.b - g.a) * phase;
      break;
    }
    case Generator::Kind::Sine:
      // a is the centre and b the amplitude: "sine 100 200 8" gives 300 at t = 2 s and -100 at t =
      // 6 s, which the clamp below turns into 0.
      v = g.a + g.b * std::sin(2 * std::numbers::pi * t / g.period);
      break;
    case Generator::Kind::Noise:
      // The value is uniform within a ± b and drawn from the model's seeded generator, so the
      // sequence repeats from run to run.
      v = std::uniform_real_distribution<double>(g.a - g.b, g.a + g.b)(rng);
      break;
    case Generator::Kind::Step: {
      double phase = t / g.period - std::floor(t / g.period);
      // The first half of each period gives a and the second half gives b.
      v = phase < 0.5 ? g.a : g.b;
      break;
    }
  }
  v = RoundHalfEven(v);
  // !(v > 0) maps negatives and NaN to 0, and anything above 65535 is capped, so the result always
  // fits in a word.
  if (!(v > 0)) return 0;
  if (v > 65535) return 65535;
  return static_cast<uint16_t>(v);
}

Area* UnitModel::FindArea(std::string_view name) {
  for (auto& a : areas_) {
    if (SameText(a.name, name)) return &a;
  }
  return nullptr;
}

bool UnitModel::LoadFile(const std::string& path, std::string* error) {
  std::string bytes;
  // The read error is passed on as it stands, without the path prefix that Load errors get.
  if (!ReadWholeFile(path, bytes, error)) return false;
  IniDocument doc;
  // Windows-1251 is the format of the unit's tools; a model typed in a UTF-8
  // editor is taken as it is.
  if (IsValidUtf8WithNonAscii(bytes)) {
    doc.LoadFromUtf8(bytes);
  } else {
    doc.LoadFromBytes(bytes);
  }
  if (!Load(doc, error)) {
    if (error) *error = path + ": " + *error;
    return false;
  }
  return true;
}

bool UnitModel::Load(const IniDocument& doc, std::string* error) {
  // Everything is reset first so a second load cannot mix with the first. fail also clears areas_,
  // leaving no half-built area table, though name_ keeps what was read.
  name_.clear();
  areas_.clear();
  versionOverride_.reset();
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    areas_.clear();
    return false;
  };

  name_ = CleanValue(doc.ReadString("unit", "name", ""));
  const auto* areaLines = doc.Lines("areas");
  if (areaLines == nullptr || areaLines->empty()) return fail("нет раздела [areas] с областями памяти");
  for (const auto& line : *areaLines) {
    std::string value = CleanValue(line.value);
    std::string where = Where("areas", line.key, value);
    if (!line.hasEquals || Trim(line.key).empty()) return fail(where + "ожидается ОБЛАСТЬ=чтение,запись");
    // Each area may be named only once in [areas].
    if (FindArea(line.key)) return fail(where + "область названа дважды");
    auto ops = Split(value, ',');
    // "1" makes a read-only area and "1,2" an area that can be read and written; more than two
    // codes are refused.
    if (ops.empty() || ops.size() > 2) return fail(where + "ожидается код чтения и код записи");
    Area area;
    area.name = Trim(line.key);
    auto readOp = ParseInt(ops[0]);
    if (!readOp || *readOp < 0) return fail(where + "код чтения должен быть числом не меньше 0");
    area.readOp = *readOp;
    // A missing or empty write code leaves Area's default in place, and -1 is accepted as an
    // explicit write code.
    if (ops.size() == 2 && !Trim(ops[1]).empty()) {
      auto writeOp = ParseInt(ops[1]);
      if (!writeOp || *writeOp < -1) return fail(where + "код записи должен быть числом или -1");
      area.writeOp = *writeOp;
    }
    // On the wire an op-code is one byte: two op-codes alike in it collide.
    for (const auto& other : areas_) {
      for (int32_t op : {area.readOp, area.writeOp}) {
        if (op < 0) continue;
        if ((op & 0xFF) == (other.readOp & 0xFF) ||
            (other.writeOp >= 0 && (op & 0xFF) == (other.writeOp & 0xFF))) {
          return fail(where + "код " + std::to_string(op) + " уже занят областью " + other.name);
        }
      }
    }
    // The read and write codes of the same area must also differ in their low byte.
    if (area.writeOp >= 0 && (area.writeOp & 0xFF) == (area.readOp & 0xFF)) {
      return fail(where + "коды чтения и записи совпадают");
    }
    areas_.push_back(std::move(area));
  }

  for (const auto& section : doc.Sections()) {
    std::string upper = UpperCase(section);
    // Every other section must name an area. "LIVE:NAME" holds generators for area NAME, a plain
    // area name holds fixed words, and any other name fails the load.
    if (upper == "UNIT" || upper == "AREAS" || upper == "IDENTITY") continue;
    bool live = upper.rfind("LIVE:", 0) == 0;
    std::string areaName = live ? Trim(section.substr(5)) : section;
    Area* area = FindArea(areaName);
    if (area == nullptr) return fail("раздел [" + section + "]: области " + areaName + " нет в [areas]");
    for (const auto& line : *doc.Lines(section)) {
      std::string value = CleanValue(line.value);
      std::string where = Where(section, line.key, value);
      if (!line.hasEquals) return fail(where + "ожидается адрес=значение");
      auto addr = ParseAddress(line.key);
      if (!addr) return fail(where + "адрес должен быть числом от 0 до 255");
      if (live) {
        std::string why;
        auto g = ParseGenerator(value, &why);
        if (!g) return fail(where + why);
        // A later line for the same address replaces the earlier one. An address can hold both a
        // word and a generator, and Read prefers the generator.
        area->live[*addr] = *g;
      } else {
        auto word = ParseWord(value);
        if (!word) return fail(where + "слово должно быть числом от 0 до 65535");
        area->words[*addr] = *word;
      }
    }
  }

  // The identity block is 24 words of text followed by 8 words of date, starting at addr, in area
  // FLASH unless another is named. addr 224 fills 224..255, and 225 is refused because 225 + 32 >
  // 256.
  if (doc.SectionExists("identity")) {
    std::string areaName = CleanValue(doc.ReadString("identity", "area", "FLASH"));
    Area* area = FindArea(areaName);
    if (area == nullptr) return fail("[identity] area=" + areaName + ": такой области нет в [areas]");
    auto addr = ParseInt(CleanValue(doc.ReadString("identity", "addr", "")));
    if (!addr || *addr < 0 || *addr + 32 > 256) {
      return fail("[identity] addr: нужен адрес от 0 до 224 (32 слова в области)");
    }
    // Each character becomes one word holding its Windows-1251 byte. The text is cut or
    // space-padded to the width, and generators at those addresses are removed so that reads
    // return the text.
    auto put = [&](std::string text, size_t width, int32_t from) {
      text = Utf8ToCp1251(text);
      text.resize(width, ' ');
      for (size_t i = 0; i < width; ++i) {
        area->words[static_cast<size_t>(from) + i] = static_cast<unsigned char>(text[i]);
        area->live.erase(static_cast<uint8_t>(from + static_cast<int32_t>(i)));
      }
    };
    put(CleanValue(doc.ReadString("identity", "text", "")), 24, *addr);
    put(CleanValue(doc.ReadString("identity", "date", "")), 8, *addr + 24);
  }
  return true;
}

std::optional<UnitModel::Target> UnitModel::ForOpCode(uint8_t op) {
  for (auto& a : areas_) {
    // Load keeps low bytes unique, so at most one area can match. Within an area the read code is
    // tried before the write code.
    if ((a.readOp & 0xFF) == op) return Target{&a, false};
    if (a.writeOp >= 0 && (a.writeOp & 0xFF) == op) return Target{&a, true};
  }
  return std::nullopt;
}

uint16_t UnitModel::Read(const Area& area, uint8_t addr, double t) {
  // The override answers every address of the VERSION area, ahead of generators and stored words.
  if (versionOverride_ && SameText(area.name, "VERSION")) return *versionOverride_;
  auto it = area.live.find(addr);
  // A live address gives a value that changes with t; noise generators also draw from rng_.
  if (it != area.live.end()) return GeneratorWord(it->second, t, rng_);
  return area.words[addr];
}

void UnitModel::Write(Area& area, uint8_t addr, uint16_t word) {
  // Dropping the generator makes the written word the one later reads return.
  area.live.erase(addr);
  area.words[addr] = word;
}

bool UnitModel::OverrideVersion(uint16_t word) {
  // Returns false when the model has no VERSION area; main checks this before the server starts.
  if (FindArea("VERSION") == nullptr) return false;
  versionOverride_ = word;
  return true;
}

}  // namespace qdm::sim
