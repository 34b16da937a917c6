// A piece of work run in a child process, and the child killed with
// SIGKILL at a chosen instant, for the tests that kill the program midway.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>

/// Runs work in a child, which ends with 0 when work returns true and with 3
/// when it returns false or throws.
inline pid_t RunInChild(const std::function<bool()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    int status = 3;
    try {
      if (work()) status = 0;
    } catch (...) {
    }
    _exit(status);
  }
  return pid;
}

inline long MicrosSince(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - since).count();
}

/// Lets the child run until delay microseconds after start, kills it then
/// unless it ended before, and gives its wait status.
inline int KillAfter(pid_t pid, std::chrono::steady_clock::time_point start, long delay) {
  int status = 0;
  bool reaped = false;
  while (MicrosSince(start) < delay)
    if ((reaped = waitpid(pid, &status, WNOHANG) == pid)) break;
  if (!reaped) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
  }
  return status;
}
