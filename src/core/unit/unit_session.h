// Everything that talking to a unit needs, as owned parts:
//   options  the persistent options (waiting times, ports, LOST_COUNT, ...)
//   program  the program folder and its INI "qdm_gph.ini"
//   shell    what the user sees and how the core asks (state line, prompt, keys)
//   unit     the serial link and the identity of the unit on it
//   file     the open calibration file standing in for a unit (file mode)
//   desc     the loaded description: settings, parameter list, evaluator
//   views    where the parameter list is shown (pages, meters grid, gauges)
// The layers above (monitoring, editing, calibration files) work on a
// UnitSession; the program's UnitSession adds the parts only they need.
#pragma once

#include <cstdint>
#include <functional>

#include "description/loaded_description.h"
#include "shell/options.h"
#include "shell/program_files.h"
#include "shell/shell.h"
#include "unit/unit_link.h"

namespace qdm {

class IParamViews;

// The polling timer as the unit's connection sees it: switched on when a unit
// connects and off when it goes. The GUI's threaded timer implements it; where
// nobody runs a timer (the command-line tool, tests) it is null and whoever
// runs the polling ticks drives them by hand.
class IPollTimer {
 public:
  virtual ~IPollTimer() = default;
  virtual void SetEnabled(bool enabled) = 0;
  virtual bool Enabled() const = 0;
};

class UnitSession {
 public:
  UnitSession();
  virtual ~UnitSession();
  UnitSession(const UnitSession&) = delete;
  UnitSession& operator=(const UnitSession&) = delete;

  Options options;
  ProgramFiles program;
  Shell shell;
  UnitLink unit;
  FileMode file;
  LoadedDescription desc;
  IParamViews* views;
  IPollTimer* pollTimer = nullptr;
  // Run once a unit is connected and identified, before polling starts (the
  // program offers the service data dialog here). Its error is reported after
  // the connection is finished.
  std::function<void()> afterIdentify;

  // The link counts as lost once LOST_COUNT failed exchanges were counted.
  bool LinkLost() const {
    return options.LOST_COUNT >= 1 && unit.linkErrors >= options.LOST_COUNT;
  }
  // Parameter refreshes are allowed: a calibration file is open, or a unit is
  // connected and the link is sound.
  bool CanRead() const { return file.open || (unit.connected && !LinkLost()); }
};

}  // namespace qdm
