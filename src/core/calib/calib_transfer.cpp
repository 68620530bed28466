#include "calib/calib_transfer.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include "unit/unit_session.h"
#include "unit/file_mode.h"
#include "calib/backup_store.h"
#include "calib/calib_file.h"
#include "calib/image_words.h"
#include "calib/word_transfer.h"
#include "unit/desc_select.h"
#include "unit/param_loader.h"
#include "unit/connection.h"
#include "unit/memory_ops.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

constexpr const char* kHeaderSection = "HEADER";
constexpr const char* kVersionKey = "version";
constexpr const char* kDataSection = "DATA_SHEET";

constexpr const char* kQdmFilter = "QDM-Files (*.qdm)|*.qdm";
constexpr const char* kQdm3dlFilter = "QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl";
constexpr const char* kAllFilter =
    "All-Files (*.qdm;*.3dl)|*.qdm;*.3dl|QDM-Files (*.qdm)|*.qdm|VRL-Files (*.3dl)|*.3dl";

constexpr const char* kNoLinkToUnit = "Ошибка связи с устройством";
constexpr const char* kReadFailed = "Ошибка чтения из устройства";

// Sets the state line for the length of one operation and clears it however
// the operation ends.
class StateLine {
 public:
  StateLine(UnitSession& ctx, const char* text) : ctx_(ctx) { ctx_.shell.SetStateText(text); }
  ~StateLine() { ctx_.shell.SetStateText(""); }
  StateLine(const StateLine&) = delete;
  StateLine& operator=(const StateLine&) = delete;

 private:
  UnitSession& ctx_;
};

void RequireSameUnit(UnitSession& ctx) {
  if (!CheckSameUnit(ctx)) throw EError(kNoLinkToUnit);
}

// What one load has learnt that its closing steps need.
struct LoadState {
  // The unit on the line could not be confirmed as the identified one, or the
  // image went in only in part: its version word must not receive the
  // identified unit's version.
  bool unitUnconfirmed = false;
};

void RequireSameUnitForLoad(UnitSession& ctx, LoadState& state) {
  if (!CheckSameUnit(ctx)) {
    state.unitUnconfirmed = true;
    throw EError(kNoLinkToUnit);
  }
}

void RequireImageRange(const UnitSession& ctx) {
  if (ctx.desc.settings.startaddr < 0) throw EError("Нет настройки начального адреса!");
  if (ctx.desc.settings.Endaddr < 0) throw EError("Нет настройки конечного адреса!");
}

// The reader's message names the file and the reason (missing, no regular
// file, too large for an image).
std::string ReadCalibFile(const std::string& path) {
  std::string bytes, error;
  if (!ReadRegularFile(path, kCalibFileLimit, bytes, &error)) throw EError(error);
  return bytes;
}

// The addresses of `pairs` that the image of the description does not hold or
// that the frame's address byte cannot carry, in file order.
std::vector<int32_t> AddressesOutsideImage(const UnitSettings& u,
                                           const std::vector<CalibPair>& pairs) {
  constexpr int32_t kLastFrameAddress = 0xFF;
  std::vector<int32_t> outside;
  for (const CalibPair& p : pairs) {
    const bool inImage = p.address >= u.startaddr && p.address <= u.Endaddr;
    const bool inFrame = p.address >= 0 && p.address <= kLastFrameAddress;
    if (!inImage || !inFrame) outside.push_back(p.address);
  }
  return outside;
}

void RequireAddressesInImage(const UnitSession& ctx, const std::vector<CalibPair>& pairs) {
  RequireImageRange(ctx);
  const std::vector<int32_t> outside = AddressesOutsideImage(ctx.desc.settings, pairs);
  if (outside.empty()) return;
  constexpr size_t kNamed = 10;
  std::string list;
  for (size_t i = 0; i < outside.size() && i < kNamed; ++i) {
    if (i) list += ", ";
    list += std::to_string(outside[i]);
  }
  if (outside.size() > kNamed) list += Format(" ... (всего %zu)", outside.size());
  throw EError(Format(kAddressesOutsideImage, ctx.desc.settings.startaddr,
                      ctx.desc.settings.Endaddr, list.c_str()));
}

void WriteCalibFile(const std::string& path, std::string_view bytes) {
  std::string error;
  if (!WriteFileAtomic(path, bytes, &error)) {
    throw EError(Format("Ошибка записи файла %s:\r\n%s", path.c_str(), error.c_str()));
  }
}

// The word at `address` of the open file's image; false when the image has none.
bool FileWord(const UnitSession& ctx, int32_t address, int32_t& value) {
  const std::string* text = ctx.file.scratch ? ctx.file.scratch->FindValue(kDataSection,
                                                                 std::to_string(address))
                                        : nullptr;
  if (!text) return false;
  value = StrToIntDef(*text, 0);  // a value that is not a number reads as 0
  return true;
}

void WriteImageToScratch(UnitSession& ctx, const QdmImage& image) {
  IniDocument& ini = *ctx.file.scratch;
  ini.WriteInteger(kHeaderSection, kVersionKey, image.version);
  for (const CalibPair& p : image.pairs) {
    ini.WriteInteger(kDataSection, std::to_string(p.address), p.value);
  }
  // The document in memory is what file mode works on; a scratch file that
  // cannot be written does not stop the load.
  ini.Save();
}

// Version rule for a file made on another firmware than the unit's.
void CheckLoadVersion(UnitSession& ctx, int32_t fileVersion) {
  const UnitSettings& u = ctx.desc.settings;
  const bool refused = (u.MinVersionLoad > 0 && fileVersion < u.MinVersionLoad) ||
                       (u.MaxVersionLoad > 0 && fileVersion > u.MaxVersionLoad);
  if (refused && !ctx.shell.keyboard->Current().All()) {
    ctx.shell.prompt->ShowMessage(Format("Загрузка калибровок версии %d\r\nв блок версии %d запрещена!",
                                   fileVersion, ctx.unit.version),
                            MessageKind::Error);
    throw EAbort();
  }
  const std::string question = Format(
      "Указанный файл содержит калибровки версии %d\r\nТекущая версия блока %d.\r\n"
      "Возможна запись некорректных калибровок.\r\nЗагрузить?",
      fileVersion, ctx.unit.version);
  if (ctx.shell.prompt->Ask(question, Buttons::YesCancel, MessageKind::Warning) != Answer::Yes) {
    throw EAbort();
  }
}

// Backs the unit's image up (nothing is written when that fails), sends one
// word per pair and reads every one of them back. An incomplete run or a word
// the unit did not keep is an error that says what the unit holds, and keeps
// the access word from marking a torn image as whole.
void WriteImage(UnitSession& ctx, const std::vector<CalibPair>& pairs, LoadState& state) {
  ctx.shell.SetStateText("Резервное копирование калибровок блока");
  WriteUnitBackup(ctx);
  ctx.shell.SetStateText("Загрузка калибровок из файла");
  const WordRunResult run = WriteWordRun(ctx, ctx.desc.settings.FLASH_WRITE, pairs);
  if (run.stopped) state.unitUnconfirmed = true;
  ThrowIfIncomplete(ctx, run);
  ctx.shell.SetStateText("Проверка записи");
  const VerifyResult verified = VerifyWords(ctx, ctx.desc.settings.FLASH_READ, pairs);
  if (!verified.Ok()) state.unitUnconfirmed = true;
  ThrowIfMismatch(verified);
}

void Load3dl(UnitSession& ctx, const std::string& path, LoadState& state) {
  RequireSameUnitForLoad(ctx, state);
  RequireImageRange(ctx);
  const std::vector<int32_t> values = Decode3dl(ReadCalibFile(path));
  const int64_t m = static_cast<int64_t>(values.size());
  const int64_t n = static_cast<int64_t>(ctx.desc.settings.Endaddr) - ctx.desc.settings.startaddr + 1;
  if (m != n) {
    const char* question =
        m > n ? "Количество адресов файла больше количества адресов устройства!\r\nПродолжать?"
              : "Количество адресов файла меньше количества адресов устройства!\r\nПродолжать?";
    if (ctx.shell.prompt->Ask(question, Buttons::YesCancel, MessageKind::Warning) != Answer::Yes) {
      throw EAbort();
    }
  }
  std::vector<CalibPair> pairs;
  for (int64_t a = ctx.desc.settings.startaddr, i = 0; a <= ctx.desc.settings.Endaddr && i < m; ++a, ++i) {
    pairs.push_back({static_cast<int32_t>(a), values[static_cast<size_t>(i)]});
  }
  RequireAddressesInImage(ctx, pairs);
  WriteImage(ctx, pairs, state);
}

void LoadQdmSteps(UnitSession& ctx, const std::string& path, LoadState& state) {
  if (!ctx.unit.connected) {
    SetFileOpen(ctx, true);
  } else {
    RequireSameUnitForLoad(ctx, state);
  }
  const QdmImage image = DecodeQdm(ReadCalibFile(path));

  if (ctx.file.open) {
    ctx.unit.version = image.version;
    ctx.desc.fileName = SelectDescriptionFile(ctx);
    if (ctx.desc.fileName.empty()) {
      SetFileOpen(ctx, false);
      throw EError("Отсуствует файл настройки соединения");
    }
    LoadParams(ctx, ctx.desc.fileName);
    ctx.unit.version = image.version;  // loading forgets it
  }
  if (image.version != ctx.unit.version) CheckLoadVersion(ctx, image.version);
  if (!QdmCrcMatches(image)) throw EError(kQdmBadCrc);
  RequireAddressesInImage(ctx, image.pairs);

  if (ctx.file.open) {
    WriteImageToScratch(ctx, image);
    return;
  }
  WriteImage(ctx, image.pairs, state);
  ctx.shell.prompt->ShowMessage(kCalibLoaded, MessageKind::Info);
}

// A failed opening of a file leaves no half-open file behind: the pages built
// for it go with it, as when the file is closed.
void LeaveFileMode(UnitSession& ctx) {
  if (!ctx.file.open) return;
  SetFileOpen(ctx, false);
  ClearParams(ctx, true);
}

void LoadQdm(UnitSession& ctx, const std::string& path, LoadState& state) {
  try {
    LoadQdmSteps(ctx, path, state);
  } catch (const EAbort&) {
    LeaveFileMode(ctx);
    throw;
  } catch (const std::exception& e) {
    LeaveFileMode(ctx);
    throw EError(std::string(kLoadErrorPrefix) + e.what());
  }
}

// What every load ends with, whatever happened before.
void FinishLoad(UnitSession& ctx, const LoadState& state) {
  ctx.shell.SetStateText("");
  if (ctx.unit.version > 0 && !state.unitUnconfirmed) WriteAccessWord(ctx, ctx.unit.version);
  Identify(ctx);
  ReadCalibrations(ctx);
}

}  // namespace

void CheckCanSave(const UnitSession& ctx) {
  if (ctx.desc.settings.startaddr < 0) throw EError("Не указан начальный адрес памяти");
  if (ctx.desc.settings.Endaddr < 0) throw EError("Не указан конечный адрес памяти");
  if (ctx.desc.settings.FLASH_READ < 0) throw EError("Не указан код операции чтения");
}

std::string SaveFilter(const UnitSession& ctx, bool ctrlHeld) {
  return !ctx.file.open && ctrlHeld ? kQdm3dlFilter : kQdmFilter;
}

void ConfirmReplace(UnitSession& ctx, const std::string& path) {
  if (!FileExists(path)) return;
  if (ctx.shell.prompt->Ask("Такой файл существует! Заменить?", Buttons::YesNo,
                      MessageKind::Warning) != Answer::Yes) {
    throw EAbort();
  }
}

std::string LoadFilter(const UnitSession& ctx) {
  if (!ctx.unit.connected || ctx.LinkLost()) return kQdmFilter;
  if (ctx.desc.settings.startaddr < 0) throw EError("Не указан начальный адрес памяти");
  if (ctx.desc.settings.Endaddr < 0) throw EError("Не указан конечный адрес памяти");
  if (ctx.desc.settings.FLASH_WRITE < 0) throw EError("Не указан код операции записи");
  return kAllFilter;
}

std::string CalibDialogDir(const UnitSession& ctx) {
  std::error_code ec;
  const std::string& dir = ctx.options.SAVEDIR;
  if (!dir.empty() && std::filesystem::is_directory(dir, ec)) return dir;
  return ctx.program.WriteDir();
}

void RememberCalibDir(UnitSession& ctx, const std::string& chosenPath) {
  const size_t slash = chosenPath.find_last_of('/');
  ctx.options.SAVEDIR = slash == std::string::npos ? std::string() : chosenPath.substr(0, slash + 1);
}

void SaveCalibrationFile(UnitSession& ctx, const std::string& path) {
  StateLine state(ctx, "Сохранение калибровок в файле");
  if (!ctx.file.open) RequireSameUnit(ctx);
  RequireImageRange(ctx);
  const UnitSettings& u = ctx.desc.settings;
  // An empty range would make a file that no load accepts.
  if (u.Endaddr < u.startaddr) throw EError("Конечный адрес памяти меньше начального!");

  const std::vector<CalibPair> pairs = ReadImagePairs(ctx);
  const std::string bytes = UpperExtension(path) == ".3DL"
                                ? Encode3dl(pairs)
                                : EncodeQdm(u.MinVersion, u.MaxVersion, ctx.unit.version, pairs);
  WriteCalibFile(path, bytes);
  ctx.shell.prompt->ShowMessage(kCalibSaved, MessageKind::Info);
}

void LoadCalibrationFile(UnitSession& ctx, const std::string& path) {
  LoadState state;
  try {
    if (ctx.file.open) {
      ClearParams(ctx, true);
      SetFileOpen(ctx, false);
    }
    ctx.shell.SetStateText("Загрузка калибровок из файла");
    const std::string ext = UpperExtension(path);
    if (ext == ".3DL") {
      Load3dl(ctx, path, state);
    } else if (ext == ".QDM") {
      LoadQdm(ctx, path, state);
    } else {
      throw EError("Неизвестный формат файла!");
    }
  } catch (...) {
    // The first failure is what the user must see; one in the closing steps
    // would only hide it.
    try {
      FinishLoad(ctx, state);
    } catch (...) {
    }
    throw;
  }
  FinishLoad(ctx, state);
}

void WriteBackCalibrationFile(UnitSession& ctx, const std::string& path) {
  if (!ctx.file.open || !ctx.file.scratch) throw EError("Файл калибровок не открыт");
  QdmImage image = DecodeQdm(ReadCalibFile(path));
  for (CalibPair& p : image.pairs) {
    if (!FileWord(ctx, p.address, p.value)) throw EError(kReadFailed);
  }
  WriteCalibFile(path, EncodeQdm(image.minVersion, image.maxVersion, image.version, image.pairs));
}

}  // namespace qdm
