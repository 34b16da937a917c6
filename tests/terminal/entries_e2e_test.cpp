// One entry through its whole life in the real program: added with F2,
// edited with Enter and saved with F2, deleted with F10; after each step the
// year file holds what the screens showed.
#include <gtest/gtest.h>

#include "terminal/end_to_end.h"

namespace {

const char kYearFile[] = "1996BKL.DAT";

::testing::AssertionResult CursorIsAt(TmuxSession& s, int row, int col) {
  if (!s.WaitUntil([&] {
        const CursorState c = s.Cursor();
        return c.visible && c.row == row && c.col == col;
      }))
    return ::testing::AssertionFailure()
           << "cursor at " << s.Cursor().row << "," << s.Cursor().col
           << " (shown: " << s.Cursor().visible << "), expected " << row << "," << col << "\n"
           << s.Capture();
  return ::testing::AssertionSuccess();
}

}  // namespace

TEST(EndToEndEntries, AnEntryIsAddedEditedAndDeletedAndTheFileHoldsWhatTheScreensSaid) {
  TmuxSession s(SeededYearOptions());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachMainScreen(s)) << s.Capture();
  const std::string seeded = EntryBytes(SeededEntries());

  // New entry: the kind, then the picker.
  s.SendKeys({"F2"});
  ASSERT_TRUE(s.WaitForRow(5, 13, "Expense or (I)ncome? (press I for income)")) << s.Capture();
  EXPECT_TRUE(ColoursAre(s, 5, 11, 47, 15, 5));
  EXPECT_EQ(s.Row(1), std::string(80, ' '));  // the new-entry bar has no legend
  s.SendKeys({"x"});                          // anything but I makes an expense
  ASSERT_TRUE(s.WaitForRow(3, 63, " SELECT Category ")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(4, 63, "\x10 FD Food      ")) << s.Capture();
  EXPECT_EQ(s.Row(3).substr(2, 2), "  ");  // the list's pointer column is blanked
  s.SendKeys({"Enter"});

  // The form: code and name, the default date, the amount, the note.
  ASSERT_TRUE(s.WaitForRow(9, 13, "FD   Food")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(10, 13, "03-15-96")) << s.Capture();
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(11, 13, "Amount ")) << s.Capture();
  ASSERT_TRUE(CursorIsAt(s, 11, 20));
  s.SendText("12.5");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(12, 13, "Note")) << s.Capture();
  ASSERT_TRUE(CursorIsAt(s, 12, 18));
  s.SendText("groceries");
  s.SendKeys({"Enter"});

  // The confirmation, in the secondary highlight, and the save question.
  ASSERT_TRUE(s.WaitForRow(16, 22, "SAVE? (Y/n)")) << s.Capture();
  EXPECT_EQ(s.Row(9).substr(13, 8), "FD  Food");
  EXPECT_EQ(s.Row(10).substr(13, 8), "03-15-96");
  EXPECT_EQ(s.Row(11).substr(13, 15), "$         12.50");
  EXPECT_EQ(s.Row(12).substr(13, 9), "groceries");
  EXPECT_TRUE(ColoursAre(s, 9, 11, 47, 14, 0));
  EXPECT_TRUE(ColoursAre(s, 11, 14, 1, 14, 0));
  EXPECT_TRUE(ColoursAre(s, 11, 15, 14, 12, 0));  // an expense
  EXPECT_TRUE(ColoursAre(s, 16, 21, 12, 15, 4));
  EXPECT_EQ(s.ReadDataFile(kYearFile), seeded);  // nothing written before the answer
  s.SendKeys({"y"});

  const EntryRecord added = MakeEntry("03-15-96", "FD", -125000, "groceries");
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(added))) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(24, 8, " 46  1996 records")) << s.Capture();
  EXPECT_EQ(s.ReadDataFile(kYearFile), EntryBytes({added}) + seeded);

  // Edit: Enter on the new entry, the note line, more text, F2.
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(
      1, 1, " <ESC> BACK (UNDO CHANGES) \x04 <F2> SAVE REVISED ENTRY \x04 <F10> DELETE"))
      << s.Capture();
  ASSERT_TRUE(s.WaitForRow(9, 12, "\x10 03-15-96")) << s.Capture();
  EXPECT_EQ(s.Row(10).substr(13, 8), "FD  Food");
  EXPECT_EQ(s.Row(11).substr(13, 15), "$         12.50");
  EXPECT_EQ(s.Row(12).substr(13, 9), "groceries");
  EXPECT_TRUE(ColoursAre(s, 9, 12, 1, 15, 5));
  EXPECT_TRUE(ColoursAre(s, 11, 14, 1, 15, 5));
  EXPECT_TRUE(ColoursAre(s, 11, 15, 14, 12, 5));
  s.SendKeys({"Down", "Down", "Down", "Enter"});
  ASSERT_TRUE(CursorIsAt(s, 12, 14));
  s.SendKeys({"End"});
  s.SendText(" and milk");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(12, 14, "groceries and milk ")) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(9, 12, "\x10")) << s.Capture();  // the pointer starts on top again
  EXPECT_EQ(s.ReadDataFile(kYearFile), EntryBytes({added}) + seeded);  // not saved yet
  s.SendKeys({"F2"});
  ASSERT_TRUE(s.WaitForRow(16, 22, "Saving changes...")) << s.Capture();

  const EntryRecord edited = MakeEntry("03-15-96", "FD", -125000, "groceries and milk");
  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(edited))) << s.Capture();
  EXPECT_EQ(s.ReadDataFile(kYearFile), EntryBytes({edited}) + seeded);

  // Delete: Enter, F10, y.
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(12, 14, "groceries and milk ")) << s.Capture();
  s.SendKeys({"F10"});
  ASSERT_TRUE(s.WaitForRow(16, 22, "DELETE? (N/y)")) << s.Capture();
  EXPECT_EQ(s.Row(15).substr(19, 19), "\xDA" + std::string(17, '\xC4') + "\xBF");
  EXPECT_TRUE(ColoursAre(s, 16, 21, 17, 15, 4));
  s.SendKeys({"y"});

  ASSERT_TRUE(s.WaitForRow(3, 5, ListLine(SeededEntries()[0]))) << s.Capture();
  ASSERT_TRUE(s.WaitForRow(24, 8, " 45  1996 records")) << s.Capture();
  EXPECT_EQ(s.ReadDataFile(kYearFile), seeded);
  EXPECT_FALSE(s.DataFileExists("temp.$$$"));

  ASSERT_TRUE(QuitFromMainList(s)) << s.Capture();
  EXPECT_EQ(s.WaitForExit(), 0) << s.Capture();
}
