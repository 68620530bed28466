#include "util/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "util/text.h"

namespace qdm {
namespace {

constexpr std::string_view kTempMarker = ".qdmtmp";
constexpr size_t kTempSuffixChars = 6;  // the XXXXXX of mkstemp

// Wall-clock time at which this process started (taken when the library is
// loaded, which is before any save can run).
const struct timespec kProcessStart = [] {
  struct timespec t {};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return t;
}();

// "WHAT "PATH": reason".
void SetError(std::string* error, const char* what, const std::string& path) {
  if (error) *error = std::string(what) + " \"" + path + "\": " + std::strerror(errno);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() <= kTempMarker.size() + kTempSuffixChars) return false;
  const size_t marker = name.size() - kTempSuffixChars - kTempMarker.size();
  if (name.substr(marker, kTempMarker.size()) != kTempMarker) return false;
  for (char c : name.substr(name.size() - kTempSuffixChars))
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return true;
}

// File times come from the kernel's coarse clock, which can lag the clock read
// at start by a few milliseconds: a temporary written just after start could
// look older than the process. A leftover counts as stale only when it is
// older by a clear second.
bool OlderThanProcess(const struct stat& st) {
  return st.st_mtim.tv_sec < kProcessStart.tv_sec - 1;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The rename is only durable once the folder's entry is on disk too. A folder
// that cannot be opened or flushed (some file systems refuse) leaves the file
// itself complete, which is what the caller relies on.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool ReadRegularFile(const std::string& path, uint64_t limit, std::string& out,
                     std::string* error) {
  // O_NONBLOCK: opening a FIFO must not wait for a writer; the type check
  // below refuses it anyway.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "Не удалось открыть файл", path);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    SetError(error, "Ошибка чтения файла", path);
    ::close(fd);
    return false;
  }
  auto tooLarge = [&] {
    if (error) {
      *error = Format("Файл \"%s\" слишком велик (допустимо не более %llu байт)", path.c_str(),
                      static_cast<unsigned long long>(limit));
    }
    ::close(fd);
    return false;
  };
  if (!S_ISREG(st.st_mode)) {
    if (error) *error = Format("Файл \"%s\" не является обычным файлом", path.c_str());
    ::close(fd);
    return false;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) return tooLarge();
  out.clear();
  out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "Ошибка чтения файла", path);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    // The file may grow while it is read.
    if (out.size() + static_cast<size_t>(n) > limit) return tooLarge();
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool ReadWholeFile(const std::string& path, std::string& out, std::string* error) {
  return ReadRegularFile(path, kDefaultFileLimit, out, error);
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
  const std::string folder = FolderOf(path);
  RemoveStaleTemporaries(folder);
  std::string tmp = path + std::string(kTempMarker) + "XXXXXX";
  const int fd = ::mkstemp(tmp.data());
  if (fd < 0) {
    SetError(error, "Не удалось создать временный файл рядом с", path);
    return false;
  }
  // Keep the permissions of the file being replaced; new files get 0644.
  struct stat st {};
  ::fchmod(fd, ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0644);
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "Ошибка записи файла", path);
      ::close(fd);
      ::unlink(tmp.c_str());
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) {
    SetError(error, "Ошибка записи файла", path);
    ::unlink(tmp.c_str());
    return false;
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    SetError(error, "Не удалось заменить файл", path);
    ::unlink(tmp.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int RemoveStaleTemporaries(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  const int dirFd = ::dirfd(dir);
  int removed = 0;
  while (const struct dirent* e = ::readdir(dir)) {
    if (!IsTemporaryName(e->d_name)) continue;
    struct stat st {};
    // Not following links: only a file of our own making is removed.
    if (::fstatat(dirFd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || !OlderThanProcess(st)) continue;
    if (::unlinkat(dirFd, e->d_name, 0) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}

}  // namespace qdm
