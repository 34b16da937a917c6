// The main list of a seeded year in the real program: the first page, paging
// down, the last page, the status line and the quit question.
#include <gtest/gtest.h>

#include "terminal/end_to_end.h"

namespace {

// Rows 3 on show records first to last of entries at column 5, and the rows
// below them up to row 22 are empty.
::testing::AssertionResult ShowsRecords(TmuxSession& s, const std::vector<EntryRecord>& entries,
                                        int first, int last) {
  for (int row = 3; row <= 22; ++row) {
    const int record = first + row - 3;
    const std::string expected =
        record <= last ? ListLine(entries[record - 1]) : std::string(54, ' ');
    const std::string shown = s.Row(row).substr(4, expected.size());
    if (shown != expected)
      return ::testing::AssertionFailure()
             << "row " << row << ": \"" << shown << "\", expected \"" << expected << "\"\n"
             << s.Capture();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(EndToEndMainList, ASeededYearPagesDownAndToTheEndAndQuitsWithStatusZero) {
  TmuxSession s(SeededYearOptions());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  const std::vector<EntryRecord> entries = SeededEntries();

  EXPECT_TRUE(ShowsRecords(s, entries, 1, 20));
  EXPECT_EQ(s.Row(3).substr(2, 1), "\x10");  // the pointer, on the first line
  EXPECT_TRUE(ColoursAre(s, 3, 3, 1, 14, 0));
  // Record 1 is money out: its amount in the negative colour, the code in the
  // primary highlight, the note in the main foreground.
  EXPECT_TRUE(ColoursAre(s, 3, 5, 10, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 3, 15, 14, 12, 0));
  EXPECT_TRUE(ColoursAre(s, 3, 29, 6, 7, 0));
  EXPECT_TRUE(ColoursAre(s, 3, 35, 24, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 5, 15, 14, 15, 0));  // record 3 (SA) is money in
  const std::string status = " 45  1996 records for all categories  (Totaling $        529.00)";
  EXPECT_EQ(s.Row(24).substr(7, status.size()), status);
  EXPECT_TRUE(ColoursAre(s, 24, 8, 37, 15, 0));
  EXPECT_TRUE(ColoursAre(s, 24, 45, 12, 14, 0));
  EXPECT_TRUE(ColoursAre(s, 24, 57, 14, 12, 0));  // the total is below zero
  EXPECT_TRUE(ColoursAre(s, 24, 71, 1, 14, 0));

  s.SendKeys({"PageDown"});
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(entries[20]))) << s.Capture();
  EXPECT_TRUE(ShowsRecords(s, entries, 21, 40));

  s.SendKeys({"End"});
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(entries[25]))) << s.Capture();
  EXPECT_TRUE(ShowsRecords(s, entries, 26, 45));
  EXPECT_EQ(s.Row(3).substr(2, 1), "\x10");

  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForRow(13, 32, "Really Quit (Y/n)")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 13, 31, 19, 15, 4));
  EXPECT_EQ(s.Row(12).substr(29, 21), "\xC9" + std::string(19, '\xCD') + "\xBB");
  s.SendKeys({"y"});
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
  // Listing writes nothing.
  EXPECT_EQ(s.ReadDataFile("1996BKL.DAT"), EntryBytes(entries));
  EXPECT_EQ(s.ReadDataFile("1996CATS.DAT"), CategoryBytes(SeededCategories()));
}
