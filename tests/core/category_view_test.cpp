/*
 * Runs CategoryView over a 1996 year with two categories: each test writes a year file, queues any
 * keys it needs, runs the view and reads back the painted cells, the beeps or the files on disk.
 * View() gives true when CategoryView returned by itself and false when it still wanted a key
 * after the queue was empty, so a test without keys inspects the first page. The list is read from
 * a copy, tempcont.$$$, which is gone once the view returns or goes on to the edit screen.
 */
#include <gtest/gtest.h>

#include "core/category_view.h"
#include "data/year_files.h"
#include "support/screen_checks.h"

namespace {

// The name is handed over padded with blanks, and the status line and the no-records box print it
// with that padding.
const std::string kFood = "Food            ";

struct CategoryViewTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
  }
  bool View() { return t.Run([&] { CategoryView(t.p, kFood, "FD"); }); }
  TestProgram t;
};

}  // namespace

TEST_F(CategoryViewTest, ListsOnlyTheCategoryWithNotesWholeAndItsStatusLine) {
  const std::string note40 = "a note of exactly forty characters......";
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -5 * kMoneyUnit, note40),
                                 MakeEntry("03-04-96", "PY", 100 * kMoneyUnit, "pay"),
                                 MakeEntry("03-03-96", "FD", -7 * kMoneyUnit, "second")});
  EXPECT_FALSE(View());
  // Entries are painted from row 3 down. The PY entry lies between the two FD ones in the file and
  // must leave no gap, so the second FD entry is on row 4 and row 5 is blank.
  EXPECT_TEXT(t, 3, 5, "03-05-96 $          5.00  FD  " + note40);
  EXPECT_TEXT(t, 4, 5, "03-03-96 $          7.00  FD  second");
  EXPECT_EQ(t.TextAt(5, 5, 10), std::string(10, ' '));
  // 5.00 and 7.00 spent make 12.00. The minus sign is not printed; colour 12 in the amount's 14
  // cells, columns 63 to 76, marks it as money out.
  EXPECT_TEXT(t, 24, 1, "  2  1996 records for category -> Food             (Totaling $         12.00)");
  EXPECT_COLORS(t, 24, 2, 61, 14, 0);
  EXPECT_COLORS(t, 24, 63, 14, 12, 0);
  EXPECT_CELL(t, 24, 77, ')', 14, 0);
  EXPECT_TEXT(t, 1, 1, " <ESC> BACK \x04 <F1> HELP \x04 <ENTER> EDIT ");
  EXPECT_COLORS(t, 1, 1, 12, 0, 7);
  // The run stopped with the list still open, so the copy has not been deleted yet.
  EXPECT_TRUE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, PagingPastTheEndsBeepsAndEscDeletesTheCopy) {
  t.WriteEntries("1996BKL.DAT", std::vector<EntryRecord>(3, MakeEntry("03-05-96", "FD", -kMoneyUnit, "x")));
  t.Keys({kKeyPgDn, kKeyPgUp, kKeyEsc});
  EXPECT_TRUE(View());
  // Three entries fit on one page, so neither paging key has anywhere to go and each beeps once.
  EXPECT_EQ(t.console.beeps, 2);
  EXPECT_TEXT(t, 5, 5, "03-05-96");
  EXPECT_FALSE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, HomeDrawsThePointerInThePositiveColour) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -kMoneyUnit, "x")});
  t.RecordScreens();
  t.Keys({kKeyHome, kKeyPgDn});
  View();
  ASSERT_EQ(t.screens.size(), 3u);
  // The cells count from 0, so [2][2] is row 3, column 3, the pointer's cell. Two keys give three
  // screens: one before each key and one at the wait that found the queue empty.
  EXPECT_EQ(t.screens[0].cells[2][2].fg, 14);
  EXPECT_EQ(t.screens[1].cells[2][2].fg, 15);
  EXPECT_EQ(t.screens[2].cells[2][2].fg, 14);
}

TEST_F(CategoryViewTest, ACategoryWithoutEntriesShowsTheNoRecordsBox) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-04-96", "PY", 100, "pay")});
  t.Keys({'x'});
  EXPECT_TRUE(View());
  EXPECT_TEXT(t, 12, 8, "There are no 1996 records for category -> Food            ");
  EXPECT_TEXT(t, 13, 30, " (any key...) ");
  EXPECT_COLORS(t, 11, 6, 63, 15, 5);
  EXPECT_FALSE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, EnterEditsTheFirstYearEntryWithTheSameDateAndCode) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "PY", 1, "pay"),
                                 MakeEntry("03-05-96", "FD", -1, "first"),
                                 MakeEntry("03-05-96", "FD", -2, "second")});
  t.Keys({kKeyDown, kKeyEnter});  // the second entry of the view
  EXPECT_FALSE(View());
  // The search goes by date and code, which both FD entries share, so the one higher up in the
  // year file is opened although the pointer stood on the other.
  EXPECT_TEXT(t, 12, 14, "first");  // the edit screen's note line
  // The copy is already gone while the edit screen waits for its first key.
  EXPECT_FALSE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, EnterOnAnEmptyRowGoesBackToTheMainList) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -1, "only")});
  // The only entry is on the first row, so the pointer has moved down to a row that holds none.
  t.Keys({kKeyDown, kKeyDown, kKeyEnter});
  EXPECT_TRUE(View());
  EXPECT_FALSE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, TheCopyGoesUnderTheScratchPath) {
  std::filesystem::create_directory(t.dir.path + "/scratch");
  t.p.ScratchPath = "scratch/";
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -1, "only")});
  EXPECT_FALSE(View());
  EXPECT_TRUE(t.Exists("scratch/tempcont.$$$"));
  EXPECT_FALSE(t.Exists("tempcont.$$$"));
}

TEST_F(CategoryViewTest, AnEditFindsTheYearEntryByBothItsDateAndItsCode) {
  // The view lists FD 03-05 second; the year file has the same date under
  // another code and another date under the same code before it.
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "PY", 1, "same date"),
                                 MakeEntry("03-04-96", "FD", -1, "same code"),
                                 MakeEntry("03-05-96", "FD", -2, "both")});
  t.Keys({kKeyDown, kKeyEnter});
  EXPECT_FALSE(View());
  // A search by date alone would show "same date" here, and one by code alone "same code", since
  // both stand earlier in the file.
  EXPECT_TEXT(t, 12, 14, "both");
}

TEST_F(CategoryViewTest, AScratchDirectoryThatHasGoneIsToldAndTheViewReturns) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -1, "only")});
  const std::string before = t.ReadBytes("1996BKL.DAT");
  t.p.ScratchPath = "gone/";
  EXPECT_TRUE(View());  // no key asked for but the pause's
  EXPECT_TEXT(t, 20, 10, "The category's entries could not be listed:");
  EXPECT_TEXT(t, 21, 10, "gone/tempcont.$$$: No such file or directory");
  EXPECT_COLORS(t, 20, 10, 20, Color(t.p, kWarnFg), Color(t.p, kWarnBg));
  EXPECT_EQ(t.console.beeps, 1);
  EXPECT_EQ(t.console.pauses, 1);
  // A copy that cannot be made must leave the year file byte for byte as it was.
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
}

TEST_F(CategoryViewTest, AScratchDirectoryRemovedWhileTheViewIsOpenIsTold) {
  std::filesystem::create_directory(t.dir.path + "/scratch");
  t.p.ScratchPath = "scratch/";
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -1, "only")});
  // The directory goes while the calculator is open; the page shown after it
  // needs the copy again.
  t.console.on_key_wait = [&](const TextScreen&) {
    // Two keys are queued, so one left means that F6 has been taken and the calculator is waiting
    // for Enter.
    if (t.console.keys.size() == 1) std::filesystem::remove_all(t.dir.path + "/scratch");
  };
  t.Keys({kKeyF6, kKeyEnter});
  EXPECT_TRUE(View());
  EXPECT_TEXT(t, 20, 10, "The category's entries could not be listed:");
  EXPECT_EQ(t.console.pauses, 1);
}

TEST_F(CategoryViewTest, LargeAmountsKeepTheirDigitsAndTheLineItsColumns) {
  t.WriteEntries("1996BKL.DAT", {MakeEntry("03-05-96", "FD", -1234567890000, "nine"),
                                 MakeEntry("03-03-96", "FD", -9999999990000, "ten")});
  EXPECT_FALSE(View());
  // The stored -1234567890000 is 123,456,789.00. At this size the commas give way to a leading %,
  // which keeps the amount within 14 cells and the code in its column.
  EXPECT_TEXT(t, 3, 5, "03-05-96 $ %123456789.00  FD  nine");
  EXPECT_TEXT(t, 4, 5, "03-03-96 $ %999999999.00  FD  ten");
  // 123456789.00 and 999999999.00 add up to 1123456788.00, which with its % fills all 14 cells.
  EXPECT_TEXT(t, 24, 1, "  2  1996 records for category -> Food             (Totaling $%1123456788.00)");
  EXPECT_COLORS(t, 24, 63, 14, 12, 0);
}
