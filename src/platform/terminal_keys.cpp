// The terminal key table: ncurses key codes and typed characters to KeyCodes,
// and the escape sequences that some terminal descriptions leave out.
#include "platform/terminal_keys.h"

#include "platform/cp437.h"

namespace {

struct KeyName {
  int curses;
  KeyCode key;
};

// Every ncurses key the program knows. The keypad's corner keys (A1 ... C3)
// are what some terminals send for Home, PgUp, End and PgDn with NumLock off.
constexpr KeyName kCursesKeys[] = {
    {CursesKeyF(1), kKeyF1},     {CursesKeyF(2), kKeyF2},      {CursesKeyF(3), kKeyF3},
    {CursesKeyF(4), kKeyF4},     {CursesKeyF(5), kKeyF5},      {CursesKeyF(6), kKeyF6},
    {CursesKeyF(7), kKeyF7},     {CursesKeyF(8), kKeyF8},      {CursesKeyF(9), kKeyF9},
    {CursesKeyF(10), kKeyF10},   {kCursesKeyHome, kKeyHome},   {kCursesKeyA1, kKeyHome},
    {kCursesKeyUp, kKeyUp},      {kCursesKeyPpage, kKeyPgUp},  {kCursesKeyA3, kKeyPgUp},
    {kCursesKeyLeft, kKeyLeft},  {kCursesKeyRight, kKeyRight}, {kCursesKeyEnd, kKeyEnd},
    {kCursesKeyC1, kKeyEnd},     {kCursesKeyDown, kKeyDown},   {kCursesKeyNpage, kKeyPgDn},
    {kCursesKeyC3, kKeyPgDn},    {kCursesKeyIc, kKeyIns},      {kCursesKeyDc, kKeyDel},
    {kCursesKeyBackspace, kKeyBackspace},                      {kCursesKeyEnter, kKeyEnter},
};

// Sequences that real terminals send but some terminal descriptions do not
// list (F1-F4 of VT100 and of old xterm and rxvt, the Home and End forms of
// xterm, rxvt and the Linux console, cursor keys outside keypad mode). Without
// them the keys arrive as Esc followed by letters.
constexpr KeySequence kExtraSequences[] = {
    {"\033OP", CursesKeyF(1)},   {"\033OQ", CursesKeyF(2)},   {"\033OR", CursesKeyF(3)},
    {"\033OS", CursesKeyF(4)},   {"\033[11~", CursesKeyF(1)}, {"\033[12~", CursesKeyF(2)},
    {"\033[13~", CursesKeyF(3)}, {"\033[14~", CursesKeyF(4)}, {"\033[[A", CursesKeyF(1)},
    {"\033[[B", CursesKeyF(2)},  {"\033[[C", CursesKeyF(3)},  {"\033[[D", CursesKeyF(4)},
    {"\033[[E", CursesKeyF(5)},  {"\033[15~", CursesKeyF(5)}, {"\033[17~", CursesKeyF(6)},
    {"\033[18~", CursesKeyF(7)}, {"\033[19~", CursesKeyF(8)}, {"\033[20~", CursesKeyF(9)},
    {"\033[21~", CursesKeyF(10)},
    {"\033[1~", kCursesKeyHome},  {"\033[7~", kCursesKeyHome},  {"\033[H", kCursesKeyHome},
    {"\033OH", kCursesKeyHome},   {"\033[4~", kCursesKeyEnd},   {"\033[8~", kCursesKeyEnd},
    {"\033[F", kCursesKeyEnd},    {"\033OF", kCursesKeyEnd},    {"\033[A", kCursesKeyUp},
    {"\033[B", kCursesKeyDown},   {"\033[C", kCursesKeyRight},  {"\033[D", kCursesKeyLeft},
    {"\033OA", kCursesKeyUp},     {"\033OB", kCursesKeyDown},   {"\033OC", kCursesKeyRight},
    {"\033OD", kCursesKeyLeft},   {"\033[2~", kCursesKeyIc},    {"\033[3~", kCursesKeyDc},
    {"\033[5~", kCursesKeyPpage}, {"\033[6~", kCursesKeyNpage},
};

}  // namespace

KeyCode FromCursesKey(int code) {
  for (const KeyName& k : kCursesKeys)
    if (k.curses == code) return k.key;
  return kUnmappedKey;
}

KeyCode FromCharacter(char32_t ch) {
  // Terminals send DEL (127) for Backspace; with nonl, Enter is CR, and LF
  // (Ctrl-J) counts as Enter too.
  if (ch == 127) return kKeyBackspace;
  if (ch == '\n') return kKeyEnter;
  if (ch == 0) return kUnmappedKey;  // Ctrl-@ / Ctrl-Space
  return UnicodeToCp437(ch).value_or(kUnmappedKey);
}

std::span<const KeySequence> ExtraKeySequences() { return kExtraSequences; }
