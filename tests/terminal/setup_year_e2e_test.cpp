// Setup and year selection in the real program: F10 cycles the reminder
// mode and changes and saves a colour; F9 starts a new year with the
// categories of the current one.
#include <gtest/gtest.h>

#include "terminal/end_to_end.h"

TEST(EndToEndSetupAndYear, SetupSavesTheReminderModeAndAColourAndF9StartsANewYear) {
  TmuxSession s(SeededYearOptions());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  std::string expected = s.ReadDataFile("PERSONAL.DAT");
  ASSERT_EQ(expected.size(), 640u);

  // The setup screen; Enter on the reminder line: Always becomes On New Month.
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForRow(10, 10, "Show Reminders on Start-Up? Always ")) << s.Capture();
  EXPECT_EQ(s.Row(3).substr(7, 42), "\x10 Current User name: Your Name (run SETUP)");
  EXPECT_EQ(s.Row(5).substr(9, 24), "Current passcode :  0   ");
  EXPECT_EQ(s.Row(6).substr(9, 22), "Currency Character = $");
  EXPECT_EQ(s.Row(11).substr(9, 54), "Remember: 00-00-0000 your mom's birthday (for example)");
  EXPECT_EQ(s.Row(2).substr(5, 1), "\xC9");
  EXPECT_EQ(s.Row(21).substr(71, 2), "\xBC\xB0");  // corner and shadow
  EXPECT_TRUE(ColoursAre(s, 3, 8, 1, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 3, 10, 40, 7, 0));
  s.SendKeys({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitForRow(10, 10, "Show Reminders on Start-Up? On New Month")) << s.Capture();
  expected[628] = 2;
  EXPECT_EQ(s.ReadDataFile("PERSONAL.DAT"), expected);

  // The colour screen: Main Function Bar BG goes from 1 to 2, then Save.
  ASSERT_TRUE(s.WaitForRow(3, 8, "\x10")) << s.Capture();  // the pointer starts on top again
  s.SendKeys({"Down", "Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(s.WaitForRow(24, 27, "Screen Color Configuration")) << s.Capture();
  EXPECT_EQ(s.Row(3).substr(3, 25), "       ITEM           VAL");
  EXPECT_EQ(s.Row(5).substr(3, 25), " Main Function Bar BG  1 ");
  EXPECT_EQ(s.Row(21).substr(3, 21), " Save Colors and EXIT");
  EXPECT_EQ(s.Row(1).substr(32, 17), "Main Function Bar");
  EXPECT_EQ(s.Row(1).substr(59, 21), " Alt. Function Bar   ");
  EXPECT_EQ(s.Row(13).substr(46, 15), "Information Box");
  EXPECT_EQ(s.Row(18).substr(46, 11), "Warning Box");
  EXPECT_TRUE(ColoursAre(s, 1, 60, 21, 0, 7));
  EXPECT_TRUE(ColoursAre(s, 5, 35, 11, 12, 0));  // the negative sample
  EXPECT_TRUE(ColoursAre(s, 13, 46, 24, 15, 5));
  EXPECT_TRUE(ColoursAre(s, 18, 46, 24, 15, 4));
  EXPECT_TRUE(ColoursAre(s, 4, 3, 1, 15, 0));
  s.SendKeys({"Down", "Enter"});
  ASSERT_TRUE(s.WaitForRow(5, 4, " Main Function Bar BG  2 ")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 24, 1, 80, -1, 2));         // the bars repainted in green
  EXPECT_EQ(s.ReadDataFile("PERSONAL.DAT"), expected);  // only Save writes colours
  s.SendKeys({"Up", "Up"});                             // from the top round to row 21
  ASSERT_TRUE(s.WaitForRow(21, 3, "\x10 Save Colors and EXIT")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(3, 10, "Current User name: ")) << s.Capture();
  expected[98] = 2;  // ColorTable entry 2, bytes 98 and 99
  EXPECT_EQ(s.ReadDataFile("PERSONAL.DAT").substr(96, 32), expected.substr(96, 32));
  EXPECT_EQ(s.ReadDataFile("PERSONAL.DAT"), expected);

  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForRow(1, 1, " <ESC> QUIT ")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 1, 1, 79, 15, 2));
  EXPECT_TRUE(ColoursAre(s, 25, 1, 80, -1, 2));

  // F9: 1997 has no categories; y copies those of 1996.
  s.SendKeys({"F9"});
  ASSERT_TRUE(s.WaitForRow(13, 25, " Look at year ->  1996 ")) << s.Capture();
  EXPECT_EQ(s.Row(15).substr(24, 24), " (use arrows to select) ");
  EXPECT_EQ(s.Row(12).substr(17, 1), "\xC9");
  EXPECT_EQ(s.Row(12).substr(53, 1), "\xBB");
  EXPECT_TRUE(ColoursAre(s, 13, 19, 35, 15, 5));
  s.SendKeys({"Up"});
  ASSERT_TRUE(s.WaitForRow(13, 25, " Look at year ->  1997 ")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(13, 22, "you have no records for 1997")) << s.Capture();
  EXPECT_EQ(s.Row(14).substr(21, 28), "create new data files? (y/n)");
  s.SendKeys({"y"});

  ASSERT_TRUE(s.WaitForRow(24, 8, " 0  1997 records for all categories ")) << s.Capture();
  EXPECT_EQ(s.Row(3).substr(4, 54), std::string(54, ' '));
  EXPECT_EQ(s.Row(4).substr(63, 14), "FD Food       ");
  EXPECT_EQ(s.Row(7).substr(63, 14), "UT Utilities  ");
  EXPECT_EQ(s.ReadDataFile("1997CATS.DAT"), s.ReadDataFile("1996CATS.DAT"));
  EXPECT_EQ(s.ReadDataFile("1997CATS.DAT"), CategoryBytes(SeededCategories()));
  EXPECT_TRUE(s.DataFileExists("1997BKL.DAT"));
  EXPECT_EQ(s.ReadDataFile("1997BKL.DAT"), "");
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), EntryBytes(SeededEntries()));

  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}
