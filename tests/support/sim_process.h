// Runs the unit simulator qdm-sim for a test: a fresh temporary folder, the
// model written into it (or an existing model file), a symlink to the
// simulator's pseudo-terminal in that folder, and its exchange log beside it.
// The constructor returns once the simulator has printed its device path (or
// failed); the destructor stops it and removes the folder.
//
//   qdm::test::SimProcess sim({.args = {"--echo"}});
//   ASSERT_TRUE(sim.Running()) << sim.Error();
//   port.OpenDevice(sim.Device(), 19200);
//   ...
//   auto lines = sim.WaitForLogLines(3);
//
// Header-only and free of GoogleTest, so any test target can use it. Waiting
// is done with poll() on a pipe, an inotify descriptor and a pidfd: no sleeps.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace qdm::test {

// A small unit: FLASH 1/2, RAM 3/4, EEPROM 5/6, VERSION 7/8 (version 17 at
// address 1), FLASH 16 = 100, an identity block at FLASH 200.
inline constexpr const char* kDemoModel =
    "[unit]\n"
    "name=Test unit\n"
    "[areas]\n"
    "FLASH=1,2\n"
    "RAM=3,4\n"
    "EEPROM=5,6\n"
    "VERSION=7,8\n"
    "[FLASH]\n"
    "16=100\n"
    "$11=$FFFF\n"
    "[VERSION]\n"
    "1=17\n"
    "[RAM]\n"
    "0=1234\n"
    "[identity]\n"
    "area=FLASH\n"
    "addr=200\n"
    "text=TEST UNIT          00042\n"
    "date=12.05.25\n";

class SimProcess {
 public:
  using ms = std::chrono::milliseconds;

  struct Setup {
    std::string modelText = kDemoModel;  // written to <dir>/model.ini ...
    std::string modelPath;               // ... unless an existing model is named here
    std::vector<std::string> args;       // further arguments (faults, --seed, ...)
    bool link = true;                    // --link <dir>/ttyQDM
    bool log = true;                     // --log <dir>/sim.log
#ifdef QDM_BIN_DIR
    std::string binary = QDM_BIN_DIR "/qdm-sim";
#else
    std::string binary = "qdm-sim";
#endif
    ms startTimeout = ms(10000);
  };

  SimProcess() : SimProcess(Setup{}) {}
  explicit SimProcess(Setup setup) : setup_(std::move(setup)) { Start(); }
  ~SimProcess() {
    Stop();
    if (!dir_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(dir_, ec);
    }
  }
  SimProcess(const SimProcess&) = delete;
  SimProcess& operator=(const SimProcess&) = delete;

  bool Running() const { return pid_ > 0 && !exited_; }
  // Why the start failed (with the simulator's own error output).
  const std::string& Error() const { return error_; }
  // The path to open: the symlink when there is one, else the pseudo-terminal.
  const std::string& Device() const { return setup_.link ? linkPath_ : ptyPath_; }
  const std::string& PtyPath() const { return ptyPath_; }
  const std::string& Dir() const { return dir_; }
  std::string ModelPath() const { return setup_.modelPath; }
  std::string LogPath() const { return dir_ + "/sim.log"; }
  std::string StderrText() const { return ReadText(dir_ + "/stderr.txt"); }
  pid_t Pid() const { return pid_; }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::istringstream in(ReadText(LogPath()));
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  // The log once it holds at least n lines, or whatever it holds at the deadline.
  std::vector<std::string> WaitForLogLines(size_t n, ms timeout = ms(5000)) const {
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int in = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (in >= 0) inotify_add_watch(in, LogPath().c_str(), IN_MODIFY | IN_CLOSE_WRITE);
    std::vector<std::string> lines = LogLines();
    while (lines.size() < n && in >= 0) {
      int left = Left(deadline);
      if (left <= 0) break;
      pollfd p{in, POLLIN, 0};
      if (poll(&p, 1, left) <= 0) break;
      char buf[4096];
      while (read(in, buf, sizeof buf) > 0) {
      }
      lines = LogLines();
    }
    if (in >= 0) close(in);
    return lines;
  }

  // Ends the simulator: SIGTERM, then SIGKILL if it has not gone within the
  // timeout. Returns its exit code (128 + signal when killed, -1 if never run).
  int Stop(ms timeout = ms(5000)) {
    if (pid_ <= 0) return -1;
    if (!exited_) {
      kill(pid_, SIGTERM);
      if (!WaitExit(timeout)) {
        kill(pid_, SIGKILL);
        WaitExit(ms(5000));
      }
    }
    return exitCode_;
  }

  // Waits for the simulator to end by itself (--time-limit); false on timeout.
  bool WaitExit(ms timeout) {
    if (pid_ <= 0) return false;
    if (exited_) return true;
    auto deadline = std::chrono::steady_clock::now() + timeout;
    int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    for (;;) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exited_ = true;
        exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        break;
      }
      int left = Left(deadline);
      if (r < 0 || left <= 0 || pidfd < 0) break;
      pollfd p{pidfd, POLLIN, 0};
      poll(&p, 1, left);
    }
    if (pidfd >= 0) close(pidfd);
    return exited_;
  }
  int ExitCode() const { return exitCode_; }

 private:
  static int Left(std::chrono::steady_clock::time_point deadline) {
    auto left = std::chrono::ceil<ms>(deadline - std::chrono::steady_clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
  }

  static std::string ReadText(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
  }

  void Start() {
    std::string base = std::filesystem::temp_directory_path().string() + "/qdm-sim-XXXXXX";
    std::vector<char> tmpl(base.begin(), base.end());
    tmpl.push_back('\0');
    if (mkdtemp(tmpl.data()) == nullptr) {
      error_ = std::string("mkdtemp: ") + std::strerror(errno);
      return;
    }
    dir_ = tmpl.data();
    linkPath_ = dir_ + "/ttyQDM";
    if (setup_.modelPath.empty()) {
      setup_.modelPath = dir_ + "/model.ini";
      std::ofstream(setup_.modelPath, std::ios::binary) << setup_.modelText;
    }

    std::vector<std::string> args = {setup_.binary, "--model", setup_.modelPath};
    if (setup_.link) args.insert(args.end(), {"--link", linkPath_});
    if (setup_.log) args.insert(args.end(), {"--log", LogPath()});
    args.insert(args.end(), setup_.args.begin(), setup_.args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    int out[2];
    if (pipe2(out, O_CLOEXEC) != 0) {
      error_ = std::string("pipe: ") + std::strerror(errno);
      return;
    }
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
    std::string errPath = dir_ + "/stderr.txt";
    posix_spawn_file_actions_addopen(&fa, STDERR_FILENO, errPath.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int rc = posix_spawn(&pid_, setup_.binary.c_str(), &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
      pid_ = -1;
      close(out[0]);
      error_ = setup_.binary + ": " + std::strerror(rc);
      return;
    }

    // The first line is the device path; the symlink exists before it is printed.
    auto deadline = std::chrono::steady_clock::now() + setup_.startTimeout;
    std::string got;
    while (got.find('\n') == std::string::npos) {
      int left = Left(deadline);
      pollfd p{out[0], POLLIN, 0};
      if (left <= 0 || poll(&p, 1, left) <= 0) break;
      char buf[256];
      ssize_t n = read(out[0], buf, sizeof buf);
      if (n <= 0) break;  // the simulator ended before it was ready
      got.append(buf, static_cast<size_t>(n));
    }
    close(out[0]);
    if (auto nl = got.find('\n'); nl != std::string::npos) {
      ptyPath_ = got.substr(0, nl);
      return;
    }
    WaitExit(ms(2000));
    error_ = "qdm-sim did not start (exit " + std::to_string(exitCode_) + "): " + StderrText();
    if (!exited_) Stop();
    exited_ = true;
  }

  Setup setup_;
  std::string dir_;
  std::string linkPath_;
  std::string ptyPath_;
  std::string error_;
  pid_t pid_ = -1;
  bool exited_ = false;
  int exitCode_ = -1;
};

// The lines of a simulator log that start with `prefix` ("W ", "W op=2 ").
inline std::vector<std::string> LinesStartingWith(const std::vector<std::string>& lines,
                                                  const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines)
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

}  // namespace qdm::test
