/*
 * Turns chart set-ups to and from an INI document. FormatCurveSetup and ParseCurveSetup convert
 * one curve to its "$$"-separated value, and ReadChartSetup and WriteChartSetup walk a set-up's
 * section by chart and curve index. SaveChartSetup and LoadChartSetup wrap those with the name
 * prompt, and every name written is also listed as a key of GRAPHS, which ChartSetupNames reads.
 * AddChartEntries leads back to the display by turning one chart's curves into display entries
 * through the caller's `add`.
 */
#include "monitor/chart_setups.h"

#include "description/param_item.h"
#include "description/param_list.h"
#include "shell/user_prompt.h"
#include "unit/param_loader.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/ini_document.h"
#include "util/text.h"

namespace qdm {
namespace {

constexpr const char* kSeparator = "$$";

// Both indices count from 0: chart 1, curve 2 gives "graph_1_Curve_2".
std::string CurveKey(size_t chart, size_t curve) {
  return Format("graph_%d_Curve_%d", static_cast<int>(chart), static_cast<int>(curve));
}

// Splits on every "$$" and always yields at least one field ("" gives one empty field, "a$$" gives
// "a" and ""), so callers may read fields[0] unchecked.
std::vector<std::string> SplitFields(const std::string& value) {
  std::vector<std::string> fields;
  size_t from = 0;
  for (;;) {
    const size_t at = value.find(kSeparator, from);
    if (at == std::string::npos) {
      fields.push_back(value.substr(from));
      return fields;
    }
    fields.push_back(value.substr(from, at - from));
    // Steps past the two characters of the separator.
    from = at + 2;
  }
}

// A field past the end, or one that does not parse as an integer once trimmed, keeps `def`; a
// negative number wraps modulo 2^32 into the uint32_t.
uint32_t ColorField(const std::vector<std::string>& fields, size_t i, uint32_t def) {
  if (i >= fields.size()) return def;
  const auto v = ParseInt(Trim(fields[i]));
  return v ? static_cast<uint32_t>(*v) : def;
}

// Compares in upper case, so "Main" and "MAIN" count as the same set-up name.
bool NameTaken(const std::vector<std::string>& names, const std::string& name) {
  for (const std::string& n : names)
    if (UpperCase(n) == UpperCase(name)) return true;
  return false;
}

}  // namespace

// Colours go out as signed 32-bit decimals, the form ColorField reads back.
std::string FormatCurveSetup(const ChartCurveSetup& c, char decimalSeparator) {
  return c.param + kSeparator + std::to_string(static_cast<int32_t>(c.color)) + kSeparator +
         ExprToFileNotation(c.condition, decimalSeparator) + kSeparator +
         std::to_string(static_cast<int32_t>(c.conditionColor));
}

std::optional<ChartCurveSetup> ParseCurveSetup(const std::string& value, char decimalSeparator) {
  const std::vector<std::string> fields = SplitFields(value);
  ChartCurveSetup c;
  c.param = Trim(fields[0]);
  // A value whose first field trims to nothing gives no curve; the reader skips it and goes on to
  // the next key.
  if (c.param.empty()) return std::nullopt;
  c.color = ColorField(fields, 1, c.color);
  // A value holding only a name and a colour keeps an empty condition.
  if (fields.size() > 2) c.condition = FileToExprNotation(fields[2], decimalSeparator);
  c.conditionColor = ColorField(fields, 3, c.conditionColor);
  return c;
}

ChartSetup ReadChartSetup(const IniDocument& ini, const std::string& name, char decimalSeparator) {
  ChartSetup setup;
  // A missing or non-positive count gives an empty set-up.
  const int32_t count = ini.ReadInteger(name, "count", 0);
  for (int32_t chart = 0; chart < count; ++chart) {
    std::vector<ChartCurveSetup> curves;
    for (size_t curve = 0;; ++curve) {
      const std::string* value = ini.FindValue(name, CurveKey(size_t(chart), curve));
      // The first missing or empty key ends this chart's curves; later keys of the same chart are
      // never read.
      if (!value || value->empty()) break;
      if (auto parsed = ParseCurveSetup(*value, decimalSeparator)) curves.push_back(*parsed);
    }
    // A chart with no readable curve still takes its place, so chart indices keep the stored
    // numbering.
    setup.push_back(std::move(curves));
  }
  return setup;
}

void WriteChartSetup(IniDocument& ini, const std::string& name, const ChartSetup& setup,
                     char decimalSeparator) {
  // Erasing first drops the curve keys of a larger set-up stored earlier under this name, which
  // the reader would otherwise pick up.
  ini.EraseSection(name);
  ini.WriteInteger(name, "count", static_cast<int64_t>(setup.size()));
  for (size_t chart = 0; chart < setup.size(); ++chart)
    for (size_t curve = 0; curve < setup[chart].size(); ++curve)
      ini.WriteString(name, CurveKey(chart, curve),
                      FormatCurveSetup(setup[chart][curve], decimalSeparator));
  ini.WriteString(kGraphsSetupsSection, name, "");
}

std::vector<std::string> ChartSetupNames(const IniDocument& ini) {
  return ini.ReadSection(kGraphsSetupsSection);
}

bool SaveChartSetup(IniDocument& ini, IPrompt& prompt, const ChartSetup& setup,
                    char decimalSeparator) {
  if (setup.empty()) throw EError(kNoChartsToSave);
  // Names are read once, so every round compares against the set-ups stored when saving began.
  const std::vector<std::string> names = ChartSetupNames(ini);
  std::string name;
  for (;;) {
    if (!prompt.PickName(kSaveSetupCaption, names, true, name)) return false;
    name = Trim(name);
    // A blank name asks again instead of ending the save.
    if (name.empty()) continue;
    if (!NameTaken(names, name)) break;
    const Answer a = prompt.Ask(kSetupNameExists, Buttons::YesNoCancel, MessageKind::Warning);
    // Yes keeps the taken name and overwrites that set-up; No loops back to the prompt; any other
    // answer ends without writing.
    if (a == Answer::Yes) break;
    if (a != Answer::No) return false;
  }
  WriteChartSetup(ini, name, setup, decimalSeparator);
  // A document without a file name is changed in memory only and counts as saved.
  if (ini.FileName().empty()) return true;
  std::string error;
  // A failed write leaves the set-up in the in-memory document and reports the file name and the
  // reason.
  if (!ini.Save(&error))
    throw EError(Format("Ошибка записи файла %s\r\n%s", ini.FileName().c_str(), error.c_str()));
  return true;
}

bool LoadChartSetup(const IniDocument& ini, IPrompt& prompt, char decimalSeparator,
                    ChartSetup& setup) {
  std::string name;
  // A listed name that has no section of its own reads as an empty set-up, since its count
  // defaults to 0.
  if (!prompt.PickName(kLoadSetupCaption, ChartSetupNames(ini), false, name)) return false;
  setup = ReadChartSetup(ini, name, decimalSeparator);
  return true;
}

std::vector<TParamDispItem*> AddChartEntries(
    ParamList& params, const std::vector<ChartCurveSetup>& chart,
    const std::function<TParamDispItem&(TParamItem&)>& add) {
  std::vector<TParamDispItem*> entries;
  for (const ChartCurveSetup& c : chart) {
    TParamItem* p = params.FindParam(c.param);
    // Curves naming an unknown parameter are skipped, so the result can be shorter than `chart`,
    // or empty.
    if (!p) continue;
    TParamDispItem& d = add(*p);
    d.Color = c.color;
    d.StateExpr = c.condition;
    d.StateColor = c.conditionColor;
    entries.push_back(&d);
  }
  return entries;
}

}  // namespace qdm
