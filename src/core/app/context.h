// The state the main window owns for the whole run, as owned parts: the unit
// session (options, program files, shell, link and identity, file mode, loaded
// description; unit/unit_session.h) and what only the upper layers need: the
// live displays' shared state and the service data dialog.
//
// One Context lives for the whole run of an executable: the GUI's main window
// owns one, the command-line tool owns one, each test makes its own. Nothing
// here is a process-wide global.
#pragma once

#include "calib/protocol_log.h"
#include "monitor/monitor_session.h"

namespace qdm {

class IServiceDataDialog;

class Context : public MonitorSession {
 public:
  Context();
  ~Context() override;

  // The service data dialog (calib/service_data.h); none: never offered.
  IServiceDataDialog* serviceDialog = nullptr;
};

// The service data offer of the program's own dialog (calib/service_data.h).
bool ShowServiceData(Context& ctx, bool force, const CalendarDate& today);
inline bool ShowServiceData(Context& ctx, bool force) {
  return ShowServiceData(ctx, force, Today());
}
bool ServiceDataGesture(Context& ctx);

}  // namespace qdm
