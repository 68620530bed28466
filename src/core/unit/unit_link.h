// The link to a unit and what identifies the unit on it, and the calibration
// file that stands in for a unit in file mode.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "link/frame_protocol.h"
#include "link/serial_port.h"
#include "util/ini_document.h"

namespace qdm {

struct UnitLink {
  SerialPort port;
  FrameProtocol frames{port};
  bool connected = false;
  int32_t linkErrors = 0;  // failed exchanges in a row, up to LOST_COUNT
  int32_t version = -1;    // of the connected unit or of the open file
  std::string serial;      // 24 characters: name 1-19, serial 20-24
  std::string date;        // 8 characters, "/" separators
};

// While a calibration file is open (file mode) the unit's memory is replaced by
// a scratch INI document: section "data_sheet" holds the words.
struct FileMode {
  bool open = false;
  std::unique_ptr<IniDocument> scratch;
  std::string workDir;  // where the scratch "tempqdm.ini" lives (ends in '/')
};

}  // namespace qdm
