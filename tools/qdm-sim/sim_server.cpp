/*
 * Serves a simulated control unit on a pseudo-terminal. Serve reads bytes from the master side,
 * and FrameAssembler groups them into 5-byte frames by timing. SimServer::Handle then applies each
 * frame to the UnitModel and builds the reply bytes and one log line. Handle counts every frame
 * first and then applies the fault options in a fixed order, so equal input and options give the
 * same faults on every run. Delayed replies wait in a queue that the poll loop flushes when they
 * fall due, and SIGINT and SIGTERM are watched by that same poll.
 */
#include "sim_server.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "link/frame_protocol.h"
#include "util/text.h"

namespace qdm::sim {

std::optional<std::array<uint8_t, 5>> FrameAssembler::Feed(uint8_t byte, double t) {
  // A byte that arrives more than kGapSeconds after the previous one discards any partial frame
  // and starts a new one. last_ starts at -1e9, so the first byte always starts fresh. With bytes
  // at 0.00, 0.01 and 0.10 s, the third byte begins a new frame and the first two are lost.
  if (t - last_ > kGapSeconds) count_ = 0;
  last_ = t;
  buf_[count_++] = byte;
  if (count_ < buf_.size()) return std::nullopt;
  // The count is reset only after a full frame, so buf_ is never written past its five bytes.
  count_ = 0;
  return buf_;
}

SimServer::SimServer(UnitModel& model, const SimOptions& options)
    : model_(model), options_(options), rng_(options.seed), faultRng_(options.seed ^ 0x9E3779B9u) {
  if (options_.version) model_.OverrideVersion(*options_.version);
}

bool SimServer::Silent() const {
  // A negative silenceAfter turns the fault off. With silenceAfter 3 and silenceFor 2, requests
  // 1..3 are answered, 4 and 5 are silent, and 6 onward are answered again. A silenceFor of -1
  // keeps the unit silent for good.
  if (options_.silenceAfter < 0) return false;
  auto after = static_cast<uint64_t>(options_.silenceAfter);
  if (requests_ <= after) return false;
  return options_.silenceFor < 0 || requests_ <= after + static_cast<uint64_t>(options_.silenceFor);
}

bool SimServer::Chance(int percent) {
  // A percent of 0 or less returns without drawing, so faultRng_ advances only for chance faults
  // that are enabled. 100 always succeeds, because the roll is 0..99.
  if (percent <= 0) return false;
  std::uniform_int_distribution<int> roll(0, 99);
  return roll(faultRng_) < percent;
}

bool SimServer::Listed(const std::vector<std::pair<uint8_t, uint8_t>>& list, uint8_t op,
                       uint8_t addr) {
  for (const auto& [o, a] : list)
    if (o == op && a == addr) return true;
  return false;
}

SimServer::Reply SimServer::Handle(const std::array<uint8_t, 5>& request, double t) {
  // The counter goes up before any check, so silent, muted and corrupt frames all count toward the
  // every-N faults.
  ++requests_;
  const uint8_t op = request[0];
  const uint8_t addr = request[1];
  const uint16_t data = static_cast<uint16_t>(request[2] | (request[3] << 8));
  auto target = model_.ForOpCode(op);
  char kind = !target ? '?' : target->write ? 'W' : 'R';
  Reply reply;
  auto line = [&](char k) { return Format("%c op=%u addr=%u data=%u -> ", k, op, addr, data); };

  // A pulled cable: the unit never sees the request.
  if (Silent()) {
    reply.log = line(kind) + "silent [cable]";
    return reply;
  }
  if (Listed(options_.muteAt, op, addr)) {
    reply.log = line(kind) + "silent [muted]";
    return reply;
  }
  // Silence and muting are tested before the checksum, so a corrupt frame that is muted is logged
  // with its own kind rather than '!'.
  if (!FrameChecksumOk(request.data())) {
    reply.log = line('!') + "silent [bad request checksum]";
    return reply;
  }
  if (!target) {
    reply.log = line(kind) + "silent";
    return reply;
  }

  uint16_t word = 0;
  std::string result;
  bool forgotten = false;
  // A write reports "ok" and echoes its data back even when forget-at kept it out of the model.
  if (target->write) {
    forgotten = Listed(options_.forgetAt, op, addr);
    if (!forgotten) model_.Write(*target->area, addr, data);
    word = data;
    result = "ok";
  } else {
    word = model_.Read(*target->area, addr, t);
    result = std::to_string(word);
  }
  // A dropped request has already been executed, so a write still takes effect without being
  // confirmed. Because || short-circuits, Chance draws only when the every-N test fails.
  if (Every(options_.dropEvery) || Chance(options_.dropPercent) ||
      Listed(options_.dropAt, op, addr)) {
    reply.log = line(kind) + result + " [dropped]";
    return reply;
  }

  std::array<uint8_t, 5> answer = {op, addr, static_cast<uint8_t>(word & 0xFF),
                                   static_cast<uint8_t>(word >> 8), 0};
  // The checksum is the low byte of the sum of the first four bytes: op 1, addr 16 and word 100
  // give {1, 16, 100, 0, 117}.
  answer[4] = static_cast<uint8_t>(answer[0] + answer[1] + answer[2] + answer[3]);
  std::string faults;
  auto note = [&](const std::string& f) { faults += (faults.empty() ? " [" : ", ") + f; };
  if (Every(options_.badCrcEvery) || Chance(options_.badCrcPercent)) {
    // Adding 1 spoils the checksum, so 117 becomes 118 and 255 wraps to 0.
    answer[4] = static_cast<uint8_t>(answer[4] + 1);
    note("bad crc");
  }
  if (forgotten) note("forgotten");
  // The reply bytes go out as echo, then noise, then the answer. The delay is only noted here;
  // Serve applies it.
  if (options_.echo) {
    reply.bytes.insert(reply.bytes.end(), request.begin(), request.end());
    note("echo");
  }
  if (options_.noise > 0) {
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < options_.noise; ++i) reply.bytes.push_back(static_cast<uint8_t>(byte(rng_)));
    note("noise " + std::to_string(options_.noise));
  }
  if (options_.delayMs > 0) note("delay " + std::to_string(options_.delayMs) + " ms");
  reply.bytes.insert(reply.bytes.end(), answer.begin(), answer.end());
  // The fault list opened with " [" is closed here, giving for example "R op=1 addr=16 data=0 ->
  // 100 [bad crc, echo]".
  reply.log = line(kind) + result + (faults.empty() ? "" : faults + "]");
  return reply;
}

namespace {

using Clock = std::chrono::steady_clock;

struct Pty {
  int master = -1;
  int slave = -1;  // held open so the master never sees a hang-up between clients
  std::string path;
};

bool OpenPty(Pty& pty, std::string& error) {
  pty.master = posix_openpt(O_RDWR | O_NOCTTY);
  if (pty.master < 0 || grantpt(pty.master) != 0 || unlockpt(pty.master) != 0) {
    error = std::string("не удалось создать псевдотерминал: ") + std::strerror(errno);
    return false;
  }
  fcntl(pty.master, F_SETFD, FD_CLOEXEC);
  // The master is non-blocking, so an empty read or a write into a full buffer returns at once
  // instead of stalling the poll loop.
  fcntl(pty.master, F_SETFL, fcntl(pty.master, F_GETFL) | O_NONBLOCK);
  char name[256] = {};
  if (ptsname_r(pty.master, name, sizeof name) != 0) {
    error = std::string("ptsname: ") + std::strerror(errno);
    return false;
  }
  pty.path = name;
  pty.slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (pty.slave < 0) {
    error = pty.path + ": " + std::strerror(errno);
    return false;
  }
  // Raw from the start: a client that opens the line must not get our answers
  // echoed or cooked before it has set the line up itself.
  termios t{};
  tcgetattr(pty.slave, &t);
  cfmakeraw(&t);
  tcsetattr(pty.slave, TCSANOW, &t);
  return true;
}

bool MakeLink(const std::string& link, const std::string& target, std::string& error) {
  struct stat st {};
  // A symbolic link already at that path is replaced, but any other file there is left alone and
  // reported as an error.
  if (lstat(link.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      error = link + ": файл уже существует и не является ссылкой";
      return false;
    }
    unlink(link.c_str());
  }
  if (symlink(target.c_str(), link.c_str()) != 0) {
    error = link + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    // Writes repeat until every byte is out. EINTR retries, EAGAIN waits up to 100 ms for room,
    // and any other error drops what is left.
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && errno == EAGAIN) {
      // Nobody reads the line and its buffer is full: the rest is lost, as on
      // a cable without a listener.
      pollfd p{fd, POLLOUT, 0};
      if (poll(&p, 1, 100) <= 0) return;
    } else {
      return;
    }
  }
}

}  // namespace

int Serve(UnitModel& model, const SimOptions& options, const ServeOptions& serve) {
  // Signals arrive through a descriptor so that the poll loop sees them.
  sigset_t mask;
  sigemptyset(&mask);
  sigaddset(&mask, SIGINT);
  sigaddset(&mask, SIGTERM);
  // The signals must be blocked so that signalfd receives them instead of their default action
  // ending the process. SIGPIPE is ignored so that a failed write returns an error instead of
  // killing the simulator.
  sigprocmask(SIG_BLOCK, &mask, nullptr);
  signal(SIGPIPE, SIG_IGN);
  // If signalfd fails, sigfd is negative and only the master is polled below.
  int sigfd = signalfd(-1, &mask, SFD_CLOEXEC);

  Pty pty;
  std::string error;
  if (!OpenPty(pty, error)) {
    std::fprintf(stderr, "qdm-sim: %s\n", error.c_str());
    return 1;
  }
  if (!serve.linkPath.empty() && !MakeLink(serve.linkPath, pty.path, error)) {
    std::fprintf(stderr, "qdm-sim: %s\n", error.c_str());
    return 1;
  }
  FILE* log = nullptr;
  if (!serve.logPath.empty()) {
    log = std::fopen(serve.logPath.c_str(), "w");
    if (log == nullptr) {
      std::fprintf(stderr, "qdm-sim: %s: %s\n", serve.logPath.c_str(), std::strerror(errno));
      if (!serve.linkPath.empty()) unlink(serve.linkPath.c_str());
      return 1;
    }
  }
  // The device path is the first line on stdout and is flushed at once, so a parent reading the
  // pipe learns it before any request.
  std::printf("%s\n", pty.path.c_str());
  std::fflush(stdout);
  std::fprintf(stderr, "qdm-sim: блок \"%s\" на %s%s%s\n", model.Name().c_str(), pty.path.c_str(),
               serve.linkPath.empty() ? "" : ", ссылка ", serve.linkPath.c_str());

  SimServer server(model, options);
  FrameAssembler assembler;
  const auto start = Clock::now();
  auto seconds = [&] { return std::chrono::duration<double>(Clock::now() - start).count(); };
  std::deque<std::pair<Clock::time_point, std::vector<uint8_t>>> pending;
  std::optional<Clock::time_point> end;
  if (serve.timeLimit >= 0) {
    end = start + std::chrono::duration_cast<Clock::duration>(
                      std::chrono::duration<double>(serve.timeLimit));
  }

  for (;;) {
    auto now = Clock::now();
    // Replies that are due go out first. Every reply has the same delay, so the queue stays in
    // due-time order and only its front needs checking.
    while (!pending.empty() && pending.front().first <= now) {
      WriteAll(pty.master, pending.front().second);
      pending.pop_front();
    }
    if (end && now >= *end) break;
    int timeout = -1;
    auto until = [&](Clock::time_point tp) {
      // The wait is rounded up so poll never wakes before the deadline and spins: 2.3 ms left
      // gives 3. Timeout -1, an unlimited wait, remains only when nothing is pending and there is
      // no time limit.
      auto ms = std::chrono::ceil<std::chrono::milliseconds>(tp - now).count();
      int v = static_cast<int>(std::max<long long>(ms, 0));
      timeout = timeout < 0 ? v : std::min(timeout, v);
    };
    if (!pending.empty()) until(pending.front().first);
    if (end) until(*end);

    pollfd fds[2] = {{pty.master, POLLIN, 0}, {sigfd, POLLIN, 0}};
    int r = poll(fds, sigfd >= 0 ? 2 : 1, timeout);
    if (r < 0 && errno != EINTR) break;
    // After a timeout or EINTR the loop goes round again to flush due replies and test the end
    // time.
    if (r <= 0) continue;
    if (sigfd >= 0 && (fds[1].revents & POLLIN)) break;
    if (fds[0].revents & (POLLERR | POLLNVAL)) break;
    if (fds[0].revents & POLLIN) {
      uint8_t buf[512];
      // A failed read gives -1 and the loop below does nothing. All bytes from one read share one
      // timestamp, so the gap rule sees only the pauses between reads.
      ssize_t n = read(pty.master, buf, sizeof buf);
      double t = seconds();
      for (ssize_t i = 0; i < n; ++i) {
        auto frame = assembler.Feed(buf[i], t);
        if (!frame) continue;
        auto reply = server.Handle(*frame, t);
        if (log) {
          std::fprintf(log, "%s\n", reply.log.c_str());
          // Each line is flushed at once so the log can be followed while the simulator runs.
          std::fflush(log);
        }
        if (reply.bytes.empty()) continue;
        // The echo, the noise and the answer leave as one burst.
        if (options.delayMs > 0) {
          // The delay counts from the moment the request was handled.
          pending.emplace_back(Clock::now() + std::chrono::milliseconds(options.delayMs),
                               std::move(reply.bytes));
        } else {
          WriteAll(pty.master, reply.bytes);
        }
      }
    }
  }

  if (log) std::fclose(log);
  // The link is removed on exit so it does not point at a device that no longer exists.
  if (!serve.linkPath.empty()) unlink(serve.linkPath.c_str());
  close(pty.slave);
  close(pty.master);
  if (sigfd >= 0) close(sigfd);
  return 0;
}

}  // namespace qdm::sim
