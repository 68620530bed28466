// qdm-desc: makes, opens and checks the ".bin" description files the
// configurator chooses by firmware version.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "desc_commands.h"
#include "util/text.h"

namespace {

constexpr const char* kUsage =
    "Использование:\n"
    "  qdm-desc pack ВХОД.ini ВЫХОД.bin [--utf8] [--min N] [--max N] [--addr N] [--op N]\n"
    "  qdm-desc unpack ВХОД.bin ВЫХОД.ini [--utf8]\n"
    "  qdm-desc verify ФАЙЛ.bin\n"
    "Упаковывает описание блока (INI) в файл .bin, распаковывает и проверяет его.\n"
    "Границы версий, адрес и код чтения версии берутся из секции settings\n"
    "(MinVersion, MaxVersion, passwordAddr, VERSION_READ), если не заданы параметрами.\n"
    "  --utf8   текст INI в UTF-8 (по умолчанию байты Windows-1251 как есть)\n"
    "verify завершается с кодом 0 только для исправного файла.\n";

// Prints the usage text to stderr and returns 2, the exit code for every command-line error; only
// --help prints it to stdout with code 0.
int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  qdm::desc::PackOptions opt;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Reads the argument after the option as an integer and moves i past it. It fails when the
    // option is the last argument or the value is not an integer; in that case the field is left
    // empty.
    auto number = [&](std::optional<int32_t>& out) {
      if (i + 1 >= argc) return false;
      out = qdm::ParseInt(argv[++i]);
      return out.has_value();
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--utf8") {
      opt.utf8 = true;
    } else if (arg == "--min" || arg == "--max" || arg == "--addr" || arg == "--op") {
      // The option name picks which optional field takes the value, so a repeated option
      // overwrites the earlier one.
      auto& field = arg == "--min" ? opt.minVersion
                    : arg == "--max" ? opt.maxVersion
                    : arg == "--addr" ? opt.versionAddr
                                      : opt.versionOp;
      if (!number(field)) {
        std::fprintf(stderr, "qdm-desc: %s ждёт целое число\n", arg.c_str());
        return Usage();
      }
    } else if (arg.rfind("--", 0) == 0) {
      std::fprintf(stderr, "qdm-desc: неизвестный параметр %s\n", arg.c_str());
      return Usage();
    } else {
      // Other words are positional and may sit among the options. files[0] is the command, so
      // "pack a.ini b.bin" gives three entries.
      files.push_back(arg);
    }
  }
  if (files.empty()) return Usage();
  const std::string& cmd = files[0];
  // Each command needs its exact count of positional arguments. A wrong count or an unknown
  // command falls through to Usage, and the command's own return value becomes the exit code.
  if (cmd == "pack" && files.size() == 3)
    return qdm::desc::Pack(files[1], files[2], opt, std::cout, std::cerr);
  if (cmd == "unpack" && files.size() == 3)
    return qdm::desc::Unpack(files[1], files[2], opt.utf8, std::cout, std::cerr);
  if (cmd == "verify" && files.size() == 2) return qdm::desc::Verify(files[1], std::cout, std::cerr);
  return Usage();
}
