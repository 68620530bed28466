// Chart set-ups: which parameters the charts of a graph box show and how, kept
// under a name in "qdm_gph.ini".
//
// The section GRAPHS lists the set-up names as keys with empty values; each
// set-up has a section of its own, named by the set-up, holding `count` (the
// number of charts) and one key per curve, "graph_<chart>_Curve_<curve>",
// both numbered from 0. A curve's value is "name$$colour$$condition$$colour"
// with the colours in decimal and the condition in file notation ("." and ",").
//
// A ChartSetup is that content in memory: one list of curves per chart. The
// window gathers it from its charts and makes charts from it; saving and
// loading here ask the user for the name through the prompt and never touch
// the charts themselves.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace qdm {

class IPrompt;
class IniDocument;
class ParamList;
class TParamItem;
struct TParamDispItem;

inline constexpr const char* kGraphsSetupsSection = "GRAPHS";
inline constexpr const char* kSaveSetupCaption = "Сохранение настройки графиков";
inline constexpr const char* kLoadSetupCaption = "Загрузка настройки графиков";
inline constexpr const char* kNoChartsToSave = "Нет графиков для сохранения настройки";
inline constexpr const char* kSetupNameExists = "Такое имя уже существует! Заменить?";

struct ChartCurveSetup {
  std::string param;
  uint32_t color = 0x00FF00;
  std::string condition;  // with the program's separators
  uint32_t conditionColor = 0x0000FF;
  bool operator==(const ChartCurveSetup&) const = default;
};
using ChartSetup = std::vector<std::vector<ChartCurveSetup>>;

// One curve's value and back. `decimalSeparator` is the program's; the value
// holds the condition in file notation. Missing or unreadable fields take the
// defaults; an empty value or an empty name gives none.
std::string FormatCurveSetup(const ChartCurveSetup& curve, char decimalSeparator);
std::optional<ChartCurveSetup> ParseCurveSetup(const std::string& value, char decimalSeparator);

// The set-up stored under `name` (charts 0 .. count-1; the curves of a chart
// from 0 up to the first missing or empty key).
ChartSetup ReadChartSetup(const IniDocument& ini, const std::string& name, char decimalSeparator);
// Replaces the set-up `name` and lists it in GRAPHS (the document only).
void WriteChartSetup(IniDocument& ini, const std::string& name, const ChartSetup& setup,
                     char decimalSeparator);
// The set-up names, as GRAPHS lists them.
std::vector<std::string> ChartSetupNames(const IniDocument& ini);

// Save: EError kNoChartsToSave when `setup` has no chart; otherwise asks the
// name (an empty one asks again; an existing one asks kSetupNameExists: Yes
// keeps it, No asks for another, Cancel ends), writes the set-up and saves the
// document when it has a file. Returns false when the user cancelled (nothing
// written); throws EError when the file cannot be written.
bool SaveChartSetup(IniDocument& ini, IPrompt& prompt, const ChartSetup& setup,
                    char decimalSeparator);
// Load: asks for one of the stored names; false when cancelled.
bool LoadChartSetup(const IniDocument& ini, IPrompt& prompt, char decimalSeparator,
                    ChartSetup& setup);

// The display entries of one chart of a set-up: for each curve whose parameter
// exists, `add` makes an entry (targeting the graph box) that takes the
// curve's colours and condition. Curves of absent parameters are skipped.
std::vector<TParamDispItem*> AddChartEntries(
    ParamList& params, const std::vector<ChartCurveSetup>& chart,
    const std::function<TParamDispItem&(TParamItem&)>& add);

}  // namespace qdm
