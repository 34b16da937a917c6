/*
 * Feeds key sequences to EditField and EnterDate and compares the resulting text, the screen, the
 * cursor and the beeps. A screen is recorded each time a key is read, so screen k shows the state
 * before key k and the last one shows where the ending key was pressed. EditField changes the
 * caller's text in place and reports the last key through a reference, while EnterDate returns the
 * date as text. Both write at the given row and column in the colours that are current at the
 * call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/year_files.h"
#include "screen/edit_field.h"
#include "support/screen_checks.h"

namespace {

constexpr int kRow = 7;
constexpr int kCol = 20;

// Takes a vector, so that the key lists in the case tables can be queued as they are.
void Queue(TestProgram& t, const std::vector<KeyCode>& keys) {
  for (KeyCode k : keys) t.console.keys.push_back(k);
}

}  // namespace

TEST(EditField, KeySequencesGiveTheEditedTextTheLastKeyAndTheCursorPosition) {
  struct Case {
    const char* what;
    int mode;
    std::string text;
    int width;
    std::vector<KeyCode> keys;
    std::string result;
    // Enter stores 13 and Esc stores 27. The other ending keys tried here leave the variable
    // alone, so a caller that must tell them apart from an earlier Enter has to set it before the
    // call.
    int lastKey;   // -1: left as the caller set it
    int position;  // cursor position when the ending key was read
  };
  // Two cases traced: ABCD with two Rights puts the cursor on C; Backspace then blanks B in
  // overwrite mode, giving "A CD", but removes it in insert mode, giving "ACD". In a field of
  // width 3 the cursor stays on position 3 after C, so D replaces C and the result is "ABD".
  // Trailing blanks are dropped from the result, leading ones are kept.
  const Case cases[] = {
      {"Enter at once", kFieldText, "ABC", 10, {kKeyEnter}, "ABC", 13, 1},
      {"overwrite Backspace blanks", kFieldText, "ABCD", 10,
       {kKeyRight, kKeyRight, kKeyBackspace, kKeyEnter}, "A CD", 13, 2},
      {"insert Backspace deletes", kFieldText, "ABCD", 10,
       {kKeyIns, kKeyRight, kKeyRight, kKeyBackspace, kKeyEnter}, "ACD", 13, 2},
      {"Backspace at the start", kFieldText, "ABC", 10, {kKeyBackspace, kKeyEnter}, "ABC", 13, 1},
      {"insert into a full field", kFieldText, "ABCDE", 5, {kKeyIns, 'X', kKeyEnter}, "XABCD", 13, 2},
      {"insert in the middle", kFieldText, "AB", 5, {kKeyRight, kKeyIns, 'x', 'y', kKeyEnter}, "AxyB", 13, 4},
      {"overwrite replaces", kFieldText, "ABC", 10, {kKeyRight, 'x', kKeyEnter}, "AxC", 13, 3},
      {"End after the text", kFieldText, "AB", 5, {kKeyEnd, kKeyEnter}, "AB", 13, 3},
      {"End on a full field", kFieldText, "ABCDE", 5, {kKeyEnd, kKeyEnter}, "ABCDE", 13, 5},
      {"End on a blank field", kFieldText, "", 5, {kKeyEnd, kKeyEnter}, "", 13, 1},
      {"Home", kFieldText, "ABC", 10, {kKeyEnd, kKeyHome, 'X', kKeyEnter}, "XBC", 13, 2},
      {"Left stops at the start", kFieldText, "ABC", 10, {kKeyLeft, 'X', kKeyEnter}, "XBC", 13, 2},
      {"typing stops at the end", kFieldText, "", 3, {'A', 'B', 'C', 'D', kKeyEnter}, "ABD", 13, 3},
      {"Del in overwrite mode", kFieldText, "ABCD", 10, {kKeyRight, kKeyDel, kKeyEnter}, "ACD", 13, 2},
      {"Del in insert mode", kFieldText, "ABCD", 4, {kKeyIns, kKeyEnd, kKeyDel, kKeyEnter}, "ABC", 13, 4},
      {"numeric takes digits, points, minus", kFieldNumeric, "", 10,
       {'a', '1', ' ', '-', '2', 'x', '.', '3', '.', ',', kKeyEnter}, "1-2.3.", 13, 7},
      {"text takes blanks and high characters", kFieldText, "", 10, {'a', ' ', 'b', 0xE9, kKeyEnter},
       "a b\xE9", 13, 5},
      {"Esc keeps the edit", kFieldText, "ABC", 10, {kKeyRight, kKeyRight, 'X', kKeyEsc}, "ABX", 27, 4},
      {"Tab ends", kFieldText, "ABC", 10, {'Z', kKeyTab}, "ZBC", -1, 2},
      {"Up ends", kFieldText, "ABC", 10, {kKeyUp}, "ABC", -1, 1},
      {"F1 ends", kFieldText, "ABC", 10, {kKeyRight, kKeyF1}, "ABC", -1, 2},
      {"PgDn ends", kFieldText, "ABC", 10, {kKeyPgDn}, "ABC", -1, 1},
      {"a control character ends", kFieldText, "ABC", 10, {1}, "ABC", -1, 1},
      {"character 255 ends", kFieldText, "ABC", 10, {255}, "ABC", -1, 1},
      {"width 1", kFieldText, "A", 1, {kKeyRight, 'B', 'C', kKeyEnd, kKeyEnter}, "C", 13, 1},
      {"width 1 insert", kFieldText, "A", 1, {kKeyIns, 'B', kKeyEnter}, "B", 13, 1},
      {"a long text is cut", kFieldText, "ABCDEFG", 3, {kKeyEnter}, "ABC", 13, 1},
      {"leading blanks stay", kFieldText, "  A  ", 8, {kKeyEnter}, "  A", 13, 1},
      {"blanked to nothing", kFieldText, "AB", 4, {kKeyDel, kKeyDel, kKeyEnter}, "", 13, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    t.RecordScreens();
    Queue(t, c.keys);
    std::string text = c.text;
    int lastKey = -1;
    ASSERT_TRUE(t.Run([&] { EditField(t.p, c.mode, text, kRow, kCol, c.width, lastKey); }));
    EXPECT_EQ(text, c.result);
    EXPECT_EQ(lastKey, c.lastKey);
    // An empty queue and one screen per key together show that the field ended on the last key and
    // not before it.
    EXPECT_TRUE(t.console.keys.empty());
    ASSERT_EQ(t.screens.size(), c.keys.size());
    EXPECT_EQ(t.screens.back().row, kRow);
    EXPECT_EQ(t.screens.back().col, kCol + c.position - 1);
    // The screen holds the whole field buffer, every rewrite included.
    std::string field = c.result;
    // The result has lost its trailing blanks, but the field on screen is padded to its full
    // width.
    field.resize(static_cast<size_t>(c.width), ' ');
    EXPECT_TEXT(t, kRow, kCol, field);
    // The rest of the row must be untouched: for width 10 the field ends at column 29, and the 51
    // columns after it stay blank.
    EXPECT_EQ(t.Row(kRow).substr(kCol - 1 + c.width), std::string(80 - (kCol - 1 + c.width), ' '));
  }
}

TEST(EditField, CursorShowsTheModeWhileEditingAndIsHiddenAndResetAfterwards) {
  TestProgram t;
  t.RecordScreens();
  t.Keys({kKeyIns, 'a', kKeyIns, 'b', kKeyIns, kKeyEnter});
  std::string text;
  int lastKey = 0;
  EditField(t.p, kFieldText, text, 3, 5, 10, lastKey);
  const int ends[] = {8, 10, 10, 8, 8, 10};  // scan line the cursor ends on at each key
  ASSERT_EQ(t.screens.size(), 6u);
  for (size_t k = 0; k < t.screens.size(); ++k) {
    EXPECT_TRUE(t.screens[k].cursor_visible) << "key " << k;
    EXPECT_EQ(t.screens[k].cursor_start, 8) << "key " << k;
    EXPECT_EQ(t.screens[k].cursor_end, ends[k]) << "key " << k;
  }
  EXPECT_EQ(text, "ab");
  EXPECT_FALSE(t.screen.cursor_visible);
  EXPECT_EQ(t.screen.cursor_start, 8);
  // The field was left in insert mode, so the end line must have been put back from 10 to 8.
  EXPECT_EQ(t.screen.cursor_end, 8);
}

TEST(EditField, EveryCallStartsInOverwriteModeOnTheFirstPosition) {
  TestProgram t;
  // The first call ends in insert mode behind the text. X replaces A in the second call, which
  // shows that neither the mode nor the position is carried over.
  t.Keys({kKeyIns, kKeyEnd, kKeyEnter, 'X', kKeyEnter});
  std::string text = "AB";
  int lastKey = 0;
  EditField(t.p, kFieldText, text, 3, 5, 10, lastKey);
  EditField(t.p, kFieldText, text, 3, 5, 10, lastKey);
  EXPECT_EQ(text, "XB");
}

TEST(EditField, FieldIsWrittenInTheColoursCurrentAtTheCall) {
  TestProgram t;
  SetColor(t.screen, 14, 1);
  // The text goes from ABC to QABC, Del makes it QBC, Right and Backspace remove B, and Z goes in
  // between to give QZC. Each of these rewrites must keep the colours.
  t.Keys({kKeyIns, 'Q', kKeyDel, kKeyRight, kKeyBackspace, 'Z', kKeyEnter});
  std::string text = "ABC";
  int lastKey = 0;
  EditField(t.p, kFieldText, text, 4, 30, 6, lastKey);
  EXPECT_EQ(text, "QZC");
  EXPECT_COLORS(t, 4, 30, 6, 14, 1);
  EXPECT_CELL(t, 4, 29, ' ', 7, 0);
  EXPECT_CELL(t, 4, 36, ' ', 7, 0);

  // A passcode field: black on black, so the digits cannot be read.
  SetColor(t.screen, 0, 0);
  t.Type("1234");
  t.Keys({kKeyEnter});
  text.clear();
  EditField(t.p, kFieldNumeric, text, 12, 41, 4, lastKey);
  EXPECT_EQ(text, "1234");
  EXPECT_CELL(t, 12, 41, '1', 0, 0);
  EXPECT_COLORS(t, 12, 41, 4, 0, 0);
}

TEST(EnterDate, KeySequencesGiveTheDateAndBeepOnImpossibleOnes) {
  struct Case {
    const char* what;
    const char* dataYear;
    std::vector<KeyCode> keys;
    std::string date;
    int beeps;
  };
  const KeyCode E = kKeyEnter;
  // A first key other than 1, Enter or Esc counts as 0, so 9 1 1 5 gives 01-15. A day that begins
  // with 7 or 9 is complete at once, so 0 5 7 gives 05-07. The month must be 1 to 12 and the day 1
  // to 31 whatever the month, which is why 02-31 passes. A failing date beeps and brings the
  // default back, and entry can start again.
  const Case cases[] = {
      {"Enter takes the default", "1996", {E}, "03-15-96", 0},
      {"Esc takes the default", "1996", {kKeyEsc}, "03-15-96", 0},
      {"the default has the data year", "1994", {E}, "03-15-94", 0},
      {"a typed date has the data year", "2003", {'0', '5', '7', E}, "05-07-03", 0},
      {"0 5 7", "1996", {'0', '5', '7', E}, "05-07-96", 0},
      {"1 2 2 5", "1996", {'1', '2', '2', '5', E}, "12-25-96", 0},
      {"9 counts as 0", "1996", {'9', '1', '1', '5', E}, "01-15-96", 0},
      {"month 13 fails", "1996", {'1', '3', '1', '0', E}, "03-15-96", 1},
      {"day 31 in February", "1996", {'0', '2', '3', '1', E}, "02-31-96", 0},
      {"day 32 fails", "1996", {'0', '2', '3', '2', E}, "03-15-96", 1},
      {"month 00 fails", "1996", {'0', '0', '1', '0', E}, "03-15-96", 1},
      {"day 00 fails", "1996", {'0', '1', '0', '0', E}, "03-15-96", 1},
      {"a letter first counts as 0", "1996", {'x', '5', '0', '7', E}, "05-07-96", 0},
      {"an arrow first counts as 0", "1996", {kKeyRight, '8', '9', E}, "08-09-96", 0},
      {"a letter as month digit fails", "1996", {'1', 'a', '1', '5', E}, "03-15-96", 1},
      {"an arrow as month digit fails", "1996", {'1', kKeyLeft, '1', '5', E}, "03-15-96", 1},
      {"a letter as first day digit fails", "1996", {'0', '5', 'a', '5', E}, "03-15-96", 1},
      {"a blank as second day digit fails", "1996", {'0', '5', '1', ' ', E}, "03-15-96", 1},
      {"Enter inside a date is a non-digit", "1996", {'1', E, '1', '5', E}, "03-15-96", 1},
      {"a date typed over a date", "1996", {'0', '5', '7', '1', '2', '2', '5', E}, "12-25-96", 0},
      {"a date typed after a failure", "1996", {'1', '3', '1', '0', '0', '5', '7', E}, "05-07-96", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TestProgram t;
    // The year comes from the data year and not from the keys, so it has to be set before
    // EnterDate runs.
    SetDataYear(t.p, c.dataYear);
    Queue(t, c.keys);
    std::string date;
    ASSERT_TRUE(t.Run([&] { date = EnterDate(t.p, 10, 13); }));
    EXPECT_EQ(date, c.date);
    EXPECT_EQ(t.console.beeps, c.beeps);
    EXPECT_TRUE(t.console.keys.empty());
    EXPECT_TEXT(t, 10, 13, c.date);
  }
}

TEST(EnterDate, ShowsThePartBuiltSoFarOverBlankedCells) {
  TestProgram t;
  SetColor(t.screen, 15, 3);
  t.RecordScreens();
  t.Keys({'1', '2', '2', '5', kKeyEnter});
  EXPECT_EQ(EnterDate(t.p, 9, 14), "12-25-96");
  // The dash appears as soon as the month has both digits, and the cells not yet typed are
  // blanked, so nothing of the default shows through.
  const char* seen[] = {"03-15-96", "1       ", "12-     ", "12-2    ", "12-25-96"};
  ASSERT_EQ(t.screens.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    // EXPECT_TEXT reads the live screen, so the recorded one is put in its place first.
    t.screen = t.screens[k];
    EXPECT_TEXT(t, 9, 14, seen[k]) << "before key " << k;
  }
  EXPECT_COLORS(t, 9, 14, 8, 15, 3);
}

TEST(EnterDate, ShowsTheDefaultAgainAfterAFailingDate) {
  TestProgram t;
  t.RecordScreens();
  // The four digits make month 13 and fail without an Enter. Esc then takes the default that is
  // shown again, just as Enter would.
  t.Keys({'1', '3', '1', '0', kKeyEsc});
  EXPECT_EQ(EnterDate(t.p, 18, 16), "03-15-96");
  ASSERT_EQ(t.screens.size(), 5u);
  t.screen = t.screens[4];
  EXPECT_TEXT(t, 18, 16, "03-15-96");
  EXPECT_EQ(t.console.beeps, 1);
}
