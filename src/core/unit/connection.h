// Connecting to a unit and keeping the link's state visible.
//
// Connect(true) searches the ports (COM1..COM4, or the one configured, or the
// single device given with --port; when COM1..COM4 give no unit, the other
// serial devices present are offered by name), lets the description choice ask the unit
// for its version on each, loads the chosen description, identifies the unit
// and ends in the connected state; Connect(false) ends in the disconnected
// state. Both finish the same way whatever happened on the road, so an error
// always leaves a consistent window (lamp, state line, caption, buttons).
//
// The link state is the failed-exchange count LinkErrors of the UnitSession:
// SetLinkErrors moves it and keeps the lamp, the Save/ReRead commands and the
// state line in step; reaching LOST_COUNT declares the link lost, and only a
// successful CheckSameUnit followed by SetLinkErrors(0) declares it sound again,
// which re-reads every calibration. Everything the user sees goes into
// ctx.shell.state and is handed to ctx.shell.view.
#pragma once

#include <cstdint>

namespace qdm {

class UnitSession;

inline constexpr const char* kNoDevice = "Устройство не обнаружено";
inline constexpr const char* kUnitLinkError = "Ошибка связи с блоком";
inline constexpr const char* kDeviceLinkError = "Ошибка связи с устройством";
inline constexpr const char* kOtherUnit = "Подключен другой блок!";
// The list in which a search that found no unit on ports 1..4 offers the
// other serial devices present (PortConfig::deviceRoot).
inline constexpr const char* kChoosePortCaption = "Блок не найден. Выберите порт";

// Connects (true) or disconnects (false). Throws what the road met (ENoAnswer
// when no unit answers, EError from the description, EAbort when the user
// cancelled a choice) after the finish has run.
void Connect(UnitSession& ctx, bool wanted);

// Opens port number `port` (1..4; with --port the one device), sets the modem
// lines, purges, and chooses the description file by the unit's version.
// Throws ENoAnswer when the port does not open (with the port's reason on a
// second line); closes the link again on any failure.
bool OpenLink(UnitSession& ctx, int port);
void CloseLink(UnitSession& ctx);

// Reads the version word and the identity block into UnitVersion, UnitSerial
// and UnitDate and shows them in VersionText. In file mode it shows the open
// file's version instead and returns false.
bool Identify(UnitSession& ctx);

// One version read: true when the unit answers with UnitVersion. An unanswered
// read counts as a failed exchange; another version shows "Подключен другой блок!".
bool CheckSameUnit(UnitSession& ctx);

void SetLinkErrors(UnitSession& ctx, int32_t count);

// Refreshes every readable settings and diagnostics parameter that is shown,
// when a file is open or the link is sound.
void ReadCalibrations(UnitSession& ctx);

}  // namespace qdm
