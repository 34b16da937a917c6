// Terminal keys as KeyCodes: the one table from ncurses key codes, the
// escape sequences taught to ncurses for terminals whose description lacks
// them, typed characters to CP437, and what follows an Esc. Used by the
// terminal console only.
#pragma once

#include <curses.h>

#include "platform/keys.h"

/// A key press that means nothing to the program: an unknown function key,
/// an Alt combination, a character with no CP437 form. Never handed on.
constexpr KeyCode kUnmappedKey = 0;

/// Binds the usual sequences of F1-F4, Home, End, the arrows and the editing
/// keys where the terminal description has none for them.
void DefineMissingKeys();

/// The KeyCode of an ncurses function-key code (KEY_F(1), KEY_HOME ...).
KeyCode FromCursesKey(int code);

/// The KeyCode of a typed character; Esc (27) is the caller's to look at.
KeyCode FromCharacter(wint_t ch);

/// Called after ncurses returned an Esc: a lone Esc stays Esc; an Esc that
/// ncurses could not decode as a key (Alt+letter, a function key the terminal
/// description does not know) arrives with the rest of its sequence already
/// waiting, and is read up and dropped. Reads without waiting.
KeyCode AfterEscape();
