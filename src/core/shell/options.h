// The persistent options of the program: one struct with the defaults, loaded
// once at start from a settings file and saved at close.
//
// The settings file is an INI document (section [Options], value names
// compared without regard to case, as "VALCOLWIDTH" and "ValColWidth" are one
// option) in the user's configuration directory:
//   $QDM_CONFIG_FILE, else $XDG_CONFIG_HOME/qdm-config/qdm-config.ini,
//   else ~/.config/qdm-config/qdm-config.ini.
// A value is taken only when it exists and is a number; otherwise the default
// stays. Replacement rules on load: TIMER 0 -> 200, LOST_COUNT below 1 -> 3,
// BACKUP_COUNT below 1 -> 50.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qdm {

class IniDocument;

struct Options {
  int32_t COM_PORT = 0;  // 0: search ports 1..4
  int32_t WAIT_COM_ANSWER = 2000;
  int32_t BAUD_RATE = 19200;
  int32_t OVERLAP = 1;
  int32_t TIMER = 200;
  int32_t LOST_COUNT = 3;
  // 1: an exchange whose answer was lost or corrupted is sent once more.
  int32_t RETRY_ONCE = 1;
  // Backups of a unit's image kept per unit before a load; the oldest beyond
  // this count are removed. Below 1: 50.
  int32_t BACKUP_COUNT = 50;
  std::string Font_Name;  // empty: the design font of the grids
  int32_t Font_Size = 0;  // 0: design size
  int32_t Font_Color = 0;
  int32_t Font_Chars = 1;  // default character set
  int32_t VALCOLWIDTH = 90;
  int32_t GRIDROWHEIGHT = 19;
  int32_t GRAPHSAFETY = 1;
  int32_t GRAPHSAFETYINTERVAL = 500;
  int32_t GRAPHSAFETYDELETE = 250;
  int32_t STATEMODECOUNT = 1;
  int32_t WIDTH = 871;
  int32_t HEIGHT = 636;
  int32_t PARAM_WIDTH = 415;
  int32_t GAUGES_HEIGHT = 25;
  int32_t GAUGEHEIGHT = 22;
  int32_t PARAM_ARRAY_AUTOSAVE = 1;
  std::string SAVEDIR;
  std::string STATDIR;
  std::string GRPHDIR;
  // Device paths of port numbers 1..4 (PORT1..PORT4).
  std::array<std::string, 4> PORT_PATHS = {"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0",
                                           "/dev/ttyS1"};
};

// Where the settings file lives (see the header comment).
std::string DefaultOptionsPath();

// Applies the values of section [Options] of `doc` over `opt` (missing or
// malformed values keep what `opt` holds), then the replacement rules.
void ReadOptions(const IniDocument& doc, Options& opt);
// Writes every option into section [Options] of `doc`.
void WriteOptions(const Options& opt, IniDocument& doc);

// File forms of the above. Load never fails towards the caller (a missing or
// unreadable file leaves the defaults); Save returns false with a reason.
Options LoadOptions(const std::string& path);
bool SaveOptions(const Options& opt, const std::string& path, std::string* error = nullptr);

}  // namespace qdm
