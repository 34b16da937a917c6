// Scratch files that a signal must not leave behind. A terminating signal
// (Ctrl-C, SIGTERM, SIGHUP, SIGQUIT) ends the program with _exit from the
// terminal console, past every destructor, so a screen that holds a scratch
// file names it here for as long as it holds it, and the console removes
// the named files before it exits. Names are copied into fixed buffers when
// they are named, so the removal is one unlink(2) a name and may also run
// inside a signal handler.
#pragma once

#include <string>

/// Names path (as open(2) takes it) for removal by RemoveNamedScratchFiles
/// while the guard lives. A path longer than the system takes, or one more
/// than the few scratch files a run holds at once, is not named; such a
/// file is left as before and started afresh when it is next made.
struct ScratchFileOnSignal {
  explicit ScratchFileOnSignal(const std::string& path);
  ~ScratchFileOnSignal();
  ScratchFileOnSignal(const ScratchFileOnSignal&) = delete;
  ScratchFileOnSignal& operator=(const ScratchFileOnSignal&) = delete;
  bool named = false;
  int slot = 0;  // where the name is kept, when named
};

/// Removes every file named by a living guard. Async-signal-safe.
void RemoveNamedScratchFiles();
