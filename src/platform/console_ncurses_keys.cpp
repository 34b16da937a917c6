// Terminal input as KeyCodes: the ncurses key table, extra escape sequences,
// typed characters to CP437, and the reading after an Esc.
#include "platform/console_ncurses_keys.h"

#include "platform/cp437.h"

namespace {

struct KeyName {
  int curses;
  KeyCode key;
};

// Every ncurses key the program knows. The keypad's corner keys (A1 ... C3)
// are what some terminals send for Home, PgUp, End and PgDn with NumLock off.
constexpr KeyName kCursesKeys[] = {
    {KEY_F(1), kKeyF1},     {KEY_F(2), kKeyF2},      {KEY_F(3), kKeyF3},   {KEY_F(4), kKeyF4},
    {KEY_F(5), kKeyF5},     {KEY_F(6), kKeyF6},      {KEY_F(7), kKeyF7},   {KEY_F(8), kKeyF8},
    {KEY_F(9), kKeyF9},     {KEY_F(10), kKeyF10},    {KEY_HOME, kKeyHome}, {KEY_A1, kKeyHome},
    {KEY_UP, kKeyUp},       {KEY_PPAGE, kKeyPgUp},   {KEY_A3, kKeyPgUp},   {KEY_LEFT, kKeyLeft},
    {KEY_RIGHT, kKeyRight}, {KEY_END, kKeyEnd},      {KEY_C1, kKeyEnd},    {KEY_DOWN, kKeyDown},
    {KEY_NPAGE, kKeyPgDn},  {KEY_C3, kKeyPgDn},      {KEY_IC, kKeyIns},    {KEY_DC, kKeyDel},
    {KEY_BACKSPACE, kKeyBackspace},                  {KEY_ENTER, kKeyEnter},
};

struct Sequence {
  const char* text;
  int curses;
};

// Sequences that real terminals send but some terminal descriptions do not
// list (F1-F4 of VT100 and of old xterm and rxvt, the Home and End forms of
// xterm, rxvt and the Linux console, cursor keys outside keypad mode). Without
// them the keys arrive as Esc followed by letters.
constexpr Sequence kExtraSequences[] = {
    {"\033OP", KEY_F(1)},   {"\033OQ", KEY_F(2)},   {"\033OR", KEY_F(3)},   {"\033OS", KEY_F(4)},
    {"\033[11~", KEY_F(1)}, {"\033[12~", KEY_F(2)}, {"\033[13~", KEY_F(3)}, {"\033[14~", KEY_F(4)},
    {"\033[[A", KEY_F(1)},  {"\033[[B", KEY_F(2)},  {"\033[[C", KEY_F(3)},  {"\033[[D", KEY_F(4)},
    {"\033[[E", KEY_F(5)},  {"\033[15~", KEY_F(5)}, {"\033[17~", KEY_F(6)}, {"\033[18~", KEY_F(7)},
    {"\033[19~", KEY_F(8)}, {"\033[20~", KEY_F(9)}, {"\033[21~", KEY_F(10)},
    {"\033[1~", KEY_HOME},  {"\033[7~", KEY_HOME},  {"\033[H", KEY_HOME},   {"\033OH", KEY_HOME},
    {"\033[4~", KEY_END},   {"\033[8~", KEY_END},   {"\033[F", KEY_END},    {"\033OF", KEY_END},
    {"\033[A", KEY_UP},     {"\033[B", KEY_DOWN},   {"\033[C", KEY_RIGHT},  {"\033[D", KEY_LEFT},
    {"\033OA", KEY_UP},     {"\033OB", KEY_DOWN},   {"\033OC", KEY_RIGHT},  {"\033OD", KEY_LEFT},
    {"\033[2~", KEY_IC},    {"\033[3~", KEY_DC},    {"\033[5~", KEY_PPAGE}, {"\033[6~", KEY_NPAGE},
};

// Reads one more input without waiting: true with *ch set (and *is_key for a
// function-key code) when something was waiting.
bool ReadWaiting(wint_t* ch, bool* is_key) {
  timeout(0);
  const int got = get_wch(ch);
  if (got == ERR) return false;
  *is_key = got == KEY_CODE_YES;
  return true;
}

void PutBack(wint_t ch, bool is_key) {
  if (is_key)
    ungetch(static_cast<int>(ch));
  else
    unget_wch(static_cast<wchar_t>(ch));
}

}  // namespace

void DefineMissingKeys() {
  // key_defined is 0 only for a sequence that is neither bound nor the prefix
  // of a binding, so what the terminal description says always wins.
  for (const Sequence& s : kExtraSequences)
    if (key_defined(s.text) == 0) define_key(s.text, s.curses);
}

KeyCode FromCursesKey(int code) {
  for (const KeyName& k : kCursesKeys)
    if (k.curses == code) return k.key;
  return kUnmappedKey;
}

KeyCode FromCharacter(wint_t ch) {
  // Terminals send DEL (127) for Backspace; with nonl, Enter is CR, and LF
  // (Ctrl-J) counts as Enter too.
  if (ch == 127) return kKeyBackspace;
  if (ch == '\n') return kKeyEnter;
  if (ch == 0) return kUnmappedKey;  // Ctrl-@ / Ctrl-Space
  return UnicodeToCp437(static_cast<char32_t>(ch)).value_or(kUnmappedKey);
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
  if (!is_key && next > 0x20 && next < 0x7F) return kUnmappedKey;  // Alt+character
  // Esc followed at once by another Esc, a control character or a decoded
  // key: two key presses.
  PutBack(next, is_key);
  return kKeyEsc;
}
