// Terminal keys through ncurses: the extra escape sequences taught to ncurses
// for terminals whose description lacks them, and what follows an Esc. The
// key table itself is in terminal_keys. Used by the terminal console only.
#pragma once

#include "platform/terminal_keys.h"

/// Binds the sequences of ExtraKeySequences where the terminal description
/// has none for them.
void DefineMissingKeys();

/// Called after ncurses returned an Esc: a lone Esc stays Esc; an Esc that
/// ncurses could not decode as a key (Alt+letter, a function key the terminal
/// description does not know) arrives with the rest of its sequence already
/// waiting, and is read up and dropped. Reads without waiting.
KeyCode AfterEscape();
