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
// a scratch INI document: section "data_sheet" holds the words. Its file is
// private to this process (unit/file_mode.h) and removed with file mode or,
// at the latest, with this object.
struct FileMode {
  FileMode() = default;
  ~FileMode();
  FileMode(const FileMode&) = delete;
  FileMode& operator=(const FileMode&) = delete;

  bool open = false;
  std::unique_ptr<IniDocument> scratch;
  // The folder of the scratch file (ends in '/'); empty: the user's runtime
  // folder ($XDG_RUNTIME_DIR), else the temporary folder.
  std::string workDir;
  std::string scratchPath;  // the scratch file while it exists
};

}  // namespace qdm
