// The printer ports: LEDGERWISE_LPTn names a path that the printout is
// appended to, or "|command" that it is piped to. The command is split into
// words on blanks and started with execvp, never through a shell, so nothing
// in the variable is ever interpreted as shell syntax.
#include "platform/printer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"
#include "platform/shell.h"
#include "platform/unique_fd.h"

namespace {

constexpr size_t kMaxStderr = 512;  // enough for the first line of a complaint

std::string Reason(int error) { return std::strerror(error); }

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

bool AppendToPath(const std::string& port, const std::string& path, const std::string& bytes,
                  std::string* err) {
  UniqueFd f{::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOCTTY | O_CLOEXEC, 0600)};
  if (f.fd < 0) {
    *err = port + ": " + path + ": " + Reason(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(f.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      *err = port + ": " + path + ": " + Reason(errno);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  int fd = f.fd;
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

// Feeds bytes to the command's stdin while keeping what it says on stderr,
// so that neither side can stall the other. Returns 0 or the errno of a
// failed write.
int FeedCommand(int in_fd, int err_fd, const std::string& bytes, std::string* stderr_text,
                bool* err_open) {
  size_t done = 0;
  while (done < bytes.size()) {
    pollfd fds[2] = {{in_fd, POLLOUT, 0}, {err_fd, POLLIN, 0}};
    int ready = ::poll(fds, *err_open ? 2 : 1, -1);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (*err_open && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      KeepStderr(err_fd, stderr_text, err_open);
    if (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) {
      ssize_t n = ::write(in_fd, bytes.data() + done, bytes.size() - done);
      if (n < 0) {
        if (errno == EINTR || errno == EAGAIN) continue;
        return errno;
      }
      done += static_cast<size_t>(n);
    }
  }
  return 0;
}

// Waits for the command to end, still reading its stderr; a helper that the
// command left behind holding stderr open does not keep us waiting.
int AwaitCommand(pid_t pid, int err_fd, std::string* stderr_text, bool* err_open) {
  int status = 0;
  for (;;) {
    pid_t r = ::waitpid(pid, &status, *err_open ? WNOHANG : 0);
    if (r == pid) break;
    if (r < 0 && errno != EINTR) return -1;
    if (r == 0) {
      pollfd fd{err_fd, POLLIN, 0};
      if (::poll(&fd, 1, 50) > 0) KeepStderr(err_fd, stderr_text, err_open);
    }
  }
  // What it wrote just before it ended.
  while (*err_open) {
    pollfd fd{err_fd, POLLIN, 0};
    if (::poll(&fd, 1, 0) <= 0) break;
    KeepStderr(err_fd, stderr_text, err_open);
  }
  return status;
}

bool PipeToCommand(const std::string& port, const std::string& command, const std::string& bytes,
                   std::string* err) {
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
  const int write_error = FeedCommand(in_write.fd, err_read.fd, bytes, &stderr_text, &err_open);
  in_write.Close();
  const int status = AwaitCommand(pid, err_read.fd, &stderr_text, &err_open);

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

bool PrintToPort(int port, const std::string& bytes, std::string* err) {
  if (port < 1 || port > 3) {
    *err = "LPT" + std::to_string(port) + " is not a printer port";
    return false;
  }
  const std::string name = "LPT" + std::to_string(port);
  const std::string variable = "LEDGERWISE_" + name;
  const char* value = std::getenv(variable.c_str());
  std::string target = value ? value : "";
  if (target.empty()) {
    if (port != 1) {
      *err = name + " is not configured (set " + variable + ")";
      return false;
    }
    target = "|lp";  // the system print queue
  }
  if (target[0] == '|') return PipeToCommand(name, target.substr(1), bytes, err);
  return AppendToPath(name, target, bytes, err);
}
