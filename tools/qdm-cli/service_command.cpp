// The service data command of qdm-cli: writes a unit's identity (name, serial
// number, date, firmware version) as the dialog "Служебные данные" does, on a
// workstation that keeps "Protocol.lst" in the program folder.
//
//   service --name NAME --serial N --date DD/MM/YY [--version V]
//   service --generate [--version V]     the next serial number of the log
//
// It shows what it is about to write and asks first (--yes agrees); refused,
// it writes nothing, neither to the unit nor to the log. Afterwards the unit's
// identity is read back and printed.
#include <optional>
#include <string>
#include <vector>

#include "calib/service_data.h"
#include "cli_commands.h"
#include "cli_session.h"
#include "shell/user_prompt.h"
#include "unit/connection.h"
#include "util/atomic_file.h"
#include "util/errors.h"
#include "util/text.h"

namespace qdm::cli {
namespace {

struct ServiceArgs {
  std::optional<std::string> name, serial;
  std::optional<CalendarDate> date;
  std::optional<int32_t> version;
  bool generate = false;
};

ServiceArgs ParseServiceArgs(const std::vector<std::string>& args) {
  ServiceArgs a;
  for (const std::string& arg : args) {
    const size_t eq = arg.find('=');
    const std::string key = arg.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : arg.substr(eq + 1);
    if (key == "--generate") {
      a.generate = true;
    } else if (key == "--name") {
      a.name = value;
    } else if (key == "--serial") {
      a.serial = value;
    } else if (key == "--date") {
      a.date = ParseShortDate(value);
      if (!a.date) throw EError("Неверная дата: " + value + " (ожидается ДД/ММ/ГГ)");
    } else if (key == "--version") {
      const std::optional<int32_t> v = ParseInt(value);
      if (!v) throw EError("Неверная версия прошивки: " + value);
      a.version = v;
    } else {
      throw EError("Лишний аргумент: " + arg);
    }
  }
  const bool given = a.name || a.serial || a.date;
  if (a.generate && given) throw EError("Укажите либо --generate, либо --name, --serial и --date");
  if (!a.generate && !(a.name && a.serial && a.date))
    throw EError("Укажите --name, --serial и --date (или --generate)");
  return a;
}

std::string Describe(const ServiceFields& f) {
  std::string text;
  if (f.nameEnabled) {
    text += "название \"" + Trim(f.name) + "\", серийный номер " + Trim(f.serial) + ", дата " +
            FormatShortDate(f.date);
  }
  if (f.versionEnabled) text += (text.empty() ? "" : ", ") + Format("версия %d", f.version);
  return text;
}

int Service(CliSession& s, const std::vector<std::string>& args) {
  const ServiceArgs a = ParseServiceArgs(args);
  s.OpenUnit();
  Context& ctx = s.ctx();
  if (!FileExists(ProtocolPath(ctx)))
    throw EError(std::string("Нет файла ") + kProtocolFileName +
                 " в папке программы: служебные данные здесь не выдаются");
  const CalendarDate today = Today();
  ServiceFields f = CurrentServiceFields(ctx, today);
  if ((a.generate || a.name) && !f.nameEnabled)
    throw EError("Описание блока не задает адрес служебных данных (sernumaddr)");
  if (a.version && !f.versionEnabled)
    throw EError("Описание блока не задает адрес версии (passwordAddr)");
  if (a.generate) {
    const IssuedIdentity next = PeekNextIdentity(ctx, f, today);
    f.name = next.name;
    f.serial = next.serial;
    f.date = today;
  } else if (a.name) {
    f.name = *a.name;
    f.serial = *a.serial;
    f.date = *a.date;
  }
  if (a.version) f.version = *a.version;
  CheckServiceFields(f);

  if (ctx.shell.prompt->Ask("Записать служебные данные в блок: " + Describe(f) + "?",
                            Buttons::YesNo, MessageKind::Info) != Answer::Yes)
    throw EAbort();
  // The log gets its record only now, when the identity is really issued.
  if (a.generate) GenerateData(ctx, f, today);
  WriteServiceData(ctx, f);
  ctx.unit.version = f.version;
  Identify(ctx);
  s.out() << TerminalText(ctx.shell.state.versionText) << '\n';
  return kExitOk;
}

}  // namespace

void RegisterServiceCommands(CommandTable& t) {
  t.push_back({"service",
               "service --name ИМЯ --serial N --date ДД/ММ/ГГ [--version V] | --generate",
               "записать служебные данные блока (нужен Protocol.lst); --generate: следующий "
               "серийный номер протокола; запись только с --yes",
               Service,
               {"--name=", "--serial=", "--date=", "--version=", "--generate"}});
}

}  // namespace qdm::cli
