// The program states the command and key tables are checked over.
#pragma once

#include "app/commands.h"

namespace qdm::test {

// As the window starts: nothing connected, nothing open.
inline ProgramState StartState() { return {}; }
// After a disconnect the failed-exchange count stands at the limit.
inline ProgramState AfterDisconnect() {
  ProgramState p;
  p.linkLost = true;
  return p;
}
inline ProgramState Connecting() {
  ProgramState p = AfterDisconnect();
  p.connecting = true;
  return p;
}
inline ProgramState Connected() {
  ProgramState p;
  p.connected = true;
  return p;
}
inline ProgramState LinkLost() {
  ProgramState p = Connected();
  p.linkLost = true;
  return p;
}
inline ProgramState FileMode() {
  ProgramState p = AfterDisconnect();
  p.fileOpen = true;
  return p;
}
inline ProgramState FileModeWithUnit() {
  ProgramState p = Connected();
  p.fileOpen = true;
  return p;
}
inline ProgramState FileModeWithLostUnit() {
  ProgramState p = FileModeWithUnit();
  p.linkLost = true;
  return p;
}
inline ProgramState Expert(ProgramState p) {
  p.expertKeys = true;
  return p;
}
inline ProgramState WithStatSet(ProgramState p) {
  p.statisticsSet = true;
  return p;
}
inline ProgramState WithDiagnostics(ProgramState p) {
  p.diagnosticsAllowed = true;
  return p;
}

}  // namespace qdm::test
