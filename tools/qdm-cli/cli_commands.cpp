/*
 * The core commands of qdm-cli (identify, list, get, set, eval) and the assembly of every command
 * group into one table. Handlers open the session, find parameters in the description, read them
 * through ReadParamValue and print one line per value. kNoValueText stands for a value that was
 * not read. Read failures are counted, reported on stderr and end with kExitFailed. Calculated
 * parameters are read only after the values they are computed from.
 */
#include "cli_commands.h"

#include <cmath>
#include <deque>
#include <ostream>

#include "app/context.h"
#include "cli_session.h"
#include "description/param_item.h"
#include "description/value_coding.h"
#include "unit/value_io.h"
#include "editing/value_write.h"
#include "expr/expression_parser.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

std::string BaseName(const std::string& path) {
  auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

TParamItem& FindOrThrow(Context& ctx, const std::string& name) {
  TParamItem* item = ctx.desc.params.FindParam(name);
  if (!item) throw EError("Нет параметра с именем " + name);
  return *item;
}

// Arrays are shown and typed as their numbers separated by ";" (the same
// separator as between the arguments of an expression).
std::string ArrayText(const Context& ctx, const TParamItem& item) {
  std::string text;
  for (size_t i = 0; i < item.Data.size(); ++i) {
    if (i) text += ';';
    // A NaN element prints as kNoValueText. For example, {1.5, NaN} with ',' as the separator
    // gives "1,5;" followed by that text.
    text += std::isnan(item.Data[i]) ? std::string(kNoValueText)
                                     : FormatGeneral(item.Data[i], ctx.shell.decimalSeparator);
  }
  return text;
}

std::vector<double> ParseArrayText(const Context& ctx, const TParamItem& item,
                                   const std::string& text) {
  std::vector<double> numbers;
  // Each part is trimmed and converted by FromText with the shell's decimal separator. The count
  // must equal the array's size: "1;2" for a three-element array throws, naming 3 and 2.
  for (const std::string& part : Split(text, ';')) numbers.push_back(FromText(item, Trim(part), ctx.shell.decimalSeparator));
  if (numbers.size() != item.Data.size()) {
    throw EError(Format("Массив %s содержит %zu чисел, задано %zu", item.Name.c_str(),
                        item.Data.size(), numbers.size()));
  }
  return numbers;
}

// Reads one settings, diagnostics or meters parameter; false when it is
// readable and no copy answered.
bool ReadOne(Context& ctx, TParamItem& item) {
  // A parameter that is not readable counts as a success, so it never adds to the failure count.
  return ReadParamValue(ctx, item) || !item.Readable;
}

void ReportUnread(CliSession& s, int failed) {
  s.err() << "Ошибка чтения из устройства: не прочитано параметров: " << failed << '\n';
}

int Identify(CliSession& s, const std::vector<std::string>&) {
  s.Open();
  s.out() << TerminalText(s.ctx().shell.state.versionText) << '\n'
          << BaseName(s.ctx().desc.fileName) << '\n';
  return kExitOk;
}

int List(CliSession& s, const std::vector<std::string>&) {
  s.Open();
  Context& ctx = s.ctx();
  std::vector<bool> unread;
  int failed = 0;
  for (auto& p : ctx.desc.params) {
    // The first pass reads every non-header, non-calculated parameter. It records one flag per
    // position, headers included, so the printing pass below can index `unread` in step with
    // `params`.
    const bool bad = !p->IsHeader() && p->Kind != kCalculated && !ReadOne(ctx, *p);
    unread.push_back(bad);
    if (bad) ++failed;
  }
  for (auto& p : ctx.desc.params)
    if (!p->IsHeader() && p->Kind == kCalculated) ReadParamValue(ctx, *p);
  size_t i = 0;
  for (auto& p : ctx.desc.params) {
    const bool bad = unread[i++];
    if (p->IsHeader()) continue;
    // The kind is printed as its integer value.
    s.out() << int(p->Kind) << '\t' << p->Name << '\t' << p->Caption << '\t'
            << (bad ? std::string(kNoValueText) : p->ValueText) << '\n';
  }
  // A calibration file holds only the image: the rest of the memory (and
  // every live value) has no value there, which is no error.
  if (failed && !s.FileMode()) {
    ReportUnread(s, failed);
    return kExitFailed;
  }
  return kExitOk;
}

int Get(CliSession& s, const std::vector<std::string>& args) {
  if (args.empty()) throw EError("Укажите имена параметров");
  s.Open();
  Context& ctx = s.ctx();
  std::vector<TParamItem*> items;
  bool calculated = false;
  for (const std::string& name : args) {
    items.push_back(&FindOrThrow(ctx, name));
    calculated = calculated || items.back()->Kind == kCalculated;
  }
  int failed = 0;
  // A calculated value needs this moment's live values first.
  if (calculated && !ReadLiveValues(s)) ++failed;
  for (TParamItem* item : items) {
    // Calculated parameters were just computed by ReadLiveValues, and meters were read by it too
    // when a calculated one was asked for. For example, "get C M" with C calculated and M meters
    // reads M once, then prints both.
    if (item->Kind != kCalculated && !(calculated && item->Kind == kMeters) &&
        !ReadOne(ctx, *item)) {
      ++failed;
      s.out() << kNoValueText << '\n';
      continue;
    }
    s.out() << (item->IsArray ? ArrayText(ctx, *item) : item->ValueText) << '\n';
  }
  if (failed) ReportUnread(s, failed);
  return failed ? kExitFailed : kExitOk;
}

int Set(CliSession& s, const std::vector<std::string>& args) {
  if (args.size() != 2) throw EError("Укажите имя параметра и значение");
  s.Open();
  Context& ctx = s.ctx();
  TParamItem& item = FindOrThrow(ctx, args[0]);
  if (item.Kind == kCalculated) throw EError("Значение параметра изменять нельзя");
  // The comparison with the shown value needs the value the unit holds now.
  ReadParamValue(ctx, item);
  if (item.IsArray) {
    // An array value is split on ";" and must match the array's length before SetValue sees it.
    SetValue(ctx, item, ParseArrayText(ctx, item, args[1]));
  } else {
    SetValue(ctx, item, args[1]);
  }
  s.WriteBack();
  return kExitOk;
}

int Eval(CliSession& s, const std::vector<std::string>& args) {
  if (args.empty()) throw EError("Укажите выражение");
  // The session is never opened here, and only the decimal separator is taken from the context.
  Context& ctx = s.ctx();
  TExpressionParser parser(ctx.shell.decimalSeparator);
  // A deque keeps earlier elements in place on push_back, so the pointers handed to DefineVariable
  // stay valid. A vector could reallocate and leave them dangling.
  std::deque<double> cells;  // stable addresses for the bound variables
  for (size_t i = 1; i < args.size(); ++i) {
    auto eq = args[i].find('=');
    // eq == 0 rejects an empty name such as "=5". "x = 2" defines x as 2, because the name is
    // trimmed and the value is parsed with the shell's separator.
    if (eq == std::string::npos || eq == 0)
      throw EError("Ожидается ИМЯ=ЗНАЧЕНИЕ: " + args[i]);
    cells.push_back(ParseNumber(args[i].substr(eq + 1), ctx.shell.decimalSeparator));
    parser.DefineVariable(Trim(args[i].substr(0, eq)), &cells.back());
  }
  const double x = parser.Evaluate(args[0]);
  // A NaN result prints as kNoValueText rather than as a number.
  s.out() << (std::isnan(x) ? std::string(kNoValueText) : FormatGeneral(x, ctx.shell.decimalSeparator))
          << '\n';
  return kExitOk;
}

}  // namespace

int RunMonitor(CliSession& s, const std::vector<std::string>& args);

bool ReadLiveValues(CliSession& s) {
  Context& ctx = s.ctx();
  bool ok = true;
  // Only failed meters reads make the result false. Calculated parameters are read after all
  // meters, and their outcome is ignored.
  for (auto& p : ctx.desc.params)
    if (p->Kind == kMeters && p->Readable && !ReadParamValue(ctx, *p)) ok = false;
  for (auto& p : ctx.desc.params)
    if (p->Kind == kCalculated && p->Readable) ReadParamValue(ctx, *p);
  return ok;
}

void RegisterCoreCommands(CommandTable& t) {
  t.push_back({"identify", "identify",
               "версия, название, серийный номер и дата блока; затем файл описания", Identify});
  t.push_back({"list", "list",
               "все параметры: класс, имя, заголовок, значение (через табуляцию)", List});
  t.push_back({"get", "get ИМЯ...", "значения параметров, по одному в строке "
                                    "(массив: числа через \";\")", Get});
  t.push_back({"set", "set ИМЯ ЗНАЧЕНИЕ", "записать значение (с --file: в файл калибровок)",
               Set});
  t.push_back({"monitor", "monitor [--count N] [--interval MS]",
               "живые и расчетные значения в CSV: строка имен, затем строка на каждый опрос",
               RunMonitor});
  t.push_back({"eval", "eval ВЫРАЖЕНИЕ [ИМЯ=ЗНАЧЕНИЕ...]",
               "вычислить выражение (запись чисел и \";\" как в программе)", Eval});
}

CommandTable AllCommands() {
  CommandTable table;
  RegisterCoreCommands(table);
#ifdef QDM_CLI_CALIB_COMMANDS
  RegisterCalibCommands(table);
#endif
  RegisterBackupCommands(table);
  RegisterGraphCommands(table);
  RegisterServiceCommands(table);
  RegisterPortCommands(table);
  return table;
}

}  // namespace qdm::cli
