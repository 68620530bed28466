// The safety-net commands of qdm-cli: the list of image backups taken before
// loads, and the comparison of two images.
//
//   backups [--unit SERIAL]   unit, time and file of each backup, newest first
//   diff A B                  A, B: ".qdm" files or the word "unit"
//
// diff prints one line per differing parameter (name, caption, value in A,
// value in B, tab-separated, in the description's units and texts), then the
// words outside any parameter that differ. Its exit status is 0 when the
// images are equal, 1 when they differ and 2 on any error.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/context.h"
#include "calib/backup_store.h"
#include "calib/calib_file.h"
#include "calib/calib_transfer.h"
#include "calib/image_diff.h"
#include "calib/image_words.h"
#include "cli_commands.h"
#include "cli_session.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

constexpr const char* kUnitOperand = "unit";
constexpr const char* kNoWord = "нет";

int Backups(CliSession& s, const std::vector<std::string>& args) {
  std::string serial;
  for (const std::string& arg : args) {
    if (arg.rfind("--unit=", 0) == 0) {
      serial = Trim(arg.substr(7));
    } else {
      throw EError("Лишний аргумент: " + arg);
    }
  }
  const std::string root = BackupRoot();
  const std::vector<BackupEntry> entries = ListBackups(root, serial);
  if (entries.empty()) {
    s.err() << "Резервных копий нет (" << root << ")\n";
    return kExitOk;
  }
  for (const BackupEntry& e : entries) s.out() << e.unit << '\t' << e.time << '\t' << e.path << '\n';
  return kExitOk;
}

ImageWords OperandImage(Context& ctx, const std::string& operand) {
  return operand == kUnitOperand ? ToImageWords(ReadImagePairs(ctx)) : ReadComparedFile(ctx, operand);
}

std::string WordText(const std::optional<int32_t>& word) {
  return word ? std::to_string(*word) : std::string(kNoWord);
}

int DiffSteps(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 2) throw EError("Укажите два образа: файлы .qdm или unit");
  if (s.FileMode()) throw EError("Команда diff не работает с --file: укажите файлы аргументами");
  Context& ctx = s.ctx();
  if (args[0] == kUnitOperand || args[1] == kUnitOperand) {
    s.OpenUnit();
  } else {
    // The first file picks the description, as opening it in file mode does.
    LoadCalibrationFile(ctx, args[0]);
    if (!ctx.file.open) throw EError("Не удалось открыть файл калибровок " + args[0]);
  }
  const ImageWords a = OperandImage(ctx, args[0]);
  const ImageWords b = OperandImage(ctx, args[1]);
  const ImageDifference diff = CompareImages(ctx, a, b);
  for (const ParamDifference& d : diff.params)
    s.out() << d.name << '\t' << d.caption << '\t' << d.a << '\t' << d.b << '\n';
  if (!diff.words.empty()) {
    s.out() << "Слова вне параметров (адрес, A, B):\n";
    for (const WordDifference& w : diff.words)
      s.out() << w.address << '\t' << WordText(w.a) << '\t' << WordText(w.b) << '\n';
  }
  if (diff.Equal()) s.err() << "Образы совпадают\n";
  return diff.Equal() ? kExitOk : kExitFailed;
}

int Diff(CliSession& s, const std::vector<std::string>& args) {
  try {
    return DiffSteps(s, args);
  } catch (const EAbort&) {
    if (!s.prompt().Refused()) s.err() << "Операция прервана\n";
  } catch (const std::exception& e) {
    s.err() << TerminalText(e.what()) << '\n';
  }
  return kExitUsage;
}

}  // namespace

void RegisterBackupCommands(CommandTable& t) {
  t.push_back({"backups", "backups [--unit СЕРИЙНЫЙ_НОМЕР]",
               "резервные копии калибровок, сделанные перед записью в блок: блок, время, файл "
               "(новые первыми); восстановление: load-image ФАЙЛ",
               Backups, {"--unit="}});
  t.push_back({"diff", "diff A B",
               "сравнить два образа калибровок (файлы .qdm или unit - блок): параметры "
               "(имя, заголовок, A, B), затем слова вне параметров; код 0 - равны, "
               "1 - различаются, 2 - ошибка",
               Diff});
}

}  // namespace qdm::cli
