// The real program on a pseudo-terminal of its own, without tmux: for runs
// that need standard input and output to be a terminal but only look at what
// the program printed and how it ended.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct PtyRun {
  std::string output;   // every byte the program wrote to the terminal
  int status = -1;      // its exit status; -1 when it did not end in time
};

/// Starts the program in dir on an 80x25 pseudo-terminal with TERM=xterm
/// and the environment additions env ("NAME=value"), reads what it prints,
/// and when until(output) holds (or at once when until is empty) closes the
/// terminal if close_when_done; waits at most timeout_ms in all. A program
/// still running then is killed.
PtyRun RunOnPty(const std::string& dir, const std::vector<std::string>& env,
                const std::function<bool(const std::string&)>& until, bool close_when_done,
                int timeout_ms = 10000);
