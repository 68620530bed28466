// The calibration image commands of qdm-cli: save-image and load-image. They
// run the same checks, questions and transfers as the Save and Load buttons;
// questions are answered by --yes and refused without it.
#include <string>
#include <vector>

#include "calib/calib_transfer.h"
#include "cli_commands.h"
#include "cli_session.h"
#include "util/errors.h"

namespace qdm::cli {
namespace {

// save-image FILE: with a unit, or under --file from the open calibration file.
int SaveImage(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 1) throw EError("Укажите имя файла");
  s.Open();
  Context& ctx = s.ctx();
  CheckCanSave(ctx);
  ConfirmReplace(ctx, args[0]);
  SaveCalibrationFile(ctx, args[0]);
  return kExitOk;
}

// load-image FILE: into the unit only. (Opening a ".qdm" file without a unit
// is what --file does for every other command.)
int LoadImage(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 1) throw EError("Укажите имя файла");
  s.OpenUnit();
  Context& ctx = s.ctx();
  LoadFilter(ctx);  // the checks the Load button makes before its dialog
  LoadCalibrationFile(ctx, args[0]);
  return kExitOk;
}

}  // namespace

void RegisterCalibCommands(CommandTable& t) {
  t.push_back({"save-image", "save-image ФАЙЛ",
               "сохранить калибровки блока (с --file: файла) в .qdm, или в .3dl по расширению; "
               "замена файла только с --yes",
               SaveImage});
  t.push_back({"load-image", "load-image ФАЙЛ",
               "загрузить калибровки из .qdm или .3dl в блок; вопросы только с --yes",
               LoadImage});
}

}  // namespace qdm::cli
