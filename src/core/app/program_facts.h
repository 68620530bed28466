// The facts of ProgramState (app/commands.h) read off the program's own state,
// so that every window, the command-line tool and the tests compute the
// commands' states from the same place.
#pragma once

#include "app/commands.h"

namespace qdm {

class MonitorSession;
class UnitSession;

// The link, file mode and the description's diagnostics tab.
ProgramState ProgramStateOf(const UnitSession& session);
// The same with the graphs' and statistics' pause counters.
ProgramState ProgramStateOf(const MonitorSession& session);

// One command's state for the main window (no chart in its graph box).
CommandState CommandStateOf(const UnitSession& session, Command id);
CommandState CommandStateOf(const MonitorSession& session, Command id);

}  // namespace qdm
