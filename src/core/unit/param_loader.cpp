/*
 * Builds the parameter list from a description document and keeps the user's display choice across
 * loads. LoadParamsFromDocument clears everything, creates a new evaluator with the two conversion
 * variables and pred, and reads the unit settings. Loader then turns each class section into
 * TParamItem entries, compiling steps, ranges and the conversion of each copy. FinishItem derives
 * Readable/Writable and binds each readable, named item's Value to an evaluator variable. The
 * pages are built under UpdateGuard, and then LoadUserChoice adds the calculated parameters and
 * the grid and gauge entries from the program INI. ClearParams undoes this, optionally saving the
 * choice first, and resets the evaluator last.
 */
#include "unit/param_loader.h"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "unit/unit_session.h"
#include "description/desc_container.h"
#include "description/param_views.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "unit/memory_ops.h"
#include "util/cp1251.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm {
namespace {

constexpr const char* kCalcs = "CALCS";
constexpr const char* kMetersChoice = "METERS";
constexpr const char* kGaugesChoice = "GAUGES";
// The largest array a description may declare, in words. Far above any real
// curve or table (the unit addresses 256 words per area), far below what could
// exhaust memory when a size is mistyped or negative.
constexpr int64_t kMaxArrayWords = 65536;
// item_length and item_count are 16-bit numbers.
constexpr int64_t kMaxArraySize = 65535;

// Drawing of the pages stays suspended exactly while they are rebuilt, also
// when a builder throws.
class UpdateGuard {
 public:
  explicit UpdateGuard(IParamViews& v) : v_(v) { v_.BeginUpdate(); }
  ~UpdateGuard() { v_.EndUpdate(); }
  UpdateGuard(const UpdateGuard&) = delete;
  UpdateGuard& operator=(const UpdateGuard&) = delete;

 private:
  IParamViews& v_;
};

// Evaluator function pred(x) returns PrevValue of the cells the list finds for its argument, and
// NaN when there is no list, no argument or no cells.
void Pred(TEvalRecord& rec) {
  const auto* list = static_cast<const ParamList*>(rec.UserData);
  const ValueCells* cells = list && rec.Args[0] ? list->CellsOf(rec.Args[0]) : nullptr;
  rec.Result = cells ? cells->PrevValue : kNaN;
}

class Loader {
 public:
  explicit Loader(UnitSession& ctx) : ctx_(ctx), doc_(ctx.desc.document), sep_(ctx.shell.decimalSeparator) {}

  // Each line with "=" and a non-empty key becomes one item of the given kind; lines without "="
  // are skipped. A key starting with '*' gives a caption-only entry with no Name, so FinishItem
  // never makes it readable or a variable.
  void LoadClass(const char* section, uint8_t kind) {
    const std::vector<IniLine>* lines = doc_.Lines(section);
    if (!lines) return;
    for (const IniLine& line : *lines) {
      if (!line.hasEquals || line.key.empty()) continue;
      TParamItem& item = ctx_.desc.params.Add(kind);
      if (line.key[0] == '*') {
        item.Caption = line.key;
      } else {
        item.Name = line.key;
        item.Caption = line.value;
        ctx_.desc.params.IndexName(item);
        ReadDefinition(item);
      }
      FinishItem(ctx_, item);
    }
  }

 private:
  const std::string* Find(const std::string& section, const std::string& key) const {
    return doc_.FindValue(section, key);
  }
  std::string Str(const std::string& section, const std::string& key, const char* def) const {
    const std::string* v = Find(section, key);
    return v ? *v : std::string(def);
  }
  int32_t Int(const std::string& section, const std::string& key, int32_t def) const {
    const std::string* v = Find(section, key);
    return v ? StrToIntDef(*v, def) : def;
  }

  // An array size: 1 when missing or no number at all (as every integer key
  // reads), nothing when it is a number that does not even fit in 32 bits.
  std::optional<int64_t> ArraySize(const std::string& section, const std::string& key) const {
    const std::string* v = Find(section, key);
    if (!v) return 1;
    if (auto n = ParseInt(*v)) return *n;
    std::string digits = Trim(*v);
    if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.erase(0, 1);
    bool hex = false;
    if (!digits.empty() && digits[0] == '$') {
      digits.erase(0, 1);
      hex = true;
    } else if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
      digits.erase(0, 2);
      hex = true;
    }
    const bool number = !digits.empty() && std::all_of(digits.begin(), digits.end(), [&](char c) {
      return (c >= '0' && c <= '9') ||
             (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
    });
    if (number) return std::nullopt;
    return 1;
  }

  // Whitespace-only text gives -1, meaning no expression, instead of compiling an empty one;
  // otherwise the result is the evaluator's index for the expression.
  int32_t Compile(const std::string& fileText) {
    const std::string t = Trim(fileText);
    if (t.empty()) return -1;
    return ctx_.desc.parser->AddExpression(FileToExprNotation(t, sep_));
  }

  // "lo;hi": split before the notation change, so "," inside either side is
  // an argument separator, not the split point; without ";" only "hi".
  void CompileRange(const std::string& text, int32_t& lo, int32_t& hi) {
    // Example: "min(a,b);10" splits into "min(a,b)" and "10", and then becomes "min(a;b)";
    // converting first would turn the comma into a second ';'. Without ';', lo keeps its previous
    // value.
    const size_t p = text.find(';');
    if (p == std::string::npos) {
      hi = Compile(text);
      return;
    }
    lo = Compile(text.substr(0, p));
    hi = Compile(text.substr(p + 1));
  }

  // A present but empty conversion is the identity, like a missing one.
  int32_t CompileConversion(const std::string* text, const char* variable) {
    std::string t = text ? Trim(*text) : std::string();
    if (t.empty()) t = "value";
    // Example: "VALUE*0.1" for a read copy compiles as "rdb_internal_read*0.1", because the match
    // ignores case.
    return Compile(ReplaceAllNoCase(t, "value", variable));
  }

  void ReadDefinition(TParamItem& item) {
    const std::string& s = item.Name;
    const std::string type = Str(s, "type", "value");
    // A missing type reads as "value", so both a missing type and an empty one give a scalar; any
    // other word gives an array.
    item.IsArray = !(type.empty() || SameText(type, "VALUE"));
    if (item.IsArray) {
      const std::optional<int64_t> len = ArraySize(s, "item_length");
      const std::optional<int64_t> count = ArraySize(s, "item_count");
      // Each size is stored in 16 bits: a larger one must not wrap round to a
      // small array without a word.
      if (!len || !count || *len < 0 || *count < 0 || *len > kMaxArraySize ||
          *count > kMaxArraySize || *len * *count > kMaxArrayWords)
        throw EError(Format("Ошибка в файле настройки %s:\r\nневерный размер массива параметра "
                            "%s: %s x %s",
                            doc_.FileName().c_str(), s.c_str(),
                            Str(s, "item_length", "1").c_str(), Str(s, "item_count", "1").c_str()));
      // Both sizes are at most 65535 after the check above, so the casts keep them whole. Example:
      // 256 x 300 = 76800 words exceeds kMaxArrayWords and has already thrown.
      item.SetItemLength(static_cast<uint16_t>(*len));
      item.SetItemCount(static_cast<uint16_t>(*count));
      if (const std::string* x = Find(s, "XRANGE")) CompileRange(*x, item.XRangeLo, item.XRangeHi);
      if (const std::string* y = Find(s, "YRANGE")) CompileRange(*y, item.YRangeLo, item.YRangeHi);
      item.LineType = static_cast<uint8_t>(Int(s, "line_type", 0));
    } else {
      const std::string step = Trim(Str(s, "step", "1"));
      // An empty step falls back to "1", like a missing one.
      item.StepExpr = Compile(step.empty() ? "1" : step);
      item.Values = UpperCase(Trim(Str(s, "values", "")));
      item.Labels = UpperCase(Trim(Str(s, "labels", "")));
      if (const std::string* y = Find(s, "YRANGE")) CompileRange(*y, item.YRangeLo, item.YRangeHi);
    }
    item.Meas = Str(s, "meas", "");
    // Copies are numbered from addr0 upward, and the first missing index ends the list: addr0 and
    // addr2 give one copy only. An address that is no number becomes -1, which FinishItem counts
    // as unusable.
    for (int i = 0;; ++i) {
      const std::string n = std::to_string(i);
      const std::string* addr = Find(s, "addr" + n);
      if (!addr) break;
      TAddrItem copy;
      copy.Addr = StrToIntDef(*addr, -1);
      const std::string base = Str(s, "addr" + n + "base", "");
      copy.ReadOp = AreaOpCode(ctx_, base, Access::Read);
      copy.WriteOp = AreaOpCode(ctx_, base, Access::Write);
      copy.ReadExpr = CompileConversion(Find(s, "demult" + n), "rdb_internal_read");
      copy.WriteExpr = CompileConversion(Find(s, "mult" + n), "rdb_internal_write");
      item.Addrs.push_back(copy);
    }
  }

  UnitSession& ctx_;
  const IniDocument& doc_;
  char sep_;
};

// Keys are upper-cased so that the later lookups match names without regard to case.
std::unordered_set<std::string> ChoiceNames(const IniDocument& ini, const char* section) {
  std::unordered_set<std::string> names;
  for (const std::string& key : ini.ReadSection(section)) names.insert(UpperCase(key));
  return names;
}

// The end of a load: the user's calculated parameters, then which
// parameters the meters grid and the gauges show.
void LoadUserChoice(UnitSession& ctx) {
  const IniDocument& ini = ctx.program.ini;
  // Each value is "caption$$expression". Example: "Sum$$max(a,b)" gives caption "Sum" and
  // expression "max(a;b)". Without "$$", the whole value is the caption and there is no
  // expression, so FinishItem leaves the item unreadable.
  if (const std::vector<IniLine>* lines = ini.Lines(kCalcs)) {
    for (const IniLine& line : *lines) {
      if (!line.hasEquals || line.key.empty()) continue;
      TParamItem& item = ctx.desc.params.Add(kCalculated);
      item.Name = line.key;
      ctx.desc.params.IndexName(item);
      const size_t p = line.value.find("$$");
      item.Caption = line.value.substr(0, p);
      if (p != std::string::npos)
        SetExpression(ctx, item, FileToExprNotation(line.value.substr(p + 2), ctx.shell.decimalSeparator));
      FinishItem(ctx, item);
    }
  }

  IParamViews& views = *ctx.views;
  auto live = [](const TParamItem& item) {
    return item.Readable && (item.Kind == kMeters || item.Kind == kCalculated);
  };
  const auto meters = ChoiceNames(ini, kMetersChoice);
  IDisplayControl* grid = views.MeterGrid();
  // An empty or missing METERS section puts every live parameter in the grid, whereas the gauges
  // show only the names listed.
  for (auto& p : ctx.desc.params)
    if (live(*p) && (meters.empty() || meters.count(UpperCase(p->Name))))
      p->AddDisplay(grid, DisplayKind::MeterGrid, -1);
  views.BuildMeterGrid(ctx.desc.params);

  const auto gauges = ChoiceNames(ini, kGaugesChoice);
  IDisplayControl* box = views.GaugeBox();
  for (auto& p : ctx.desc.params)
    if (live(*p) && gauges.count(UpperCase(p->Name)))
      p->AddDisplay(box, DisplayKind::GaugeBox, -1);
  views.BuildGauges(ctx.desc.params);
}

// The three sections are erased and rewritten from the current list, so a parameter that is gone
// or hidden no longer appears. Only the key matters; the value "0" is a placeholder. Without a
// file name the sections change only in memory.
void SaveUserChoice(UnitSession& ctx) {
  IniDocument& ini = ctx.program.ini;
  ini.EraseSection(kCalcs);
  ini.EraseSection(kMetersChoice);
  ini.EraseSection(kGaugesChoice);
  IDisplayControl* grid = ctx.views->MeterGrid();
  IDisplayControl* box = ctx.views->GaugeBox();
  for (const auto& p : ctx.desc.params)
    if (p->Kind == kCalculated && !p->Name.empty())
      ini.WriteString(kCalcs, p->Name,
                      p->Caption + "$$" +
                          ExprToFileNotation(GetExpression(ctx, *p), ctx.shell.decimalSeparator));
  for (const auto& p : ctx.desc.params)
    if (!p->Name.empty() && p->ShownIn(DisplayKind::MeterGrid, grid))
      ini.WriteString(kMetersChoice, p->Name, "0");
  for (const auto& p : ctx.desc.params)
    if (!p->Name.empty() && p->ShownIn(DisplayKind::GaugeBox, box))
      ini.WriteString(kGaugesChoice, p->Name, "0");
  if (ini.FileName().empty()) return;
  std::string error;
  if (!ini.Save(&error))
    ctx.shell.prompt->ShowMessage(Format("Ошибка записи файла %s\r\n%s", ini.FileName().c_str(),
                                   error.c_str()),
                            MessageKind::Error);
}

}  // namespace

// The order matters. With separator ',': "max(1.5,2)" first becomes "max(1.5;2)" and then
// "max(1,5;2)"; converting the point first would turn the new decimal comma into a ';'.
std::string FileToExprNotation(const std::string& text, char decimalSeparator) {
  std::string s = ReplaceAll(text, ",", ";");
  if (decimalSeparator != '.') s = ReplaceAll(s, ".", std::string(1, decimalSeparator));
  return s;
}

// This is the reverse of FileToExprNotation, done in the reverse order so that decimal commas are
// restored to points before ';' becomes ','.
std::string ExprToFileNotation(const std::string& text, char decimalSeparator) {
  std::string s = text;
  if (decimalSeparator != '.') s = ReplaceAll(s, std::string(1, decimalSeparator), ".");
  return ReplaceAll(s, ";", ",");
}

void RegisterVariable(UnitSession& ctx, TParamItem& item) { FinishItem(ctx, item); }

void FinishItem(UnitSession& ctx, TParamItem& item) {
  // Both flags are reset first, so finishing an item again drops stale flags. Kinds outside
  // Settings..Meters that are not calculated stay unreadable.
  item.Readable = item.Writable = false;
  if (item.Kind >= kSettings && item.Kind <= kMeters && !item.Name.empty()) {
    for (const TAddrItem& a : item.Addrs) {
      if (a.Addr >= 0 && a.ReadOp >= 0) item.Readable = true;
      if (a.Addr >= 0 && a.WriteOp >= 0) item.Writable = true;
    }
  } else if (item.Kind == kCalculated) {
    // For a calculated item, Addrs[0].Addr holds the evaluator index of its expression, not a
    // memory address.
    item.Readable = !item.Addrs.empty() && item.Addrs[0].Addr >= 0 &&
                    !GetExpression(ctx, item).empty();
  }
  // The variable takes the lower-cased name, and the cell is registered only when the evaluator
  // accepts that variable.
  if (item.Readable && !item.Name.empty() && ctx.desc.parser &&
      ctx.desc.parser->DefineVariable(LowerCase(item.Name), &item.Value))
    ctx.desc.params.RegisterValueCell(item);
}

void LoadParams(UnitSession& ctx, const std::string& path) {
  IniDocument doc;
  std::string error;
  if (!LoadDescriptionDocument(path, doc, &error))
    throw EError(Format("Ошибка чтения файла настройки %s\r\n%s", path.c_str(), error.c_str()));
  LoadParamsFromDocument(ctx, std::move(doc));
}

void LoadParamsFromDocument(UnitSession& ctx, IniDocument doc) {
  // Existing content is discarded without saving the choice, because a load replaces the whole
  // description.
  ClearParams(ctx, false);
  try {
    ctx.desc.parser = std::make_unique<TExpressionParser>(ctx.shell.decimalSeparator);
    ctx.desc.parser->DefineVariable("rdb_internal_read", &ctx.desc.rdbInternalRead);
    ctx.desc.parser->DefineVariable("rdb_internal_write", &ctx.desc.rdbInternalWrite);
    ctx.desc.parser->DefineFunction("pred", 1, Pred, &ctx.desc.params);

    ctx.desc.document = std::move(doc);
    // Loading on without the settings would give a list whose every copy
    // is unreadable and a unit that cannot be identified; say why instead.
    if (!ReadUnitSettings(ctx.desc.document, ctx.desc.settings))
      throw EError(Format("Ошибка в файле настройки %s:\r\nв секции settings нет обязательных "
                          "значений",
                          ctx.desc.document.FileName().c_str()));

    Loader loader(ctx);
    loader.LoadClass("Params", kSettings);
    // Diagnostics are loaded only when allowdiag is exactly 1.
    if (ctx.desc.document.ReadInteger("settings", "allowdiag", 0) == 1) {
      ctx.views->SetDiagnosticsVisible(true);
      ctx.shell.state.diagnosticsVisible = true;
      loader.LoadClass("Diagnostics", kDiagnostics);
    }
    loader.LoadClass("Meters", kMeters);

    {
      // The scope ends the guard right after the pages are built, so drawing resumes before the
      // user choice is applied.
      UpdateGuard guard(*ctx.views);
      ctx.views->BuildPages(ctx.desc.params, kSettings);
      ctx.views->BuildPages(ctx.desc.params, kDiagnostics);
    }

    LoadUserChoice(ctx);
    // Display entries made while loading the saved choice are not a change to save back.
    ctx.desc.displaySetsChanged = false;
    ctx.views->LayoutMetersTab();
  } catch (...) {
    // A half-built list is of no use and may point into a dead evaluator.
    ClearParams(ctx, false);
    throw;
  }
}

void ClearParams(UnitSession& ctx, bool keepChoice) {
  ctx.desc.settings.Reset();
  // SaveUserChoice reads expressions through the evaluator, so the choice is saved only while a
  // parser exists.
  if (keepChoice && ctx.desc.displaySetsChanged && ctx.desc.parser) SaveUserChoice(ctx);
  ctx.desc.displaySetsChanged = false;
  IParamViews& views = *ctx.views;
  {
    UpdateGuard guard(views);
    views.ClearPages();
  }
  views.ClearMeters();
  // The graphs are detached before the items they show are destroyed by Clear.
  views.DetachGraphs(ctx.desc.params);
  ctx.desc.params.Clear();
  views.SetDiagnosticsVisible(false);
  ctx.shell.state.diagnosticsVisible = false;
  // The evaluator holds pointers to the item Value fields, so it is reset only after the list has
  // been cleared.
  ctx.desc.parser.reset();
}

}  // namespace qdm
