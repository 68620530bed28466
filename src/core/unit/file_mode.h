// The open-file state (file mode) and the enabling of the main commands.
//
// While a calibration file is open the unit's memory is replaced by a scratch
// INI document "tempqdm.ini" in the working directory (its sections belong to
// the calibration-file and memory code). SetFileOpen creates and frees that
// document; both transitions leave an empty file on disk, so a scratch file
// left over from an earlier run never leaks into the next one.
//
// UpdateButtons tells the view that the link or file state changed, so that it
// computes its commands' states again (app/commands.h); every place that changes
// that state ends with it.
#pragma once

namespace qdm {

class UnitSession;

inline constexpr const char* kScratchIniName = "tempqdm.ini";

// Nothing happens when `open` equals the current state. Otherwise the scratch
// document is emptied and written (and freed when turning off), then
// UpdateButtons runs.
void SetFileOpen(UnitSession& ctx, bool open);

// Tells the view that the facts its command states follow have changed.
void UpdateButtons(UnitSession& ctx);

}  // namespace qdm
