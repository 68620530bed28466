// The state the main window owns, as plain core data shared by the core
// services (link, description, editing, monitoring, calibration files).
//
// One Context lives for the whole run of an executable: the GUI's main window
// owns one, the command-line tool owns one, each test makes its own. The
// services are free functions or small classes that take a Context&; nothing
// here is a process-wide global. The user is reached only through the
// interfaces at the bottom (prompt, keyboard, shell view, parameter views),
// which default to silent null objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "app/options.h"
#include "app/shell.h"
#include "app/shell_state.h"
#include "description/param_list.h"
#include "description/unit_settings.h"
#include "expr/expression_parser.h"
#include "link/frame_protocol.h"
#include "link/serial_port.h"
#include "util/ini_document.h"

namespace qdm {

class IParamViews;
class IServiceDataDialog;
class IPollTimer;

class Context {
 public:
  Context();
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;

  // --- options and places --------------------------------------------------
  Options options;
  std::string programDir;  // description files, qdm_gph.ini, Protocol.lst (ends in '/')
  std::string workDir;     // where the scratch "tempqdm.ini" lives (ends in '/')
  char decimalSeparator = '.';

  // --- the link --------------------------------------------------------------
  SerialPort port;
  FrameProtocol link{port};
  bool connected = false;
  int32_t LinkErrors = 0;

  // --- the unit and its description -----------------------------------------
  UnitSettings unit;
  int32_t UnitVersion = -1;
  std::string UnitSerial;  // 24 characters: name 1-19, serial 20-24
  std::string UnitDate;    // 8 characters, "/" separators
  std::string DescFileName;
  IniDocument description;  // the loaded description document

  // --- parameters --------------------------------------------------------------
  ParamList params;
  std::unique_ptr<TExpressionParser> parser;  // one per loaded description
  double rdbInternalRead = 0;   // the raw word being converted on reading
  double rdbInternalWrite = 0;  // the physical value being converted on writing
  bool DisplaySetsChanged = false;

  // --- program files -----------------------------------------------------------
  IniDocument programIni;                 // "qdm_gph.ini", open for the whole run
  std::unique_ptr<IniDocument> scratch;   // "tempqdm.ini" while a file is open
  bool fileOpen = false;                  // file mode

  // --- monitoring ----------------------------------------------------------------
  bool closing = false;
  int32_t GraphsStopCount = 0;
  int32_t StatPauseCount = 0;
  bool StatNewRun = false;
  double GraphTime = 0;

  // --- what the user sees ----------------------------------------------------------
  ShellState shell;
  IPrompt* prompt;
  IKeyboard* keyboard;
  IShellView* view;
  IParamViews* views;
  // The service data dialog (calib/service_data.h); none: never offered.
  IServiceDataDialog* serviceDialog = nullptr;
  // The polling timer (monitor/polling_cycle.h); none: whoever runs the
  // polling ticks drives them by hand (command-line tool, tests).
  IPollTimer* pollTimer = nullptr;

  // The link counts as lost once LOST_COUNT failed exchanges were counted.
  bool LinkLost() const { return options.LOST_COUNT >= 1 && LinkErrors >= options.LOST_COUNT; }
  // Parameter refreshes are allowed: a calibration file is open, or a unit is
  // connected and the link is sound.
  bool CanRead() const { return fileOpen || (connected && !LinkLost()); }

  // Changes the state line and paints it at once (no-op when unchanged).
  void SetStateText(const std::string& text);
  // Tells the view that `shell` changed.
  void NotifyShell();
};

}  // namespace qdm
