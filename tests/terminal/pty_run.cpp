// Running the program on a pseudo-terminal: forkpty, read until a text
// shows or the program ends, optionally hang up, reap.
#include "terminal/pty_run.h"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

// The parent alternates between reading output and asking waitpid, so a silent program cannot hold
// it much past timeout_ms. run.status is set only when the program exits by itself within that
// time, not when a signal kills it.
PtyRun RunOnPty(const std::string& dir, const std::vector<std::string>& env,
                const std::function<bool(const std::string&)>& until, bool close_when_done,
                int timeout_ms) {
  PtyRun run;
  struct winsize size = {};
  size.ws_row = 25;
  size.ws_col = 80;
  int master = -1;
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return run;
  if (pid == 0) {
    // _exit skips the exit handlers and stdio buffers copied from the parent. Status 126 means dir
    // could not be entered, 127 that the program could not be started.
    if (chdir(dir.c_str()) != 0) _exit(126);
    setenv("TERM", "xterm", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    // putenv keeps the pointer itself, so env has to outlive the loop; it does, until execl
    // replaces the process.
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execl(LEDGERWISE_BINARY, LEDGERWISE_BINARY, static_cast<char*>(nullptr));
    _exit(127);
  }
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + std::chrono::milliseconds(timeout_ms);
  int status = 0;
  bool ended = false;
  bool open = true;
  while (Clock::now() < end && !ended) {
    if (open && until && until(run.output) && close_when_done) {
      // Closing the master hangs up the program's terminal. Clearing open keeps the descriptor
      // from being polled or closed again below.
      close(master);
      open = false;
    }
    if (open) {
      pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 50) > 0) {
        char buf[4096];
        const ssize_t n = read(master, buf, sizeof buf);
        if (n > 0) run.output.append(buf, static_cast<size_t>(n));
      }
    } else {
      // Without descriptors, poll is just a 20 ms pause between waitpid calls.
      poll(nullptr, 0, 20);
    }
    ended = waitpid(pid, &status, WNOHANG) == pid;
  }
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  } else if (WIFEXITED(status)) {
    run.status = WEXITSTATUS(status);
  }
  // What was still on its way when the program ended.
  if (open) {
    for (;;) {
      pollfd fd = {master, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) break;
      char buf[4096];
      const ssize_t n = read(master, buf, sizeof buf);
      if (n <= 0) break;
      run.output.append(buf, static_cast<size_t>(n));
    }
    close(master);
  }
  return run;
}
