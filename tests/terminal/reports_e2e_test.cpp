// A summary report of the seeded year in the real program: every category,
// months 1 to 12, shown on the screen in the file browser, paged through and
// left with Esc for the main list.
#include <gtest/gtest.h>

#include "terminal/end_to_end.h"

namespace {

std::string Bar(int length) { return std::string(length, '\xB1'); }

}  // namespace

TEST(EndToEndReports, ASummaryOfAllCategoriesIsPagedThroughInTheBrowserAndEscReturns) {
  TmuxSession s(SeededYearOptions());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();

  s.SendKeys({"F4"});
  ASSERT_TRUE(s.WaitForRow(3, 3, "(A)ll categories, or (S)elect ?")) << s.Capture();
  EXPECT_EQ(s.Row(1).substr(0, 29), " Specify report parameters...");
  EXPECT_EQ(s.Row(1).substr(69, 10), "<ESC> QUIT");
  EXPECT_EQ(s.Row(4).substr(63, 7), "FD Food");  // the category panel
  EXPECT_TRUE(ColoursAre(s, 3, 2, 33, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 12, 1, 60, -1, 5));  // the screen is cleared in the box colours

  s.SendKeys({"a"});
  ASSERT_TRUE(s.WaitForRow(6, 3, "* All Categories are Selected *")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(9, 4, "Begin with month number    ")) << s.Capture();
  s.SendText("1");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(9, 28, "01")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(12, 4, "...through month number    ")) << s.Capture();
  s.SendText("12");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(15, 4, "(S)ummary or (F)ull report ?")) << s.Capture();
  s.SendKeys({"s"});

  ASSERT_TRUE(s.WaitForRow(17, 6, " Send to... ")) << s.Capture();
  const char* lines[] = {"Printer Port LPT1", "Printer Port LPT2", "Printer Port LPT3",
                         "Display on SCREEN", "FILE"};
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(s.Row(18 + i).substr(6, std::string(lines[i]).size()), lines[i]);
  EXPECT_EQ(s.Row(18).substr(4, 1), "\x10");
  s.SendKeys({"Down", "Down", "Down"});
  ASSERT_TRUE(s.WaitForRow(21, 5, "\x10 Display on SCREEN")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(12, 10, "Add one-line note to top of report? (y/N)")) << s.Capture();
  s.SendKeys({"Enter"});  // no note

  // The first window: the heading on row 1, lines 1 to 22 on rows 2 to 23.
  ASSERT_TRUE(
      s.WaitForRow(25, 1,
                   " Brookmoorsoft FILE BROWSER \x04 PGUP - PGDN - ARROWS - HOME - END - ESC - "
                   "P PRINT "))
      << s.Capture();
  EXPECT_EQ(s.Row(1),
            " Cashflow Record for Your Name (run SETUP)                  Printed: 03-15-1996 ");
  EXPECT_EQ(s.Row(2), std::string(80, '-'));
  EXPECT_EQ(s.Row(3).substr(0, 47), " For the period 01/96 through 12/96, inclusive.");
  EXPECT_EQ(s.Row(6).substr(0, 39), " --- Summary of money that went OUT ---");
  EXPECT_EQ(s.Row(8).substr(0, 50), " Category              Sub Total             Graph");
  EXPECT_EQ(s.Row(10), " Food            $        276.00  ( 35.29 %) " + Bar(34) + " ");
  EXPECT_EQ(s.Row(11).substr(0, 75), " Rent            $        242.00  ( 30.95 %) " + Bar(30));
  EXPECT_EQ(s.Row(12).substr(0, 78), " Utilities       $        264.00  ( 33.76 %) " + Bar(33));
  EXPECT_EQ(s.Row(14).substr(0, 35), " Total Money OUT -> $        782.00");
  EXPECT_EQ(s.Row(20).substr(0, 79), " Salary          $        253.00  (100.00 %) " + Bar(34));
  EXPECT_EQ(s.Row(22).substr(0, 35), " Total Money IN ->  $        253.00");
  EXPECT_EQ(s.Row(24), std::string(80, ' '));
  EXPECT_TRUE(ColoursAre(s, 1, 1, 80, 15, 1));
  EXPECT_TRUE(ColoursAre(s, 2, 1, 80, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 24, 1, 80, -1, 1));
  EXPECT_TRUE(ColoursAre(s, 25, 1, 80, 15, 1));

  // Page Down goes past the end of the 27 lines: the last 22 are shown.
  s.SendKeys({"PageDown"});
  ASSERT_TRUE(s.WaitForRow(19, 1, " a DEFICIT of    $        529.00")) << s.Capture();
  EXPECT_EQ(s.Row(3).substr(0, 50), " Category              Sub Total             Graph");
  EXPECT_EQ(s.Row(22).substr(0, 66),
            "          Report created with the Brookmoorsoft Ledgerwise Program");
  EXPECT_EQ(s.Row(23), std::string(80, '-'));
  EXPECT_EQ(s.Row(1).substr(0, 20), " Cashflow Record for");  // the heading stays

  s.SendKeys({"PageUp"});
  ASSERT_TRUE(s.WaitForRow(3, 1, " For the period 01/96")) << s.Capture();

  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(SeededEntries()[0]))) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(1, 1, " <ESC> QUIT ")) << s.Capture();
  // The report's scratch files are gone; the year files are as they were.
  for (const char* name :
       {"temp.$$$", "ic_file.$$$", "ex_file.$$$", "temptext.$$$", "tempcats.$$$"})
    EXPECT_FALSE(s.DataFileExists(name)) << name;
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), EntryBytes(SeededEntries()));

  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}
