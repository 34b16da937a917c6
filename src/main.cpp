// Program entry: with arguments, the command line; without (or with only
// --dir DIR), builds the real platform services, runs the program in the
// current directory (or DIR) and turns a failed file operation into a
// message that names the file and the cause.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "cli/command_line.h"
#include "core/start_up.h"
#include "platform/clock.h"
#include "platform/console_ncurses.h"
#include "platform/console_ncurses_terminal.h"
#include "platform/files.h"
#include "platform/lock.h"

int main(int argc, char** argv) {
  std::string dir;
  if (argc > 1 && !ScreenDirectory({argv + 1, argv + argc}, &dir))
    return RunCommandLine(argc, argv);  // never starts the terminal screen
  // `--dir DIR` alone: the program runs in DIR as if it had been started there.
  if (!dir.empty() && ::chdir(dir.c_str()) != 0) {
    std::fprintf(stderr, "ledgerwise: %s: %s\n", dir.c_str(), std::strerror(errno));
    return 1;
  }
  // A terminal that cannot show the screen is refused before anything is
  // written to it or the data directory is locked.
  if (const std::string problem = TerminalProblem(); !problem.empty()) {
    std::fprintf(stderr, "ledgerwise: %s\n", problem.c_str());
    return 1;
  }
  // One program at a time on a data directory; asked before the terminal is
  // taken over, so the refusal is an ordinary line on the terminal.
  DataLock lock;
  std::string lock_error;
  if (!LockDataDirectory(".", &lock, &lock_error)) {
    std::fprintf(stderr, "ledgerwise: %s\n", lock_error.c_str());
    return 1;
  }
  try {
    TextScreen screen;
    SystemClock clock;
    auto console = OpenTerminalConsole();
    Program program(screen, *console, clock, ".");
    RunProgram(program);
    RestoreTerminal();
    return 0;
  } catch (const FileError& e) {
    RestoreTerminal();
    std::fprintf(stderr, "ledgerwise: %s: %s\n", e.file.c_str(), e.reason.c_str());
    return 1;
  } catch (const std::exception& e) {
    RestoreTerminal();
    std::fprintf(stderr, "ledgerwise: %s\n", e.what());
    return 1;
  }
}
