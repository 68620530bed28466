/*
 * Fills ProgramState from a session and passes it to ComputeCommandStates. The MonitorSession
 * overload reuses the UnitSession one through the cast, then adds the graph and statistics pause
 * facts.
 */
#include "app/program_facts.h"

#include "monitor/monitor_session.h"
#include "monitor/statistics_set.h"
#include "unit/unit_session.h"

namespace qdm {

ProgramState ProgramStateOf(const UnitSession& s) {
  ProgramState p;
  p.connected = s.unit.connected;
  p.linkLost = s.LinkLost();
  p.fileOpen = s.file.open;
  p.diagnosticsAllowed = s.shell.state.diagnosticsVisible;
  return p;
}

ProgramState ProgramStateOf(const MonitorSession& s) {
  ProgramState p = ProgramStateOf(static_cast<const UnitSession&>(s));
  p.graphsStopCount = s.display.graphsStopCount;
  p.statPauseCount = s.display.statPauseCount;
  p.statPauseUsed = s.display.statPauseUsed;
  p.statisticsSet = HasStatisticsSet(s);
  return p;
}

// Computes the states of every command and returns the one for id.
CommandState CommandStateOf(const UnitSession& s, Command id) {
  return ComputeCommandStates(ProgramStateOf(s))[id];
}

CommandState CommandStateOf(const MonitorSession& s, Command id) {
  return ComputeCommandStates(ProgramStateOf(s))[id];
}

}  // namespace qdm
