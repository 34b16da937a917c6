// Terminal input through ncurses: binding the extra escape sequences, and
// the reading after an Esc.
#include "platform/console_ncurses_keys.h"

#include <curses.h>

#include "platform/console_ncurses_library.h"

namespace {

// The key table speaks in ncurses' own numbers without including curses.h;
// they must be the ones this curses.h uses.
static_assert(kCursesKeyDown == KEY_DOWN && kCursesKeyUp == KEY_UP && kCursesKeyLeft == KEY_LEFT &&
              kCursesKeyRight == KEY_RIGHT && kCursesKeyHome == KEY_HOME &&
              kCursesKeyBackspace == KEY_BACKSPACE && kCursesKeyF0 == KEY_F0 &&
              CursesKeyF(10) == KEY_F(10) && kCursesKeyDc == KEY_DC && kCursesKeyIc == KEY_IC &&
              kCursesKeyNpage == KEY_NPAGE && kCursesKeyPpage == KEY_PPAGE &&
              kCursesKeyEnter == KEY_ENTER && kCursesKeyA1 == KEY_A1 && kCursesKeyA3 == KEY_A3 &&
              kCursesKeyC1 == KEY_C1 && kCursesKeyC3 == KEY_C3 && kCursesKeyEnd == KEY_END);

// Reads one more input without waiting: true with *ch set (and *is_key for a
// function-key code) when something was waiting.
bool ReadWaiting(wint_t* ch, bool* is_key) {
  const CursesLibrary& nc = LoadedCurses();
  nc.wtimeout(*nc.stdscr, 0);
  const int got = nc.wget_wch(*nc.stdscr, ch);
  if (got == ERR) return false;
  *is_key = got == KEY_CODE_YES;
  return true;
}

void PutBack(wint_t ch, bool is_key) {
  const CursesLibrary& nc = LoadedCurses();
  if (is_key)
    nc.ungetch(static_cast<int>(ch));
  else
    nc.unget_wch(static_cast<wchar_t>(ch));
}

}  // namespace

void DefineMissingKeys() {
  // key_defined is 0 only for a sequence that is neither bound nor the prefix
  // of a binding, so what the terminal description says always wins.
  const CursesLibrary& nc = LoadedCurses();
  for (const KeySequence& s : ExtraKeySequences())
    if (nc.key_defined(s.text) == 0) nc.define_key(s.text, s.curses);
}

KeyCode AfterEscape() {
  wint_t next;
  bool is_key;
  if (!ReadWaiting(&next, &is_key)) return kKeyEsc;
  if (!is_key && (next == '[' || next == 'O')) {
    // CSI: parameter and intermediate bytes up to a final byte in @ to ~.
    // SS3: one final byte.
    const bool csi = next == '[';
    for (int n = 0; n < 32 && ReadWaiting(&next, &is_key); ++n) {
      if (is_key || next < 0x20 || next > 0x7E) {
        PutBack(next, is_key);
        break;
      }
      if (!csi || next >= 0x40) break;
    }
    return kUnmappedKey;
  }
  if (!is_key && (next == 's' || next == 'S')) return kKeyAltS;
  if (!is_key && next > 0x20 && next < 0x7F) return kUnmappedKey;  // Alt+character
  // Esc followed at once by another Esc, a control character or a decoded
  // key: two key presses.
  PutBack(next, is_key);
  return kKeyEsc;
}
