// The printer ports: LEDGERWISE_LPTn names a path that the printout is
// appended to, or "|command" that it is piped to. The command is split into
// words on blanks and started with execvp, never through a shell, so nothing
// in the variable is ever interpreted as shell syntax.
//
// Every wait is a poll of at most kSliceMs, after which the keyboard is
// asked for Esc and the time-outs are checked, so no port and no command can
// hold the program.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/shell.h"
#include "platform/unique_fd.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr size_t kMaxStderr = 512;  // enough for the first line of a complaint
constexpr int kSliceMs = 50;        // the longest wait before the keyboard is asked

std::string Reason(int error) { return std::strerror(error); }

std::string NotReady(const std::string& port) { return port + " is not ready"; }
std::string StoppedByKey(const std::string& port) { return port + ": printing stopped with Esc"; }

// Milliseconds from now until end, at least 0.
int MsUntil(Clock::time_point end) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(end - Clock::now()).count();
  return left <= 0 ? 0 : static_cast<int>(std::min<long long>(left, 1 << 30));
}

// Called after a wait that saw nothing happen: true when Esc was pressed.
// Other keys pressed while printing are dropped.
bool StopKeyPressed(const PrintWait& wait) {
  if (wait.console == nullptr || wait.screen == nullptr) return false;
  const std::optional<KeyCode> key = wait.console->PollKey(*wait.screen);
  return key && *key == kKeyEsc;
}

// In the child: makes fd the descriptor target, kept open across exec.
void MoveTo(int fd, int target) {
  if (fd == target)
    ::fcntl(target, F_SETFD, 0);
  else
    ::dup2(fd, target);
}

// Writing to a command that has stopped reading raises SIGPIPE, which would
// end the program where it is not ignored. While this guard lives SIGPIPE is
// blocked, so the write fails with EPIPE instead; a SIGPIPE raised meanwhile
// is taken back before the old mask returns.
struct SigpipeBlock {
  sigset_t pipe_set{};
  sigset_t old{};
  bool was_pending = false;
  SigpipeBlock() {
    sigemptyset(&pipe_set);
    sigaddset(&pipe_set, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    was_pending = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &pipe_set, &old);
  }
  ~SigpipeBlock() {
    if (!was_pending) {
      sigset_t pending;
      sigpending(&pending);
      if (sigismember(&pending, SIGPIPE) == 1) {
        const timespec zero{};
        sigtimedwait(&pipe_set, nullptr, &zero);
      }
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
  }
};

// Opens a path port for appending without blocking. A FIFO that nobody
// reads yet (or a device that is not there) answers ENXIO: asked again until
// it takes the printout or the stall time has passed.
bool OpenPortPath(const std::string& port, const std::string& path, const PrintWait& wait,
                  UniqueFd* out, std::string* err) {
  const auto give_up = Clock::now() + std::chrono::milliseconds(wait.stall_ms);
  for (;;) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK,
                          0600);
    if (fd >= 0) {
      out->fd = fd;
      return true;
    }
    if (errno == EINTR) continue;
    if (errno != ENXIO) {
      *err = port + ": " + path + ": " + Reason(errno);
      return false;
    }
    if (MsUntil(give_up) == 0) {
      *err = NotReady(port);
      return false;
    }
    ::poll(nullptr, 0, std::min(kSliceMs, MsUntil(give_up)));
    if (StopKeyPressed(wait)) {
      *err = StoppedByKey(port);
      return false;
    }
  }
}

bool AppendToPath(const std::string& port, const std::string& path, const std::string& bytes,
                  const PrintWait& wait, std::string* err) {
  UniqueFd f;
  if (!OpenPortPath(port, path, wait, &f, err)) return false;
  size_t done = 0;
  auto last_progress = Clock::now();
  while (done < bytes.size()) {
    const ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      last_progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN) {
      *err = port + ": " + path + ": " + Reason(errno);
      return false;
    }
    // The device or FIFO is full: wait for room, but not for ever.
    const auto give_up = last_progress + std::chrono::milliseconds(wait.stall_ms);
    if (MsUntil(give_up) == 0) {
      *err = NotReady(port);
      return false;
    }
    pollfd fd{f.fd, POLLOUT, 0};
    if (::poll(&fd, 1, std::min(kSliceMs, MsUntil(give_up))) == 0 && StopKeyPressed(wait)) {
      *err = StoppedByKey(port);
      return false;
    }
  }
  const int fd = f.fd;
  f.fd = -1;
  if (::close(fd) != 0) {
    *err = port + ": " + path + ": " + Reason(errno);
    return false;
  }
  return true;
}

void KeepStderr(int fd, std::string* text, bool* open) {
  char chunk[256];
  ssize_t n = ::read(fd, chunk, sizeof chunk);
  if (n > 0) {
    if (text->size() < kMaxStderr)
      text->append(chunk, std::min(static_cast<size_t>(n), kMaxStderr - text->size()));
  } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
    *open = false;
  }
}

std::string FirstLine(const std::string& text) {
  std::string line = text.substr(0, text.find('\n'));
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

// How feeding or awaiting a command ended.
enum class Outcome { kDone, kStalled, kTimedOut, kStopped };

// Feeds bytes to the command's stdin while keeping what it says on stderr,
// so that neither side can stall the other. *write_error is the errno of a
// failed write (the command stopped reading), 0 otherwise.
Outcome FeedCommand(int in_fd, int err_fd, const std::string& bytes, const PrintWait& wait,
                    std::string* stderr_text, bool* err_open, int* write_error) {
  size_t done = 0;
  auto last_progress = Clock::now();
  while (done < bytes.size()) {
    const auto give_up = last_progress + std::chrono::milliseconds(wait.stall_ms);
    if (MsUntil(give_up) == 0) return Outcome::kStalled;
    pollfd fds[2] = {{in_fd, POLLOUT, 0}, {err_fd, POLLIN, 0}};
    const int ready = ::poll(fds, *err_open ? 2 : 1, std::min(kSliceMs, MsUntil(give_up)));
    if (ready < 0) {
      if (errno == EINTR) continue;
      *write_error = errno;
      return Outcome::kDone;
    }
    if (ready == 0) {
      if (StopKeyPressed(wait)) return Outcome::kStopped;
      continue;
    }
    if (*err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      KeepStderr(err_fd, stderr_text, err_open);
    if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      const ssize_t n = ::write(in_fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        *write_error = errno;
        return Outcome::kDone;
      }
      done += static_cast<size_t>(n);
      last_progress = Clock::now();
    }
  }
  return Outcome::kDone;
}

// Waits for the command to end, at most wait.finish_ms, still reading its
// stderr; a helper that the command left behind holding stderr open does not
// keep us waiting. *status is set when the command ended (kDone).
Outcome AwaitCommand(pid_t pid, int err_fd, const PrintWait& wait, std::string* stderr_text,
                     bool* err_open, int* status) {
  const auto give_up = Clock::now() + std::chrono::milliseconds(wait.finish_ms);
  for (;;) {
    const pid_t r = ::waitpid(pid, status, WNOHANG);
    if (r == pid) break;
    if (r < 0) {
      if (errno == EINTR) continue;
      *status = -1;
      return Outcome::kDone;
    }
    if (MsUntil(give_up) == 0) return Outcome::kTimedOut;
    pollfd fd{err_fd, POLLIN, 0};
    const int ready = ::poll(*err_open ? &fd : nullptr, *err_open ? 1 : 0,
                             std::min(kSliceMs, MsUntil(give_up)));
    if (ready > 0)
      KeepStderr(err_fd, stderr_text, err_open);
    else if (ready == 0 && StopKeyPressed(wait))
      return Outcome::kStopped;
  }
  // What it wrote just before it ended.
  while (*err_open) {
    pollfd fd{err_fd, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    KeepStderr(err_fd, stderr_text, err_open);
  }
  return Outcome::kDone;
}

// Stops a command that is still running: SIGTERM, then SIGKILL when it has
// not ended after wait.grace_ms; it is reaped either way.
void StopCommand(pid_t pid, const PrintWait& wait) {
  ::kill(pid, SIGTERM);
  const auto give_up = Clock::now() + std::chrono::milliseconds(wait.grace_ms);
  int status = 0;
  for (;;) {
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid || (r < 0 && errno != EINTR)) return;
    if (MsUntil(give_up) == 0) break;
    ::poll(nullptr, 0, std::min(10, MsUntil(give_up)));
  }
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

bool PipeToCommand(const std::string& port, const std::string& command, const std::string& bytes,
                   const PrintWait& wait, std::string* err) {
  const std::vector<std::string> words = SplitWords(command);
  if (words.empty()) {
    *err = port + ": no print command given";
    return false;
  }
  std::vector<char*> argv;
  for (const auto& w : words) argv.push_back(const_cast<char*>(w.c_str()));
  argv.push_back(nullptr);
  const std::string& name = words[0];

  int in[2], errs[2], exec_report[2];
  if (::pipe2(in, O_CLOEXEC) != 0) {
    *err = port + ": " + Reason(errno);
    return false;
  }
  UniqueFd in_read{in[0]}, in_write{in[1]};
  if (::pipe2(errs, O_CLOEXEC) != 0) {
    *err = port + ": " + Reason(errno);
    return false;
  }
  UniqueFd err_read{errs[0]}, err_write{errs[1]};
  if (::pipe2(exec_report, O_CLOEXEC) != 0) {
    *err = port + ": " + Reason(errno);
    return false;
  }
  UniqueFd report_read{exec_report[0]}, report_write{exec_report[1]};
  UniqueFd null_out{::open("/dev/null", O_WRONLY | O_CLOEXEC)};
  if (null_out.fd < 0) {
    *err = port + ": /dev/null: " + Reason(errno);
    return false;
  }

  SigpipeBlock no_sigpipe;
  const pid_t pid = ::fork();
  if (pid < 0) {
    *err = port + ": cannot run " + name + ": " + Reason(errno);
    return false;
  }
  if (pid == 0) {
    // The child: the printout on stdin, its chatter kept off the screen,
    // signals as a freshly started command expects them.
    MoveTo(in[0], 0);
    MoveTo(null_out.fd, 1);
    MoveTo(errs[1], 2);
    ::signal(SIGPIPE, SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execvp(argv[0], argv.data());
    int error = errno;
    ssize_t ignored = ::write(exec_report[1], &error, sizeof error);
    (void)ignored;
    ::_exit(127);
  }
  in_read.Close();
  err_write.Close();
  report_write.Close();
  null_out.Close();

  // The report pipe closes on a successful exec and carries errno otherwise.
  int exec_error = 0;
  ssize_t got;
  do {
    got = ::read(report_read.fd, &exec_error, sizeof exec_error);
  } while (got < 0 && errno == EINTR);
  if (got == static_cast<ssize_t>(sizeof exec_error)) {
    int status;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    *err = port + ": cannot run " + name + ": " + Reason(exec_error);
    return false;
  }

  ::fcntl(in_write.fd, F_SETFL, ::fcntl(in_write.fd, F_GETFL) | O_NONBLOCK);
  ::fcntl(err_read.fd, F_SETFL, ::fcntl(err_read.fd, F_GETFL) | O_NONBLOCK);
  std::string stderr_text;
  bool err_open = true;
  int write_error = 0;
  int status = 0;
  Outcome outcome =
      FeedCommand(in_write.fd, err_read.fd, bytes, wait, &stderr_text, &err_open, &write_error);
  in_write.Close();
  if (outcome == Outcome::kDone)
    outcome = AwaitCommand(pid, err_read.fd, wait, &stderr_text, &err_open, &status);
  if (outcome != Outcome::kDone) {
    StopCommand(pid, wait);
    if (outcome == Outcome::kStalled)
      *err = NotReady(port);
    else if (outcome == Outcome::kStopped)
      *err = StoppedByKey(port);
    else
      *err = port + ": " + name + " did not finish in time and was stopped";
    return false;
  }

  const std::string said = FirstLine(stderr_text);
  const std::string tail = said.empty() ? "" : ": " + said;
  if (status < 0) {
    *err = port + ": " + name + ": " + Reason(errno);
    return false;
  }
  if (WIFSIGNALED(status)) {
    *err = port + ": " + name + " was ended by signal " + std::to_string(WTERMSIG(status)) + tail;
    return false;
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    *err = port + ": " + name + " exited with status " + std::to_string(WEXITSTATUS(status)) + tail;
    return false;
  }
  if (write_error != 0) {
    *err = port + ": " + name + ": " + Reason(write_error);
    return false;
  }
  return true;
}

}  // namespace

PrintWait StandardPrintWait(Console* console, const TextScreen* screen) {
  PrintWait wait;
  wait.console = console;
  wait.screen = screen;
  if (const char* value = std::getenv("LEDGERWISE_PRINT_TIMEOUTS")) {
    int stall = -1, finish = -1, grace = -1;
    char end = 0;
    if (std::sscanf(value, "%d,%d,%d%c", &stall, &finish, &grace, &end) == 3 && stall >= 0 &&
        finish >= 0 && grace >= 0) {
      wait.stall_ms = stall;
      wait.finish_ms = finish;
      wait.grace_ms = grace;
    }
  }
  return wait;
}

std::string PortTarget(int port) {
  if (port < 1 || port > 3) return "";
  const std::string variable = "LEDGERWISE_LPT" + std::to_string(port);
  const char* value = std::getenv(variable.c_str());
  std::string target = value ? value : "";
  if (target.empty() && port == 1) target = "|lp";  // the system print queue
  return target;
}

bool PrintToPort(int port, const std::string& bytes, const PrintWait& wait, std::string* err) {
  if (port < 1 || port > 3) {
    *err = "LPT" + std::to_string(port) + " is not a printer port";
    return false;
  }
  const std::string name = "LPT" + std::to_string(port);
  const std::string target = PortTarget(port);
  if (target.empty()) {
    *err = name + " is not configured (set LEDGERWISE_" + name + ")";
    return false;
  }
  if (target[0] == '|') return PipeToCommand(name, target.substr(1), bytes, wait, err);
  return AppendToPath(name, target, bytes, wait, err);
}

bool PrintToPort(int port, const std::string& bytes, std::string* err) {
  return PrintToPort(port, bytes, StandardPrintWait(nullptr, nullptr), err);
}
