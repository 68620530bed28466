/*
 * Decides where the program writes its files and opens its INI from there. PlaceProgramFiles must
 * run before OpenProgramIni, which reads the folders it sets. A writable program folder keeps
 * everything; otherwise the user's data folder gets the written files, and the INI is read from
 * the program folder until the user has a copy of their own.
 */
#include "shell/program_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "shell/program_dir.h"
#include "util/atomic_file.h"

namespace qdm {

namespace {

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

}  // namespace

std::string UserDataDir() {
  // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
  const std::string base = EnvOrEmpty("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used, e.g. "/d" gives "/d/qdm-config/".
  if (!base.empty() && base.front() == '/') return WithTrailingSlash(base) + kUserFolderName + "/";
  const std::string home = EnvOrEmpty("HOME");
  if (home.empty()) return {};
  return WithTrailingSlash(home) + ".local/share/" + kUserFolderName + "/";
}

bool FolderWritable(const std::string& dir) {
  struct stat st {};
  // Needs both write and search permission on an existing directory.
  return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
         ::access(dir.c_str(), W_OK | X_OK) == 0;
}

void PlaceProgramFiles(ProgramFiles& files, const std::string& programDir,
                       const std::string& userDataDir, const WritableCheck& writable) {
  files.dir = WithTrailingSlash(programDir);
  files.userDir.clear();
  // With no user data folder the program folder is kept even when it cannot be written.
  if (userDataDir.empty() || writable(files.dir)) return;
  files.userDir = WithTrailingSlash(userDataDir);
  std::error_code ec;
  // The error is dropped here; a folder that was not made shows up when a file is written later.
  std::filesystem::create_directories(files.userDir, ec);
}

void OpenProgramIni(ProgramFiles& files) {
  const std::string target = files.WriteDir() + kProgramIniName;
  std::string source = target;
  // Before the user has a copy, the program folder's copy is read, but the file name is set to the
  // user's path so saving never writes into the program folder.
  if (!files.userDir.empty() && !FileExists(target)) source = files.dir + kProgramIniName;
  files.ini.LoadFromFile(source, nullptr, kProgramIniLimit);
  files.ini.SetFileName(target);
}

}  // namespace qdm
