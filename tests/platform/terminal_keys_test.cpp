/*
 * Checks the two ways a key press is converted, from a curses key code and from a typed character,
 * and the table that ties further escape sequences to curses codes. Both converters give
 * kUnmappedKey for input they have no key for. A sequence takes two steps, text to curses code and
 * then FromCursesKey, so the last test follows it through both.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/terminal_keys.h"

TEST(TerminalKeys, CursesKeyCodesBecomeTheirKeyCodes) {
  struct Case { int curses; KeyCode key; };
  // The keypad corners A1, A3, C1 and C3 mean Home, PgUp, End and PgDn, so two curses codes may
  // lead to one key.
  const Case cases[] = {
      {CursesKeyF(1), kKeyF1},     {CursesKeyF(2), kKeyF2},      {CursesKeyF(3), kKeyF3},
      {CursesKeyF(4), kKeyF4},     {CursesKeyF(5), kKeyF5},      {CursesKeyF(6), kKeyF6},
      {CursesKeyF(7), kKeyF7},     {CursesKeyF(8), kKeyF8},      {CursesKeyF(9), kKeyF9},
      {CursesKeyF(10), kKeyF10},   {kCursesKeyHome, kKeyHome},   {kCursesKeyA1, kKeyHome},
      {kCursesKeyUp, kKeyUp},      {kCursesKeyPpage, kKeyPgUp},  {kCursesKeyA3, kKeyPgUp},
      {kCursesKeyLeft, kKeyLeft},  {kCursesKeyRight, kKeyRight}, {kCursesKeyEnd, kKeyEnd},
      {kCursesKeyC1, kKeyEnd},     {kCursesKeyDown, kKeyDown},   {kCursesKeyNpage, kKeyPgDn},
      {kCursesKeyC3, kKeyPgDn},    {kCursesKeyIc, kKeyIns},      {kCursesKeyDc, kKeyDel},
      {kCursesKeyBackspace, kKeyBackspace}, {kCursesKeyEnter, kKeyEnter},
      // Keys the program has no use for.
      {CursesKeyF(0), kUnmappedKey}, {CursesKeyF(11), kUnmappedKey}, {CursesKeyF(12), kUnmappedKey},
      {0536 /* keypad centre, B2 */, kUnmappedKey}, {0632 /* resize */, kUnmappedKey},
      {0, kUnmappedKey},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCursesKey(c.curses), c.key) << std::oct << c.curses;
}

TEST(TerminalKeys, TypedCharactersBecomeCp437KeysOrNothing) {
  struct Case { char32_t ch; KeyCode key; };
  // A character outside ASCII gets its CP437 byte, so U+00E9 becomes 130; one with no place in
  // CP437, such as the euro, is unmapped.
  const Case cases[] = {
      {U'a', 'a'},        {U'Z', 'Z'},         {U' ', kKeySpace},   {U'\r', kKeyEnter},
      {U'\n', kKeyEnter}, {127, kKeyBackspace}, {8, kKeyBackspace}, {U'\t', kKeyTab},
      {27, kKeyEsc},      {0, kUnmappedKey},    {U'é', 130},        {U'£', 156},
      {U'░', 176},        {U'ß', 225},          {U'€', kUnmappedKey}, {U'😀', kUnmappedKey},
  };
  for (const Case& c : cases) EXPECT_EQ(FromCharacter(c.ch), c.key) << static_cast<long>(c.ch);
}

TEST(TerminalKeys, EveryExtraSequenceIsAnEscapeSequenceOfAKnownKey) {
  std::set<std::string> seen;
  for (const KeySequence& s : ExtraKeySequences()) {
    const std::string text = s.text;
    // An ASSERT, since the lines below index the text and cut off its first character. The ESC is
    // left out of the messages so that it does not act on the terminal.
    ASSERT_GE(text.size(), 3u);
    EXPECT_EQ(text[0], '\033') << text.substr(1);
    EXPECT_NE(FromCursesKey(s.curses), kUnmappedKey) << text.substr(1);
    EXPECT_TRUE(seen.insert(text).second) << "bound twice: " << text.substr(1);
  }
  struct Case { const char* text; KeyCode key; };
  for (const Case& c : {Case{"\033OP", kKeyF1}, Case{"\033[11~", kKeyF1}, Case{"\033[[E", kKeyF5},
                        Case{"\033[21~", kKeyF10}, Case{"\033[H", kKeyHome}, Case{"\033[7~", kKeyHome},
                        Case{"\033[F", kKeyEnd}, Case{"\033OB", kKeyDown}, Case{"\033[2~", kKeyIns},
                        Case{"\033[3~", kKeyDel}, Case{"\033[5~", kKeyPgUp}, Case{"\033[6~", kKeyPgDn}}) {
    // Stays unmapped when the table lacks the sequence, which then fails the check below.
    KeyCode found = kUnmappedKey;
    for (const KeySequence& s : ExtraKeySequences())
      if (std::string(s.text) == c.text) found = FromCursesKey(s.curses);
    EXPECT_EQ(found, c.key) << c.text + 1;
  }
}
