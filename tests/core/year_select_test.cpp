/*
 * Runs the year selection box on scripted keys and checks the recorded screens, the file names
 * left in the program and the category files on disk. Keys are queued before the run, and a screen
 * is recorded each time the box wants a key, so screen i is what stood there before key i. The
 * fixture gives only 1996 a category file, so choosing another year brings up the question about
 * new data files unless the test writes that year's file first.
 */
#include <gtest/gtest.h>

#include "core/main_screen.h"
#include "core/year_select.h"
#include "data/year_files.h"
#include "support/screen_checks.h"

namespace {

const std::vector<CategoryRecord> kCategories = {MakeCategory("FD", "Food"), MakeCategory("RT", "Rent")};

// Cuts columns 25 to 47 out of row 13, exactly the 23 characters of " Look at year ->  1996 " with
// its blanks.
std::string YearShown(const TextScreen& s) { return RowText(s, 13).substr(24, 23); }

struct SelectDataYearTest : ::testing::Test {
  void SetUp() override {
    t.StartAsUsual();
    t.WriteCategories("1996CATS.DAT", kCategories);
    t.RecordScreens();
  }
  // False means the keys ran out while the box still wanted one, true that the box returned by
  // itself.
  bool Select(std::initializer_list<KeyCode> keys) {
    t.Keys(keys);
    return t.Run([&] { SelectDataYear(t.p); });
  }
  TestProgram t;  // today is 03-15-1996
};

}  // namespace

TEST_F(SelectDataYearTest, OpensAtTodaysYearEvenWhenAnotherIsCurrent) {
  // 1997 has no category file, so a box that opened at the current year would ask a question here
  // instead of returning on the first Enter.
  SetDataYear(t.p, "1997");
  ASSERT_TRUE(Select({kKeyEnter}));
  EXPECT_TEXT(t, 13, 25, " Look at year ->  1996 ");
  EXPECT_TEXT(t, 15, 25, " (use arrows to select) ");
  EXPECT_CELL(t, 12, 18, 201, Color(t.p, kInfoFg), Color(t.p, kInfoBg));
  EXPECT_CELL(t, 15, 54, 188, Color(t.p, kInfoFg), Color(t.p, kInfoBg));
  EXPECT_EQ(t.p.YearDataFile, "1996BKL.DAT");
  EXPECT_EQ(t.p.YearCategoryFile, "1996CATS.DAT");
}

TEST_F(SelectDataYearTest, ArrowsStepTheYearAndAYearWithCategoriesSwitchesAtOnce) {
  t.WriteCategories("1997CATS.DAT", {MakeCategory("XX", "Other")});
  // Up twice gives 1997 and 1998, 'x' and F1 leave 1998 alone, Down goes back to 1997 and Enter
  // takes it.
  ASSERT_TRUE(Select({kKeyUp, kKeyUp, 'x', kKeyF1, kKeyDown, kKeyEnter}));
  const char* shown[] = {" Look at year ->  1996 ", " Look at year ->  1997 ", " Look at year ->  1998 ",
                         " Look at year ->  1998 ", " Look at year ->  1998 ", " Look at year ->  1997 "};
  ASSERT_EQ(t.screens.size(), 6u);  // no question was asked
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(YearShown(t.screens[i]), shown[i]) << "before key " << i;
  EXPECT_EQ(t.p.YearDataFile, "1997BKL.DAT");
  EXPECT_EQ(t.p.YearCategoryFile, "1997CATS.DAT");
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));  // the first screen that opens it creates it
}

TEST_F(SelectDataYearTest, YesCopiesTheCategoriesAndTheMainListShowsTheNewEmptyYear) {
  for (KeyCode yes : {'y', 'Y'}) {
    // A new program for each key: the copy creates 1997CATS.DAT, and with that file there a second
    // pass would not be asked.
    TestProgram u;
    u.StartAsUsual();
    u.WriteCategories("1996CATS.DAT", kCategories);
    u.WriteEntries("1996BKL.DAT", {MakeEntry("03-01-96", "FD", -50000, "lunch")});
    u.RecordScreens();
    u.Keys({kKeyUp, kKeyEnter, yes});
    ASSERT_TRUE(u.Run([&] { SelectDataYear(u.p); }));
    ASSERT_EQ(u.screens.size(), 3u);
    EXPECT_EQ(RowText(u.screens[2], 13).substr(21, 28), "you have no records for 1997");
    EXPECT_EQ(RowText(u.screens[2], 14).substr(21, 28), "create new data files? (y/n)");
    EXPECT_EQ(u.ReadBytes("1997CATS.DAT"), u.ReadBytes("1996CATS.DAT"));
    EXPECT_EQ(u.p.YearDataFile, "1997BKL.DAT");
    EXPECT_EQ(u.console.pauses, 0);

    // No keys are left, so the result of this run is not checked; what counts is the screen the
    // main list has drawn by then.
    u.Run([&] { MainScreen(u.p); });
    EXPECT_TEXT(u, 24, 8, " 0  1997 records for all categories ");
    EXPECT_NE(u.Dump().find("Food"), std::string::npos) << u.Dump();
    EXPECT_NE(u.Dump().find("Rent"), std::string::npos);
    EXPECT_EQ(u.ReadBytes("1997BKL.DAT"), "");
  }
}

TEST_F(SelectDataYearTest, NoPutsTodaysYearBackAndOtherKeysKeepTheYear) {
  for (KeyCode no : {'n', 'N'}) {
    // Both passes share the fixture's program, so the screens of the first must go before nine can
    // be counted in the second.
    t.screens.clear();
    // False is expected because the last Enter brings up the question again and no key is left to
    // answer it.
    ASSERT_FALSE(Select({kKeyUp, kKeyUp, kKeyEnter, no, kKeyUp, kKeyEnter, kKeyEsc, kKeyEnter}));
    // 1998: no, so 1996 is back; up to 1997: Esc is no answer, so 1997 stays
    // in the box, and Enter asks about it again.
    ASSERT_EQ(t.screens.size(), 9u);
    EXPECT_EQ(YearShown(t.screens[4]), " Look at year ->  1996 ");
    EXPECT_EQ(YearShown(t.screens[7]), " Look at year ->  1997 ");
    EXPECT_EQ(RowText(t.screens[8], 13).substr(21, 28), "you have no records for 1997");
    EXPECT_EQ(t.ReadBytes("1998CATS.DAT"), "");  // an empty category file counts as none
  }
}

TEST_F(SelectDataYearTest, ChoosingTheCurrentYearChangesNothing) {
  const std::string before = t.ReadBytes("1996CATS.DAT");
  ASSERT_TRUE(Select({kKeyEnter}));
  EXPECT_EQ(t.ReadBytes("1996CATS.DAT"), before);
  EXPECT_EQ(t.p.YearCategoryFile, "1996CATS.DAT");
}

TEST(SelectDataYear, TheYearStopsWithABeepAtTheFourDigitEnds) {
  struct Case { const char* today; KeyCode key; const char* year; };
  for (Case c : {Case{"06-01-9999", kKeyUp, "9999"}, Case{"06-01-1000", kKeyDown, "1000"}}) {
    TestProgram t(c.today);
    // With a category file for the end year, Enter returns without a question and the two beeps
    // come from the two arrow keys alone.
    t.WriteCategories(std::string(c.year) + "CATS.DAT", kCategories);
    t.Keys({c.key, c.key, kKeyEnter});
    ASSERT_TRUE(t.Run([&] { SelectDataYear(t.p); }));
    EXPECT_EQ(t.console.beeps, 2);
    EXPECT_EQ(t.p.YearDataFile, std::string(c.year) + "BKL.DAT");
    EXPECT_TEXT(t, 13, 25, std::string(" Look at year ->  ") + c.year + " ");
  }
}

TEST_F(SelectDataYearTest, AFailedCopyStaysOnTheScreenForAWhile) {
  // The copy takes the categories of the current year, not those of today's year: 1995CATS.DAT is
  // missed although 1996CATS.DAT exists. The box itself still opens at 1996, so one Up gives 1997.
  SetDataYear(t.p, "1995");  // a year whose category file is gone
  t.Keys({kKeyUp, kKeyEnter, 'y'});
  ASSERT_TRUE(t.Run([&] { SelectDataYear(t.p); }));
  EXPECT_TEXT(t, 17, 1, "File not found - 1995CATS.DAT");
  EXPECT_TEXT(t, 18, 1, "        0 file(s) copied");
  EXPECT_EQ(t.console.pauses, 1);
  EXPECT_EQ(t.p.YearCategoryFile, "1997CATS.DAT");  // the chosen year is current anyway
  EXPECT_EQ(t.ReadBytes("1997CATS.DAT"), "");
}
