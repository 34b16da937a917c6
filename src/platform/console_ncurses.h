// The terminal console: presents the text screen through ncursesw (CP437
// glyphs, DOS colours on 256-, 16- and 8-colour terminals, cursor shapes),
// turns terminal keys into KeyCodes, and restores the terminal on every way
// out: a normal end, Ctrl-C, SIGTERM, SIGHUP, SIGQUIT and exceptions.
#pragma once

#include <memory>

#include "platform/console.h"

/// Starts curses on construction and restores the terminal on destruction.
/// One per process.
std::unique_ptr<Console> OpenTerminalConsole();

/// Restores the terminal if curses is running; safe to call more than once.
void RestoreTerminal();
