// The open-file state (file mode) and the enabling of the main commands.
//
// While a calibration file is open the unit's memory is replaced by a scratch
// INI document (its sections belong to the calibration-file and memory code).
// Its file is this process's own: a new name of the pattern kScratchPattern,
// made exclusively (mode 0600) in ctx.file.workDir, or when that is empty in
// the user's runtime folder ($XDG_RUNTIME_DIR) or else the temporary folder.
// So two programs never share it and no user's file is ever overwritten.
// SetFileOpen creates the document and its file, and removes both again; the
// file also goes when the session ends.
//
// UpdateButtons tells the view that the link or file state changed, so that it
// computes its commands' states again (app/commands.h); every place that changes
// that state ends with it.
#pragma once

#include <string>

namespace qdm {

class UnitSession;

// mkstemps pattern of the scratch file's name.
inline constexpr const char* kScratchPattern = "qdm-scratch-XXXXXX.ini";

// The folder a scratch file is made in (ends in '/'); see above.
std::string ScratchFolder(const UnitSession& ctx);

// Nothing happens when `open` equals the current state. Otherwise the scratch
// document is made empty with a new file (or freed, its file removed), then
// UpdateButtons runs.
void SetFileOpen(UnitSession& ctx, bool open);

// Tells the view that the facts its command states follow have changed.
void UpdateButtons(UnitSession& ctx);

}  // namespace qdm
