/*
 * Tests MainScreen, the list of a year's entries: its paging, painted lines, status line and quit
 * question. Run gives true when MainScreen returned and false when the queued keys ran out first,
 * which is how most tests here end. In that case there is one recorded screen more than there were
 * keys: screens[0] is the list before any key and screens[i] what key number i left. Entries take
 * rows 3 to 22, twenty to a page, and row 24 holds the count and the total.
 */
#include <gtest/gtest.h>

#include "core/main_screen.h"
#include "data/year_files.h"
#include "support/screen_checks.h"

namespace {

// A year of n entries; entry i is an expense of i.00 with the note "note i".
std::vector<EntryRecord> Year(int n) {
  std::vector<EntryRecord> entries;
  // Numbering starts at 1 because ListedRecords uses 0 for a screen without entries.
  for (int i = 1; i <= n; ++i)
    entries.push_back(MakeEntry("03-01-96", "FD", -i * kMoneyUnit, "note " + std::to_string(i)));
  return entries;
}

// The first and last record listed on a screen, by their notes (0 when none).
std::pair<int, int> ListedRecords(const TextScreen& s) {
  int first = 0, last = 0;
  for (int row = 3; row <= 22; ++row) {
    // substr counts from 0, so 34 is column 35, where the 24 cells of the note begin.
    std::string note = RowText(s, row).substr(34, 24);
    // Rows below the end of a short list hold no note and must not disturb the last number found.
    if (note.rfind("note ", 0) != 0) continue;
    int r = std::stoi(note.substr(5));
    if (!first) first = r;
    last = r;
  }
  return {first, last};
}

struct MainScreenTest : ::testing::Test {
  void Start(int entries) {
    t.StartAsUsual();
    t.WriteEntries("1996BKL.DAT", Year(entries));
    t.RecordScreens();
  }
  TestProgram t;
};

}  // namespace

TEST_F(MainScreenTest, PagesThroughFortyFiveEntriesWithBeepsAtTheEnds) {
  Start(45);
  t.Keys({kKeyPgDn, kKeyPgDn, kKeyPgUp, kKeyPgUp, kKeyEnd});
  EXPECT_FALSE(t.Run([&] { MainScreen(t.p); }));
  using P = std::pair<int, int>;
  // A page never runs past the last entry: PgDn from 21 would start at 41 but stops at 26, so that
  // 26 to 45 fill the page. PgUp goes back a whole 20 to 6, and the next one stops at 1.
  const P pages[] = {{1, 20}, {21, 40}, {26, 45}, {6, 25}, {1, 20}, {26, 45}};
  ASSERT_EQ(t.screens.size(), 6u);
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(ListedRecords(t.screens[i]), pages[i]) << "after key " << i;
  // One beep for each of the two moves that were cut short, the second PgDn and the second PgUp;
  // End is silent.
  EXPECT_EQ(t.console.beeps, 2);
}

TEST_F(MainScreenTest, FewEntriesStayOnOnePage) {
  Start(12);
  t.Keys({kKeyEnd, kKeyPgDn});
  t.Run([&] { MainScreen(t.p); });
  ASSERT_EQ(t.screens.size(), 3u);
  EXPECT_EQ(ListedRecords(t.screens[1]), std::make_pair(1, 12));
  EXPECT_EQ(ListedRecords(t.screens[2]), std::make_pair(1, 12));
  EXPECT_EQ(t.console.beeps, 1);
}

TEST_F(MainScreenTest, AnEmptyYearShowsZeroInThePositiveColourAndBeepsBothWays) {
  Start(0);
  t.Keys({kKeyPgDn, kKeyPgUp});
  t.Run([&] { MainScreen(t.p); });
  EXPECT_EQ(t.console.beeps, 2);
  EXPECT_TEXT(t, 24, 1, "        0  1996 records for all categories  (Totaling $          0.00)");
  EXPECT_COLORS(t, 24, 1, 43, 15, 0);
  EXPECT_COLORS(t, 24, 44, 12, 14, 0);  // " (Totaling $"
  EXPECT_COLORS(t, 24, 56, 14, 15, 0);  // the amount, positive colour
  EXPECT_CELL(t, 24, 70, ')', 14, 0);
}

TEST_F(MainScreenTest, StatusLineShowsCountAndNegativeTotalWithoutSign) {
  t.StartAsUsual();
  std::vector<EntryRecord> entries(123, MakeEntry("03-01-96", "FD", 0, ""));
  // The other 122 entries are zero, so the total is this amount alone: -12345000 is -1,234.50.
  entries[0] = MakeEntry("03-01-96", "FD", -12345000, "");
  t.WriteEntries("1996BKL.DAT", entries);
  t.Run([&] { MainScreen(t.p); });
  EXPECT_TEXT(t, 24, 8, " 123  1996 records for all categories  (Totaling $      1,234.50)");
  // The digits of the count start in column 9 and push the rest of the line along: the amount
  // begins in column 56 after a count of one digit, in 57 after two and in 58 after three.
  EXPECT_COLORS(t, 24, 58, 14, 12, 0);
}

TEST_F(MainScreenTest, EntryLinesShowAbsoluteAmountsInTheirColours) {
  t.StartAsUsual();
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-02-96", "FD", -5 * kMoneyUnit, "a note of more than twenty-four chars"),
                                 MakeEntry("03-01-96", "PY", 0, "zero")});
  t.Run([&] { MainScreen(t.p); });
  // The note is cut after the 24 characters that fit in its cells.
  EXPECT_TEXT(t, 3, 5, "03-02-96 $          5.00  FD  a note of more than twen");
  // The coloured spans meet without a gap: columns 5 to 14, then the amount in 15 to 28, the code
  // in 29 to 34 and the note in 35 to 58.
  EXPECT_COLORS(t, 3, 5, 10, 15, 0);
  EXPECT_COLORS(t, 3, 15, 14, 12, 0);
  EXPECT_COLORS(t, 3, 29, 6, 7, 0);
  EXPECT_COLORS(t, 3, 35, 24, 15, 0);
  EXPECT_CELL(t, 3, 59, 0, 15, 0);
  EXPECT_CELL(t, 3, 60, 186, 15, 0);
  EXPECT_COLORS(t, 4, 15, 14, 15, 0);  // 0.00 is money in
  EXPECT_CELL(t, 3, 3, 16, 14, 0);     // the pointer
}

TEST_F(MainScreenTest, PaintsBarsBoxAndCategoryPanel) {
  t.StartAsUsual();
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
  t.WriteEntries("1996BKL.DAT", Year(3));
  t.Run([&] { MainScreen(t.p); });
  EXPECT_GOLDEN(t, "main_screen_three_entries");
  EXPECT_CELL(t, 2, 1, 201, 15, 0);
  EXPECT_CELL(t, 2, 61, 218, 7, 0);
  EXPECT_TEXT(t, 4, 64, "FD Food");
}

TEST_F(MainScreenTest, QuitIsConfirmedUnlessTheAnswerIsN) {
  struct Case { KeyCode answer; bool quits; };
  for (Case c : {Case{'y', true}, Case{kKeyEnter, true}, Case{kKeyEsc, true}, Case{'x', true},
                 Case{'n', false}, Case{'N', false}}) {
    TestProgram u;
    u.StartAsUsual();
    u.Keys({kKeyEsc, c.answer});
    // After n or N the list comes back and finds no more keys, so Run gives false; the other
    // answers let MainScreen return.
    EXPECT_EQ(u.Run([&] { MainScreen(u.p); }), c.quits) << "answer " << c.answer;
    if (c.quits) {
      EXPECT_TEXT(u, 13, 32, "Really Quit (Y/n)");
      EXPECT_COLORS(u, 12, 30, 21, 15, 4);
      EXPECT_CELL(u, 15, 31, 176, 7, 0);
    }
  }
  TestProgram u;
  u.StartAsUsual();
  // Left brings up the same question as Esc.
  u.Keys({kKeyLeft, 'y'});
  EXPECT_TRUE(u.Run([&] { MainScreen(u.p); }));
}

TEST_F(MainScreenTest, OtherKeysRepaintOnTheFirstPage) {
  Start(45);
  // Each PgDn first moves to entries 21 to 40, so that the return to the first page by Home, Space
  // or Del can be seen on screens 2, 4 and 6.
  t.Keys({kKeyPgDn, kKeyHome, kKeyPgDn, kKeySpace, kKeyPgDn, kKeyDel});
  t.Run([&] { MainScreen(t.p); });
  ASSERT_EQ(t.screens.size(), 7u);
  for (size_t i : {2u, 4u, 6u}) EXPECT_EQ(ListedRecords(t.screens[i]), std::make_pair(1, 20)) << i;
  EXPECT_EQ(t.console.beeps, 0);
}

// Amounts of 100,000,000.00 and more keep their digits in their 14 cells,
// and the code, note and closing parenthesis stay in their columns.
TEST_F(MainScreenTest, LargeAmountsAndTheirTotalShowEveryDigitInTheirCells) {
  t.StartAsUsual();
  t.WriteCategories("1996CATS.DAT", {MakeCategory("CA", "Cars"), MakeCategory("PY", "Pay")});
  // In units of 10000 these are -123,456,789.00, 999,999,999.00 and 99,999,999.9949, the last just
  // short of the size at which commas are dropped. Their total, about 976,543,209.99, is positive,
  // hence colour 15 on row 24.
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-09-96", "CA", -1234567890000, "nine"),
                                 MakeEntry("03-08-96", "PY", 9999999990000, "the widest list line"),
                                 MakeEntry("03-07-96", "PY", 999999999949, "widest with commas")});
  t.Run([&] { MainScreen(t.p); });
  EXPECT_GOLDEN(t, "main_screen_large_amounts");
  EXPECT_COLORS(t, 3, 15, 14, 12, 0);  // money out
  EXPECT_COLORS(t, 4, 15, 14, 15, 0);  // money in
  EXPECT_COLORS(t, 24, 56, 14, 15, 0);
  EXPECT_CELL(t, 24, 70, ')', 14, 0);
}

TEST_F(MainScreenTest, AmountsWhoseDigitsCannotFitShowTheMarkInTheirCells) {
  t.StartAsUsual();
  std::vector<EntryRecord> entries(11, MakeEntry("03-01-96", "PY", 9999999990000, "a billion"));
  // This is 12345678901.23, which takes all 14 cells by its digits and point alone and leaves none
  // for the %. With the eleven others the total is 23345678890.23, just as wide.
  entries.insert(entries.begin(), MakeEntry("03-02-96", "PY", 123456789012300, "imported"));
  t.WriteEntries("1996BKL.DAT", entries);
  t.Run([&] { MainScreen(t.p); });
  EXPECT_GOLDEN(t, "main_screen_amounts_too_wide");
  EXPECT_COLORS(t, 3, 15, 14, 15, 0);
  // Twelve entries make a count of two digits, so the amount starts one column further right than
  // in the test above.
  EXPECT_COLORS(t, 24, 57, 14, 15, 0);
  EXPECT_CELL(t, 24, 71, ')', 14, 0);
}
