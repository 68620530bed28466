// Moving the calibration image between the unit (or an open calibration file)
// and ".qdm"/".3dl" files.
//
// The image is the run of FLASH words startaddr..Endaddr of the unit settings.
// With a unit every word is one exchange (FLASH_READ to save, FLASH_WRITE to
// load); in file mode the words live in section "DATA_SHEET" of the scratch
// INI and the file's version in "HEADER"/"version". Loading a ".qdm" file
// without a unit is how file mode starts: the file's version picks the
// description, the image fills the scratch INI.
//
// The functions here are what the Save and Load buttons run after their
// dialogs (the GUI owns the dialogs; the checks and filter texts that come
// before them are here too, so every front end behaves alike). Questions go
// through ctx.shell.prompt; anything but Yes ends the action with EAbort. Failures
// are EError with the text the user sees.
//
// A ".qdm" load writes only addresses of the description's image
// (startaddr..Endaddr, within the frame's address byte): a file with any other
// address is refused whole, naming them, before the first word is sent.
// A load sends every word even when the unit leaves some unanswered, but then
// reports how many were not confirmed instead of claiming success; a line that
// goes silent ends it early (calib/word_transfer.h).
// Before the first word the unit's image is backed up (calib/backup_store.h):
// a backup that cannot be written stops the load there. After the last word
// every word is read back (calib/image_words.h); a word the unit did not keep
// fails the load with the count and the addresses instead of kCalibLoaded.
#pragma once

#include <string>

namespace qdm {

class UnitSession;

inline constexpr const char* kSaveDialogTitle = "Сохранение калибровок";
inline constexpr const char* kSaveDefaultExt = "*.qdm";
inline constexpr const char* kLoadDialogTitle = "Загрузка калибровок";
inline constexpr const char* kCalibSaved = "Калибровки сохранены";
inline constexpr const char* kCalibLoaded = "Калибровки успешно загружены";
inline constexpr const char* kLoadErrorPrefix = "Ошибка загрузки файла: \r\n";
// Addresses of a ".qdm" file outside the image: first, last address of the
// image, then the offending addresses.
inline constexpr const char* kAddressesOutsideImage =
    "Адреса файла вне области калибровок блока (%d..%d): %s";

// SaveBtn before its dialog: the image range and the read op-code must exist.
void CheckCanSave(const UnitSession& ctx);
// The save dialog's filter; ".3dl" is offered only with a unit and Ctrl held.
std::string SaveFilter(const UnitSession& ctx, bool ctrlHeld);
// SaveBtn after its dialog: an existing file is replaced only on Yes.
void ConfirmReplace(UnitSession& ctx, const std::string& path);

// LoadBtn before its dialog: with a sound link the image range and the write
// op-code must exist and both formats are offered; otherwise only ".qdm"
// (which then opens in file mode).
std::string LoadFilter(const UnitSession& ctx);

// Start folder of both dialogs: SAVEDIR when it names an existing folder,
// else the program folder. RememberCalibDir stores the chosen file's folder.
std::string CalibDialogDir(const UnitSession& ctx);
void RememberCalibDir(UnitSession& ctx, const std::string& chosenPath);

// Saves the image of the unit (or of the open file) to `path`: ".3dl" by
// extension, the ".qdm" layout for any other. The file is replaced whole.
void SaveCalibrationFile(UnitSession& ctx, const std::string& path);

// Loads `path` into the unit, or opens a ".qdm" file in file mode when no
// unit is connected. Ends in every case with the access word, Identify and
// ReadCalibrations.
void LoadCalibrationFile(UnitSession& ctx, const std::string& path);

// File mode: writes the edited image back into the ".qdm" file it came from,
// keeping that file's header (versions), its addresses and their order, with
// a new CRC. The file is replaced whole or not at all.
void WriteBackCalibrationFile(UnitSession& ctx, const std::string& path);

}  // namespace qdm
