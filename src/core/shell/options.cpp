/*
 * Maps the Options fields to INI keys through two tables of member pointers, so reading and
 * writing walk the same list and a new option needs one table line. ReadOptions takes each value
 * with the field's current value as the default and then applies the replacement rules;
 * WriteOptions writes every field back. LoadOptions and SaveOptions wrap them around a UTF-8 file:
 * loading falls back to defaults, saving merges into what the file already holds and creates its
 * folder first.
 */
#include "shell/options.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "util/atomic_file.h"
#include "util/ini_document.h"

namespace qdm {
namespace {

constexpr const char* kSection = "Options";

struct IntOption {
  const char* name;  // spelling used when writing; reading ignores case
  int32_t Options::*field;
};
struct TextOption {
  const char* name;
  std::string Options::*field;
};

// Key spellings here are what gets written, e.g. "ValColWidth" for the VALCOLWIDTH field.
constexpr IntOption kIntOptions[] = {
    {"COM_PORT", &Options::COM_PORT},
    {"WAIT_COM_ANSWER", &Options::WAIT_COM_ANSWER},
    {"BAUD_RATE", &Options::BAUD_RATE},
    {"OVERLAP", &Options::OVERLAP},
    {"TIMER", &Options::TIMER},
    {"LOST_COUNT", &Options::LOST_COUNT},
    {"RETRY_ONCE", &Options::RETRY_ONCE},
    {"BACKUP_COUNT", &Options::BACKUP_COUNT},
    {"Font_Size", &Options::Font_Size},
    {"Font_Color", &Options::Font_Color},
    {"Font_Chars", &Options::Font_Chars},
    {"ValColWidth", &Options::VALCOLWIDTH},
    {"GRIDROWHEIGHT", &Options::GRIDROWHEIGHT},
    {"GRAPHSAFETY", &Options::GRAPHSAFETY},
    {"GRAPHSAFETYINTERVAL", &Options::GRAPHSAFETYINTERVAL},
    {"GRAPHSAFETYDELETE", &Options::GRAPHSAFETYDELETE},
    {"STATEMODECOUNT", &Options::STATEMODECOUNT},
    {"WIDTH", &Options::WIDTH},
    {"HEIGHT", &Options::HEIGHT},
    {"PARAM_WIDTH", &Options::PARAM_WIDTH},
    {"GAUGES_HEIGHT", &Options::GAUGES_HEIGHT},
    {"GAUGEHEIGHT", &Options::GAUGEHEIGHT},
    {"PARAM_ARRAY_AUTOSAVE", &Options::PARAM_ARRAY_AUTOSAVE},
};

constexpr TextOption kTextOptions[] = {
    {"Font_Name", &Options::Font_Name},
    {"SAVEDIR", &Options::SAVEDIR},
    {"STATDIR", &Options::STATDIR},
    {"GRPHDIR", &Options::GRPHDIR},
};

// Index 0 gives "PORT1", index 3 gives "PORT4".
std::string PortKey(size_t i) {
  return "PORT" + std::to_string(i + 1);
}

std::string EnvOrEmpty(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

// QDM_CONFIG_FILE is taken as it stands, even when relative; with XDG_CONFIG_HOME "cfg" and HOME
// "/home/u" the result is "/home/u/.config/qdm-config/qdm-config.ini", and without HOME it is
// relative to the current directory.
std::string DefaultOptionsPath() {
  const std::string explicitFile = EnvOrEmpty("QDM_CONFIG_FILE");
  if (!explicitFile.empty()) return explicitFile;
  // XDG says a relative XDG_CONFIG_HOME is invalid and must be ignored.
  std::string base = EnvOrEmpty("XDG_CONFIG_HOME");
  if (base.empty() || base.front() != '/') {
    const std::string home = EnvOrEmpty("HOME");
    base = (home.empty() ? std::string(".") : home) + "/.config";
  }
  return base + "/qdm-config/qdm-config.ini";
}

void ReadOptions(const IniDocument& doc, Options& opt) {
  for (const IntOption& o : kIntOptions)
    opt.*o.field = doc.ReadInteger(kSection, o.name, opt.*o.field);
  for (const TextOption& o : kTextOptions)
    opt.*o.field = doc.ReadString(kSection, o.name, opt.*o.field);
  for (size_t i = 0; i < opt.PORT_PATHS.size(); ++i)
    opt.PORT_PATHS[i] = doc.ReadString(kSection, PortKey(i), opt.PORT_PATHS[i]);

  // A polling interval of 0 (or less) would make the timer spin or never run.
  if (opt.TIMER <= 0) opt.TIMER = 200;
  // The rules run after reading, so they cover a bad value from the file and a bad value already
  // in `opt` alike: LOST_COUNT 0 becomes 3.
  if (opt.LOST_COUNT < 1) opt.LOST_COUNT = 3;
  if (opt.BACKUP_COUNT < 1) opt.BACKUP_COUNT = 50;
}

void WriteOptions(const Options& opt, IniDocument& doc) {
  for (const IntOption& o : kIntOptions) doc.WriteInteger(kSection, o.name, opt.*o.field);
  for (const TextOption& o : kTextOptions) doc.WriteString(kSection, o.name, opt.*o.field);
  for (size_t i = 0; i < opt.PORT_PATHS.size(); ++i)
    doc.WriteString(kSection, PortKey(i), opt.PORT_PATHS[i]);
}

// The settings file is ours alone (no Windows tool shares it), so it is kept in
// UTF-8: a directory name outside Windows-1251 must come back as it was saved.
Options LoadOptions(const std::string& path) {
  Options opt;
  std::string bytes;
  if (path.empty() || !ReadRegularFile(path, kOptionsFileLimit, bytes)) return opt;
  IniDocument doc;
  doc.LoadFromUtf8(bytes);
  ReadOptions(doc, opt);
  return opt;
}

bool SaveOptions(const Options& opt, const std::string& path, std::string* error) {
  if (path.empty()) {
    if (error) *error = "не задан файл настроек";
    return false;
  }
  // Keep whatever else the file holds (other sections, unknown keys).
  IniDocument doc;
  std::string bytes;
  // An unreadable or missing file leaves the document empty, so only section [Options] is written
  // then.
  if (ReadRegularFile(path, kOptionsFileLimit, bytes)) doc.LoadFromUtf8(bytes);
  WriteOptions(opt, doc);

  // A bare file name has an empty parent, so no folder is created and the file goes into the
  // current directory.
  const std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (!dir.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
      if (error) *error = "не удалось создать папку " + dir.string() + ": " + ec.message();
      return false;
    }
  }
  return WriteFileAtomic(path, doc.ToUtf8(), error);
}

}  // namespace qdm
