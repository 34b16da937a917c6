// The functions and variables of ncursesw (and the terminfo library it
// brings) that the terminal console calls, in one table filled when the
// screen starts: the program does not link them, so a command of the
// command line, which draws nothing, never maps them.
#pragma once

#include <curses.h>

#include <string>

#include "platform/shared_library.h"

/// The library and the Debian packages that install it and its terminfo
/// library.
inline constexpr const char* kNcursesSoname = "libncursesw.so.6";
inline constexpr const char* kNcursesPackages = "libncursesw6 and libtinfo6";

struct CursesLibrary {
  // The library itself, for the names that only term.h declares (its
  // macros of common words keep it out of this header).
  SharedLibrary shared;
  // terminfo
  decltype(&::tigetstr) tigetstr = nullptr;
  decltype(&::tigetflag) tigetflag = nullptr;
  decltype(&::tiparm) tiparm = nullptr;
  // the variables, by address
  decltype(&::acs_map) acs_map = nullptr;
  decltype(&::stdscr) stdscr = nullptr;
  decltype(&::curscr) curscr = nullptr;
  decltype(&::LINES) screen_lines = nullptr;
  decltype(&::COLS) screen_cols = nullptr;
  decltype(&::COLORS) colors = nullptr;
  decltype(&::COLOR_PAIRS) color_pairs = nullptr;
  // modes and input
  decltype(&::newterm) newterm = nullptr;
  decltype(&::endwin) endwin = nullptr;
  decltype(&::cbreak) cbreak = nullptr;
  decltype(&::noecho) noecho = nullptr;
  decltype(&::nonl) nonl = nullptr;
  decltype(&::keypad) keypad = nullptr;
  decltype(&::meta) meta = nullptr;
  decltype(&::intrflush) intrflush = nullptr;
  decltype(&::typeahead) typeahead = nullptr;
  decltype(&::scrollok) scrollok = nullptr;
  decltype(&::def_prog_mode) def_prog_mode = nullptr;
  decltype(&::reset_prog_mode) reset_prog_mode = nullptr;
  decltype(&::set_escdelay) set_escdelay = nullptr;
  decltype(&::define_key) define_key = nullptr;
  decltype(&::key_defined) key_defined = nullptr;
  decltype(&::wtimeout) wtimeout = nullptr;
  decltype(&::wget_wch) wget_wch = nullptr;
  decltype(&::unget_wch) unget_wch = nullptr;
  decltype(&::ungetch) ungetch = nullptr;
  decltype(&::beep) beep = nullptr;
  // colours
  decltype(&::has_colors) has_colors = nullptr;
  decltype(&::start_color) start_color = nullptr;
  decltype(&::can_change_color) can_change_color = nullptr;
  decltype(&::init_extended_color) init_extended_color = nullptr;
  decltype(&::init_extended_pair) init_extended_pair = nullptr;
  // drawing
  decltype(&::curs_set) curs_set = nullptr;
  decltype(&::clearok) clearok = nullptr;
  decltype(&::wbkgdset) wbkgdset = nullptr;
  decltype(&::werase) werase = nullptr;
  decltype(&::wmove) wmove = nullptr;
  decltype(&::waddch) waddch = nullptr;
  decltype(&::waddnstr) waddnstr = nullptr;
  decltype(&::wadd_wch) wadd_wch = nullptr;
  decltype(&::setcchar) setcchar = nullptr;
  decltype(&::wrefresh) wrefresh = nullptr;
};

/// Why the library or a name in it could not be had, naming the packages
/// to install, after the loader's own reason.
std::string CursesNotLoaded(const std::string& why);

/// The table of libncursesw.so.6, loaded by the first call and kept for the
/// process; nullptr, with err naming the library and the packages to
/// install, when it cannot be loaded or lacks one of its entries.
const CursesLibrary* Curses(std::string* err);

/// The table, once Curses has loaded it (the terminal check does, before
/// the console opens). Throws std::logic_error before that.
const CursesLibrary& LoadedCurses();
