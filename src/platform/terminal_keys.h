// Terminal keys as KeyCodes, without curses: the numbers of the ncurses
// function-key codes the program knows (fixed by the ncurses interface; the
// terminal console checks them against curses.h when it is compiled), the one
// table from those codes to KeyCodes, the escape sequences the console teaches
// ncurses for terminals whose description lacks them, and typed characters
// to CP437.
#pragma once

#include <span>

#include "platform/keys.h"

/// A key press that means nothing to the program: an unknown function key,
/// an Alt combination, a character with no CP437 form. Never handed on.
constexpr KeyCode kUnmappedKey = 0;

// The ncurses codes of the keys the program reads (KEY_DOWN ... KEY_END).
constexpr int kCursesKeyDown = 0402;
constexpr int kCursesKeyUp = 0403;
constexpr int kCursesKeyLeft = 0404;
constexpr int kCursesKeyRight = 0405;
constexpr int kCursesKeyHome = 0406;
constexpr int kCursesKeyBackspace = 0407;
constexpr int kCursesKeyF0 = 0410;
constexpr int kCursesKeyDc = 0512;
constexpr int kCursesKeyIc = 0513;
constexpr int kCursesKeyNpage = 0522;
constexpr int kCursesKeyPpage = 0523;
constexpr int kCursesKeyEnter = 0527;
constexpr int kCursesKeyA1 = 0534;
constexpr int kCursesKeyA3 = 0535;
constexpr int kCursesKeyC1 = 0537;
constexpr int kCursesKeyC3 = 0540;
constexpr int kCursesKeyEnd = 0550;
/// KEY_F(n).
constexpr int CursesKeyF(int n) { return kCursesKeyF0 + n; }

/// The KeyCode of an ncurses function-key code; kUnmappedKey for a code the
/// program does not use.
KeyCode FromCursesKey(int code);

/// The KeyCode of a typed character (a Unicode code point); Esc (27) is the
/// caller's to look at.
KeyCode FromCharacter(char32_t ch);

/// An escape sequence and the ncurses key code it stands for.
struct KeySequence {
  const char* text;
  int curses;
};

/// The usual sequences of F1-F10, Home, End, the arrows and the editing keys,
/// for binding where the terminal description has none for them.
std::span<const KeySequence> ExtraKeySequences();
