/*
 * Finds the program folder by a fixed order (command-line option, QDM_DIR, folder beside the
 * executable) and parses the command line. Non-empty folders come back with a trailing '/'.
 * ExecutableDir falls back to CurrentDir, which falls back to "./". ParseCommandLine takes three
 * value options in both the spaced and the '=' form and sorts everything else into unknown options
 * or plain arguments.
 */
#include "shell/program_dir.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "util/cp1251.h"

namespace qdm {

std::string WithTrailingSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

std::string ExecutableDir() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  // Without a readable /proc/self/exe the current directory stands in.
  if (ec || exe.empty()) return CurrentDir();
  return WithTrailingSlash(exe.parent_path().string());
}

std::string CurrentDir() {
  std::error_code ec;
  const std::filesystem::path cwd = std::filesystem::current_path(ec);
  return ec ? std::string("./") : WithTrailingSlash(cwd.string());
}

#ifndef QDM_DATA_DIR_FROM_BIN
// A build can define the macro itself; with this default "/usr/bin/" resolves to
// "/usr/share/qdm-config".
#define QDM_DATA_DIR_FROM_BIN "../share/qdm-config"
#endif
const char* const kDataDirFromBin = QDM_DATA_DIR_FROM_BIN;

std::string ProgramDirOfExecutable(const std::string& exeDir) {
  std::error_code ec;
  const std::filesystem::path data =
      (std::filesystem::path(exeDir) / kDataDirFromBin).lexically_normal();
  // An error from the check counts as no data folder, so `exeDir` is used.
  if (std::filesystem::is_directory(data, ec)) return WithTrailingSlash(data.string());
  return WithTrailingSlash(exeDir);
}

std::string ResolveProgramDir(const std::string& dirOption) {
  if (!dirOption.empty()) return WithTrailingSlash(dirOption);
  const char* env = std::getenv("QDM_DIR");
  if (env && *env) return WithTrailingSlash(env);
  return ProgramDirOfExecutable(ExecutableDir());
}

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine cl;
  // Returns true when `arg` is the option `name`, taking its value either from
  // "--name=value" or from the next argument.
  auto take = [&](size_t& i, std::string_view name, std::string& out) {
    const std::string& arg = args[i];
    if (arg == name) {
      // The option is still reported as taken, so the value-less last argument is not also filed
      // as unknown; ["--dir"] leaves dir empty and sets error.
      if (i + 1 >= args.size()) {
        cl.error = "после " + std::string(name) + " нужно значение";
        return true;
      }
      out = args[++i];
      return true;
    }
    // The '=' check keeps "--directory" from matching "--dir"; it goes to unknown, while "--dir="
    // gives an empty value.
    if (arg.size() > name.size() && arg.compare(0, name.size(), name) == 0 &&
        arg[name.size()] == '=') {
      out = arg.substr(name.size() + 1);
      return true;
    }
    return false;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    if (take(i, "--dir", cl.dir) || take(i, "--port", cl.port) || take(i, "--trace", cl.trace))
      continue;
    const std::string& arg = args[i];
    // A lone "-" counts as a plain argument.
    if (arg.size() > 1 && arg[0] == '-')
      cl.unknown.push_back(arg);
    else
      cl.plain.push_back(arg);
  }
  cl.connect = !cl.plain.empty() && SameText(cl.plain.front(), "CONNECT");
  return cl;
}

}  // namespace qdm
