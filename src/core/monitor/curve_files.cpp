/*
 * Saves and loads a graph box's curve files: ChooseFile runs the caller's chooser and records the
 * folder as GRPHDIR, SaveCurveFile writes the serialized charts atomically, LoadCurveFile reads,
 * checks and hands over the charts.
 */
#include "monitor/curve_files.h"

#include <filesystem>

#include "graph/curve_file.h"
#include "shell/options.h"
#include "shell/user_prompt.h"
#include "util/atomic_file.h"
#include "util/errors.h"

namespace qdm {
namespace {

// The largest curve file read: far beyond any real set of charts.
constexpr uint64_t kCurveFileLimit = 512ull * 1024 * 1024;

// No chooser, a cancel or an empty path gives false with GRPHDIR untouched; once a path is chosen,
// GRPHDIR takes its folder even if the replace question is then cancelled.
bool ChooseFile(const ChooseCurveFile& choose, const char* title, bool save, Options& options,
                const std::string& programDir, std::string& path) {
  CurveFileDialog dialog{title, kCurvesFilter, CurveFilesDir(options.GRPHDIR, programDir), save};
  if (!choose || !choose(dialog, path) || path.empty()) return false;
  const std::filesystem::path chosen(path);
  // Only saving adds ".gph", and only to a name with no extension: "run" becomes "run.gph",
  // "run.txt" stays.
  if (save && !chosen.has_extension()) path += kCurvesExtension;
  options.GRPHDIR = std::filesystem::path(path).parent_path().string();
  return true;
}

}  // namespace

std::string CurveFilesDir(const std::string& grphDir, const std::string& programDir) {
  std::error_code ec;
  // The error_code overload keeps a failing check from throwing; any error counts as no folder.
  if (!grphDir.empty() && std::filesystem::is_directory(grphDir, ec)) return grphDir;
  return programDir;
}

bool SaveCurveFile(const std::vector<const graph::TXYGraphModel*>& charts, Options& options,
                   const std::string& programDir, const ChooseCurveFile& choose, IPrompt& prompt) {
  std::string path;
  if (!ChooseFile(choose, kSaveCurvesTitle, true, options, programDir, path)) return false;
  if (FileExists(path) &&
      prompt.Ask(kReplaceCurveFile, Buttons::YesCancel, MessageKind::Warning) != Answer::Yes)
    return false;
  std::string error;
  if (!WriteFileAtomic(path, graph::WriteCurveFile(charts), &error)) throw EError(error);
  return true;
}

bool LoadCurveFile(std::vector<std::unique_ptr<graph::TXYGraphModel>>& charts, Options& options,
                   const std::string& programDir, const ChooseCurveFile& choose, IPrompt& prompt) {
  std::string path;
  if (!ChooseFile(choose, kLoadCurvesTitle, false, options, programDir, path)) return false;
  std::string bytes, error;
  if (!ReadRegularFile(path, kCurveFileLimit, bytes, &error)) throw EError(error);
  graph::TCurveFile file = graph::ReadCurveFile(bytes);
  // A damaged file throws before `charts` is touched, so the box keeps what it showed.
  if (!file.ok) throw EError(file.error);
  for (const std::string& m : file.messages) prompt.ShowMessage(m, MessageKind::Error);
  charts = std::move(file.charts);
  return true;
}

}  // namespace qdm
