// ncursesw's functions and variables found by name, each typed by its
// declaration in the library's own headers. The terminfo library is loaded
// with ncursesw, and its names are found through it.
#include "platform/console_ncurses_library.h"

#include <stdexcept>

namespace {

// Opens the library, then fills the table entry by entry. The && chain stops at the first name
// that cannot be found, so why describes that one and the later function and variable pointers
// stay null. The table is therefore usable only when this returns true.
bool Bind(CursesLibrary* c, std::string* why) {
  if (!OpenSharedLibrary(kNcursesSoname, &c->shared, why)) return false;
  // A reference to the handle stored in the table, so the lookups use the same handle the table
  // keeps.
  const SharedLibrary& l = c->shared;
  // Functions are bound as pointers to call, variables such as stdscr, LINES and COLORS as
  // addresses. Callers dereference those at each use and so see the current value: stdscr is null
  // until newterm has run, and COLORS is set by start_color.
  return BindLibrarySymbol(l, "tigetstr", &c->tigetstr, why) && BindLibrarySymbol(l, "tigetflag", &c->tigetflag, why) &&
         BindLibrarySymbol(l, "tiparm", &c->tiparm, why) && BindLibrarySymbol(l, "acs_map", &c->acs_map, why) &&
         BindLibrarySymbol(l, "stdscr", &c->stdscr, why) && BindLibrarySymbol(l, "curscr", &c->curscr, why) &&
         BindLibrarySymbol(l, "LINES", &c->screen_lines, why) && BindLibrarySymbol(l, "COLS", &c->screen_cols, why) &&
         BindLibrarySymbol(l, "COLORS", &c->colors, why) &&
         BindLibrarySymbol(l, "COLOR_PAIRS", &c->color_pairs, why) &&
         BindLibrarySymbol(l, "newterm", &c->newterm, why) && BindLibrarySymbol(l, "endwin", &c->endwin, why) &&
         BindLibrarySymbol(l, "cbreak", &c->cbreak, why) && BindLibrarySymbol(l, "noecho", &c->noecho, why) &&
         BindLibrarySymbol(l, "nonl", &c->nonl, why) && BindLibrarySymbol(l, "keypad", &c->keypad, why) &&
         BindLibrarySymbol(l, "meta", &c->meta, why) && BindLibrarySymbol(l, "intrflush", &c->intrflush, why) &&
         BindLibrarySymbol(l, "typeahead", &c->typeahead, why) && BindLibrarySymbol(l, "scrollok", &c->scrollok, why) &&
         BindLibrarySymbol(l, "def_prog_mode", &c->def_prog_mode, why) &&
         BindLibrarySymbol(l, "reset_prog_mode", &c->reset_prog_mode, why) &&
         BindLibrarySymbol(l, "set_escdelay", &c->set_escdelay, why) &&
         BindLibrarySymbol(l, "define_key", &c->define_key, why) &&
         BindLibrarySymbol(l, "key_defined", &c->key_defined, why) &&
         BindLibrarySymbol(l, "wtimeout", &c->wtimeout, why) && BindLibrarySymbol(l, "wget_wch", &c->wget_wch, why) &&
         BindLibrarySymbol(l, "unget_wch", &c->unget_wch, why) && BindLibrarySymbol(l, "ungetch", &c->ungetch, why) &&
         BindLibrarySymbol(l, "beep", &c->beep, why) && BindLibrarySymbol(l, "has_colors", &c->has_colors, why) &&
         BindLibrarySymbol(l, "start_color", &c->start_color, why) &&
         BindLibrarySymbol(l, "can_change_color", &c->can_change_color, why) &&
         BindLibrarySymbol(l, "init_extended_color", &c->init_extended_color, why) &&
         BindLibrarySymbol(l, "init_extended_pair", &c->init_extended_pair, why) &&
         BindLibrarySymbol(l, "curs_set", &c->curs_set, why) && BindLibrarySymbol(l, "clearok", &c->clearok, why) &&
         BindLibrarySymbol(l, "wbkgdset", &c->wbkgdset, why) && BindLibrarySymbol(l, "werase", &c->werase, why) &&
         BindLibrarySymbol(l, "wmove", &c->wmove, why) && BindLibrarySymbol(l, "waddch", &c->waddch, why) &&
         BindLibrarySymbol(l, "waddnstr", &c->waddnstr, why) && BindLibrarySymbol(l, "wadd_wch", &c->wadd_wch, why) &&
         BindLibrarySymbol(l, "setcchar", &c->setcchar, why) && BindLibrarySymbol(l, "wrefresh", &c->wrefresh, why);
}

// Has the form LoadOnce takes as its template argument. The bare reason goes into a local string
// first, and err is written only on failure, already wrapped with the install advice.
bool Load(CursesLibrary* c, std::string* err) {
  std::string why;
  if (Bind(c, &why)) return true;
  *err = CursesNotLoaded(why);
  return false;
}

}  // namespace

// For a reason R the text reads "libncursesw.so.6 could not be loaded (install the packages
// libncursesw6 and libtinfo6): R". A missing name gets the same wording as a library that does not
// open, since Load passes both through here.
std::string CursesNotLoaded(const std::string& why) {
  return std::string(kNcursesSoname) + " could not be loaded (install the packages " + kNcursesPackages + "): " + why;
}

const CursesLibrary* Curses(std::string* err) { return LoadOnce<CursesLibrary, Load>(err); }

// Asks Curses for the table at each call instead of keeping a pointer of its own. Callers get a
// reference and need no null check; a null table becomes an exception that carries the loader's
// message.
const CursesLibrary& LoadedCurses() {
  std::string err;
  const CursesLibrary* curses = Curses(&err);
  if (curses == nullptr) throw std::logic_error("the terminal was used without its library: " + err);
  return *curses;
}
