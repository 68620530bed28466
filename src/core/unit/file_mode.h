// The open-file state (file mode) and the enabling of the main commands.
//
// While a calibration file is open the unit's memory is replaced by a scratch
// INI document "tempqdm.ini" in the working directory (its sections belong to
// the calibration-file and memory code). SetFileOpen creates and frees that
// document; both transitions leave an empty file on disk, so a scratch file
// left over from an earlier run never leaks into the next one.
//
// UpdateButtons derives the enabled commands from the link and file state and
// hands the result to the view; every place that changes that state ends with it.
#pragma once

namespace qdm {

class UnitSession;

inline constexpr const char* kScratchIniName = "tempqdm.ini";

// Nothing happens when `open` equals the current state. Otherwise the scratch
// document is emptied and written (and freed when turning off), then Save,
// Close and ReRead are set for the new state and UpdateButtons runs.
void SetFileOpen(UnitSession& ctx, bool open);

// Save and ReRead: a file is open, or a unit is connected and the link is sound.
// Making and loading graphs and statistics: connected or a file is open.
// Tells the view.
void UpdateButtons(UnitSession& ctx);

}  // namespace qdm
