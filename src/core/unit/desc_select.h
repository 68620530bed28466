// Choosing the description file for the unit on the line (or for the version
// of an opened calibration file).
//
// Every ".bin" container in the description folders (the user's first when
// there is one, then the program folder: shell/program_files.h; a name the
// user's folder holds hides the program folder's) whose header checks out is
// asked for the unit's version with the op-code and address of its own header
// (one exchange per file); the files whose version range holds that version
// are the candidates. Plain ".ini" descriptions join only while Ctrl, Shift and
// Alt are held (expert mode). One candidate is taken; several go to the
// value pick; none is an error. Files are examined in name order, folder by
// folder.
#pragma once

#include <string>

namespace qdm {

class UnitSession;

inline constexpr const char* kChooseDescCaption = "Выберите файл настройки";

// Whether `path` is a sound description file that fits the unit's version.
// May read the version word (sets ctx.unit.version); throws ENoAnswer
// "Устройство не обнаружено" when that read gets no answer. In file mode the
// version of the opened calibration file is used without any exchange.
// Reading an ".ini" file sets ctx.desc.settings from its settings section.
bool CheckDescriptionFile(UnitSession& ctx, const std::string& path);

// Full path of the chosen file. Throws EError when no file fits, EAbort when
// the user cancels the choice, ENoAnswer from CheckDescriptionFile.
std::string SelectDescriptionFile(UnitSession& ctx);

}  // namespace qdm
