// Curve files (*.gph) of a graph box: the file dialogs' titles, filter and
// starting folder, the replace question, and the write and read of the whole
// file. The file format is graph/curve_file.h.
//
// The file dialog is the caller's: ChooseCurveFile gets what to show and
// returns the chosen path (false when cancelled), so the window opens a Qt
// dialog and tests answer from a script. The chosen file's folder becomes
// GRPHDIR; a dialog opens in GRPHDIR when that folder exists, else in the
// program's folder.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graph/graph_model.h"

namespace qdm {

class IPrompt;
struct Options;

inline constexpr const char* kSaveCurvesTitle = "Сохранение графиков";
inline constexpr const char* kLoadCurvesTitle = "Загрузка графиков";
inline constexpr const char* kCurvesFilter = "Графики (*.gph)|*.gph";
inline constexpr const char* kCurvesExtension = ".gph";
inline constexpr const char* kReplaceCurveFile = "Файл уже существует.\r\nЗаменить?";

struct CurveFileDialog {
  std::string title;
  std::string filter;  // "description|pattern"
  std::string startDir;
  bool save = false;
};
using ChooseCurveFile = std::function<bool(const CurveFileDialog&, std::string& path)>;

// GRPHDIR when it names an existing folder, else the program's folder.
std::string CurveFilesDir(const std::string& grphDir, const std::string& programDir);

// Save: asks for the file, gives a name without an extension ".gph", asks
// kReplaceCurveFile (Yes/Cancel) for an existing file and writes the file
// whole or not at all. Returns false when cancelled; throws EError when the
// file cannot be written. GRPHDIR follows the chosen file.
bool SaveCurveFile(const std::vector<const graph::TXYGraphModel*>& charts, Options& options,
                   const std::string& programDir, const ChooseCurveFile& choose, IPrompt& prompt);

// Load: asks for the file and reads it. Returns false when cancelled; throws
// EError when the file cannot be read or is damaged (then nothing is loaded).
// Curves skipped inside sound charts are told through the prompt.
bool LoadCurveFile(std::vector<std::unique_ptr<graph::TXYGraphModel>>& charts, Options& options,
                   const std::string& programDir, const ChooseCurveFile& choose, IPrompt& prompt);

}  // namespace qdm
