// Which folders the program reads and writes its own files in.
//
// PlaceProgramFiles looks at the program folder once at start: a folder the
// user may write into keeps everything (the build tree, a private copy: the
// behaviour of every version so far); any other (an installation for the
// whole system) gets the user's data folder beside it, for "qdm_gph.ini",
// "Protocol.lst" and descriptions of the user's own. The check is a parameter
// so tests can decide it: root may write into any folder.
#pragma once

#include <functional>
#include <string>

#include "shell/program_files.h"

namespace qdm {

inline constexpr const char* kUserFolderName = "qdm-config";

// $XDG_DATA_HOME/qdm-config/ (an absolute XDG_DATA_HOME only), else
// $HOME/.local/share/qdm-config/; "" when neither is set.
std::string UserDataDir();
// True when files can be created in the folder `dir`.
bool FolderWritable(const std::string& dir);

using WritableCheck = std::function<bool(const std::string& dir)>;

// Sets `files.dir` to `programDir` and `files.userDir` to "" when the program
// folder is writable, else to `userDataDir`, creating it when missing (a
// folder that cannot be made shows up as a failed write of the file later).
void PlaceProgramFiles(ProgramFiles& files, const std::string& programDir,
                       const std::string& userDataDir,
                       const WritableCheck& writable = FolderWritable);

// Loads "qdm_gph.ini" and names the file it is saved to. With a user folder
// the user's copy is read when there is one, else the program folder's (the
// set-ups that came with the program); either way it is saved to the user's.
void OpenProgramIni(ProgramFiles& files);

}  // namespace qdm
