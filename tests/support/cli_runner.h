// Runs a program (qdm-cli) as a child process for end-to-end tests: arguments, extra
// environment, captured stdout and stderr, exit status. Both pipes are read
// with poll() until the child closes them; a deadline kills a hung child.
// CliFixture runs it on a program folder and the simulated test unit.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <memory>

#include "sim_process.h"
#include "temp_dir.h"
#include "unit_fixture.h"

extern char** environ;

namespace qdm::test {

struct CliResult {
  int status = -1;  // exit status; 128 + signal when killed
  std::string out, err;
};

inline CliResult RunProgram(const std::string& binary, const std::vector<std::string>& args,
                            const std::vector<std::string>& env = {},
                            std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  CliResult r;
  std::vector<std::string> argStore = {binary};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
  envStore.insert(envStore.end(), env.begin(), env.end());
  std::vector<char*> envp;
  for (auto& e : envStore) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2], err[2];
  if (pipe2(out, O_CLOEXEC) != 0) return r;
  if (pipe2(err, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&fa, err[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&fa, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  close(err[1]);
  if (rc != 0) {
    close(out[0]);
    close(err[0]);
    r.err = "cannot start " + binary;
    return r;
  }
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&r.out, &r.err};
  int open = 2;
  while (open > 0) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      kill(pid, SIGKILL);
      break;
    }
    if (poll(fds, 2, static_cast<int>(left)) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buf[4096];
      const ssize_t n = read(fds[i].fd, buf, sizeof buf);
      if (n > 0) {
        sinks[i]->append(buf, static_cast<size_t>(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds)
    if (f.fd >= 0) close(f.fd);
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return r;
}

// qdm-cli on the program folder `dir` (ending in '/'), talking to `sim` when
// there is one with `waitMs` per answer; no options file is read and messages
// come in the C locale.
inline CliResult RunCli(const std::string& dir, const SimProcess* sim, int waitMs,
                        const std::vector<std::string>& args) {
  std::vector<std::string> full = {"--dir", dir};
  if (sim) full.insert(full.end(), {"--port", sim->Device(), "--wait", std::to_string(waitMs)});
  full.insert(full.end(), args.begin(), args.end());
  return RunProgram(QDM_BIN_DIR "/qdm-cli", full,
                    {"QDM_CONFIG_FILE=" + dir + "no-options.ini", "LC_ALL=C"});
}

// A program folder holding the test unit's description of unit_fixture.h as
// "test.bin"; StartSim adds the simulator on the test unit's model (with
// `modelExtra` appended) and Cli runs qdm-cli on both.
class CliFixture : public ::testing::Test {
 protected:
  explicit CliFixture(int waitMs, std::string modelExtra = "")
      : waitMs_(waitMs), modelExtra_(std::move(modelExtra)) {}
  void SetUp() override { dir.Write("test.bin", PackDescription(kDescription)); }
  void StartSim(std::vector<std::string> args = {}) {
    sim = std::make_unique<SimProcess>(
        SimProcess::Setup{.modelText = std::string(kModel) + modelExtra_, .args = std::move(args)});
    ASSERT_TRUE(sim->Running()) << sim->Error();
  }
  CliResult Cli(const std::vector<std::string>& args) {
    return RunCli(dir.Path(), sim.get(), waitMs_, args);
  }

  TempDir dir;
  std::unique_ptr<SimProcess> sim;

 private:
  int waitMs_;
  std::string modelExtra_;
};

}  // namespace qdm::test
