// Key codes: a one-character key is its character code (1 to 255), an extended
// key is its negated scan code. Every screen tells keys apart by these numbers.
#pragma once

#include "platform/ascii_case.h"

using KeyCode = int;

constexpr KeyCode kKeyBackspace = 8;
constexpr KeyCode kKeyTab = 9;
constexpr KeyCode kKeyEnter = 13;
constexpr KeyCode kKeyEsc = 27;
constexpr KeyCode kKeySpace = 32;

constexpr KeyCode kKeyF1 = -59;
constexpr KeyCode kKeyF2 = -60;
constexpr KeyCode kKeyF3 = -61;
constexpr KeyCode kKeyF4 = -62;
constexpr KeyCode kKeyF5 = -63;
constexpr KeyCode kKeyF6 = -64;
constexpr KeyCode kKeyF7 = -65;
constexpr KeyCode kKeyF8 = -66;
constexpr KeyCode kKeyF9 = -67;
constexpr KeyCode kKeyF10 = -68;
constexpr KeyCode kKeyHome = -71;
constexpr KeyCode kKeyUp = -72;
constexpr KeyCode kKeyPgUp = -73;
constexpr KeyCode kKeyLeft = -75;
constexpr KeyCode kKeyRight = -77;
constexpr KeyCode kKeyEnd = -79;
constexpr KeyCode kKeyDown = -80;
constexpr KeyCode kKeyPgDn = -81;
constexpr KeyCode kKeyIns = -82;
constexpr KeyCode kKeyDel = -83;
constexpr KeyCode kKeyAltS = -31;  // Alt-S: the due queue on the main list

/// The function key Fn (1 to 10) as its KeyCode.
constexpr KeyCode FunctionKey(int n) { return -58 - n; }

/// Upper-cases a one-character key; extended keys come back unchanged.
constexpr KeyCode UpperKey(KeyCode k) {
  return k >= 0 && k < 128 ? UpperAscii(static_cast<char>(k)) : k;
}
