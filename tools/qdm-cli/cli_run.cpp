/*
 * Runs one command line. It parses the options against every command's own options, handles help
 * and usage errors before anything is opened, then builds a CliSession and hands the command its
 * arguments. kExitUsage marks a bad command line, kExitFailed an exception or an abort; otherwise
 * the command's own result is returned.
 */
#include <iostream>

#include "cli_commands.h"
#include "cli_options.h"
#include "cli_session.h"
#include "util/errors.h"

namespace qdm::cli {
namespace {

void Usage(std::ostream& os, const CommandTable& table) {
  os << "Использование: qdm-cli [ключи] КОМАНДА [аргументы]\n"
        "Служебный инструмент конфигуратора QDM-System: блок на последовательном порту\n"
        "или файл калибровок (.qdm) без блока.\n\n"
        "Команды:\n";
  for (const CliCommand& c : table) os << "  " << c.usage << "\n      " << c.help << '\n';
  os << "\nКлючи:\n"
        "  --dir ПАПКА      папка программы (файлы описания, qdm_gph.ini)\n"
        "  --port ПУТЬ      устройство блока (например /dev/ttyUSB0)\n"
        "  --baud N         скорость порта\n"
        "  --wait MS        ожидание ответа блока, мс\n"
        "  --file ФАЙЛ.qdm  работать с файлом калибровок вместо блока\n"
        "  --yes            отвечать \"да\" на вопросы (иначе они отклоняются)\n"
        "  --pick ИМЯ       выбор из списка (например файл описания)\n"
        "  --expert         как при нажатых Ctrl+Shift+Alt\n"
        "  --verbose        показывать строку состояния\n"
        "  --count N        monitor: число опросов (0 - до прерывания)\n"
        "  --interval MS    monitor: интервал опроса (по умолчанию TIMER)\n"
        "  --csv ФАЙЛ.csv   gph: записать все точки графиков в CSV\n"
        "  --trace ФАЙЛ     записать каждый обмен с блоком (байты, время) для поддержки\n"
        "  --help           эта справка\n\n"
        "Сообщения выводятся в stderr; код возврата 0 только при успехе.\n";
}

}  // namespace

int RunCli(const std::vector<std::string>& argv) {
  CliOptions opt;
  std::string error;
  const CommandTable table = AllCommands();
  std::vector<std::string> commandOptions;
  // Every command's options are accepted whichever command runs; the command itself rejects the
  // ones it does not know, as ports does with an extra argument.
  for (const CliCommand& c : table)
    commandOptions.insert(commandOptions.end(), c.ownOptions.begin(), c.ownOptions.end());
  if (!ParseCliOptions(argv, opt, error, commandOptions)) {
    std::cerr << error << "\n(qdm-cli --help)\n";
    return kExitUsage;
  }
  // --help takes precedence over any command and prints to stdout with success.
  if (opt.help) {
    Usage(std::cout, table);
    return kExitOk;
  }
  if (opt.command.empty()) {
    Usage(std::cerr, table);
    return kExitUsage;
  }
  const CliCommand* command = nullptr;
  for (const CliCommand& c : table)
    if (c.name == opt.command) command = &c;
  if (!command) {
    std::cerr << "Неизвестная команда: " << opt.command << "\n(qdm-cli --help)\n";
    return kExitUsage;
  }
  try {
    CliSession session(opt, std::cout, std::cerr);
    // The inner try keeps the session alive while EAbort is handled, so its refusal count can
    // still be read.
    try {
      return command->run(session, opt.args);
    } catch (const EAbort&) {
      // The prompt has said what was refused; a cancelled action is no success.
      if (!session.prompt().Refused()) std::cerr << "Операция прервана\n";
      return kExitFailed;
    }
  } catch (const std::exception& e) {
    // This also catches failures of the session's constructor, such as a trace file or temporary
    // folder that cannot be created.
    std::cerr << TerminalText(e.what()) << '\n';
    return kExitFailed;
  }
}

}  // namespace qdm::cli
