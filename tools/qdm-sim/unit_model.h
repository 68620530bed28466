// The memory of a simulated control unit, read from a unit model file.
//
// Design: a unit is a list of named areas; each area is 256 words (only the low
// 8 bits of an address travel on the wire) reached by one read op-code and
// optionally one write op-code. An address may instead hold a live generator
// (ramp, sine, noise, step, const) whose value is computed at the moment of the
// read from the seconds since the simulator started. The model is loaded once;
// writes change the words in memory only, never the model file.
//
// Model file (INI, Windows-1251, ASCII or UTF-8; names compared without case):
//   [unit]      name=free text
//   [areas]     AREA=read_opcode[,write_opcode]     (write -1/absent: read-only)
//   [AREA]      address=word                        (decimal or $hex)
//   [live:AREA] address=generator
//   [identity]  area=, addr=, text= (24 chars), date= (8 chars): one character
//               (Windows-1251 code) per word from addr on
// Text after " ;" in a value is a comment; a value in double quotes is taken
// literally (to keep leading blanks or a ';' in an identity text).
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace qdm {
class IniDocument;
}

namespace qdm::sim {

struct Generator {
  enum class Kind { Const, Ramp, Sine, Noise, Step };
  Kind kind = Kind::Const;
  double a = 0;  // const: value; ramp/step: low; sine/noise: centre
  double b = 0;  // ramp/step: high; sine/noise: amplitude
  double period = 1;
};

// "ramp 0 1000 20", "sine 2000 500 10", "noise 800 20", "step 0 1 4", "const 7".
std::optional<Generator> ParseGenerator(std::string_view text, std::string* error);
// The generator's value at `t` seconds, rounded and clamped to a word.
uint16_t GeneratorWord(const Generator& g, double t, std::mt19937& rng);

struct Area {
  std::string name;
  int32_t readOp = -1;
  int32_t writeOp = -1;  // -1: read-only
  std::array<uint16_t, 256> words{};
  std::map<uint8_t, Generator> live;
};

class UnitModel {
 public:
  explicit UnitModel(uint32_t seed = 1) : rng_(seed) {}

  // Replaces the model with the document's; false with a message naming the
  // section and line at fault (the model is then empty).
  bool Load(const IniDocument& doc, std::string* error);
  bool LoadFile(const std::string& path, std::string* error);

  const std::string& Name() const { return name_; }
  const std::vector<Area>& Areas() const { return areas_; }
  // Area by name (without regard to case), or null.
  Area* FindArea(std::string_view name);

  // Which area an op-code byte reaches and in which direction.
  struct Target {
    Area* area = nullptr;
    bool write = false;
  };
  std::optional<Target> ForOpCode(uint8_t op);

  // The word at `addr` of `area` at `t` seconds after start.
  uint16_t Read(const Area& area, uint8_t addr, double t);
  // Stores a word; a live address becomes that constant.
  void Write(Area& area, uint8_t addr, uint16_t word);

  // Every address of the VERSION area reads `word` (another unit's firmware).
  // False when the model has no VERSION area.
  bool OverrideVersion(uint16_t word);

 private:
  std::string name_;
  std::vector<Area> areas_;
  std::optional<uint16_t> versionOverride_;
  std::mt19937 rng_;
};

}  // namespace qdm::sim
