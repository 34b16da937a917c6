// The check of the terminal before curses starts, apart from the console:
// term.h defines macros under common words (lines, columns ...), so it is
// included here alone.
#include "platform/console_ncurses_terminal.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/console_ncurses_library.h"

std::string TerminalProblem() {
  // Without these checks the screen's escape codes would go into a file or
  // a pipe, and the first key wait would find no keyboard.
  if (::isatty(STDIN_FILENO) == 0) return "cannot show the screen: standard input is not a terminal";
  if (::isatty(STDOUT_FILENO) == 0) return "cannot show the screen: standard output is not a terminal";
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0') return "cannot show the screen: TERM is not set";
  const std::string name = term;
  // The screen's library is loaded here, the first thing the screen needs.
  std::string err;
  const CursesLibrary* curses = Curses(&err);
  if (curses == nullptr) return "cannot show the screen: " + err;
  decltype(&::setupterm) setup = nullptr;
  decltype(&::del_curterm) free_terminal = nullptr;
  decltype(&::cur_term) current = nullptr;
  if (!BindLibrarySymbol(curses->shared, "setupterm", &setup, &err) ||
      !BindLibrarySymbol(curses->shared, "del_curterm", &free_terminal, &err) ||
      !BindLibrarySymbol(curses->shared, "cur_term", &current, &err))
    return "cannot show the screen: " + CursesNotLoaded(err);
  int found = 0;
  if (setup(term, STDOUT_FILENO, &found) != OK || found != 1)
    return "cannot show the screen: unknown terminal TERM=" + name;
  // A terminal without cursor addressing (dumb, a printing terminal) would
  // get every row written where its cursor happens to be.
  const char* cup = curses->tigetstr("cup");
  const bool addressable = cup != nullptr && cup != reinterpret_cast<char*>(-1) &&
                           curses->tigetflag("hc") <= 0 && curses->tigetflag("gn") <= 0;
  free_terminal(*current);
  if (!addressable) return "cannot show the screen: TERM=" + name + " cannot place the cursor";
  return "";
}
