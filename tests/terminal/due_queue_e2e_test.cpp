// The due box in the real program: after the reminders when schedule.txt
// makes something due; Enter posts it all; R with Y, N, E and L, then Esc;
// Alt-S from the main list, and Esc there leaving the rest due.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/test_program.h"
#include "terminal/end_to_end.h"

namespace {

// Five due on 03-15-1996: rent on 01-01, 02-01 and 03-01, electricity on
// 02-10 and 03-10.
const char kSchedules[] =
    "monthly 1 from 1996-01-01 RE -450 rent\r\n"
    "monthly 10 from 1996-02-01 UT -62.5 electricity\r\n";

TmuxOptions WithSchedules() {
  TmuxOptions options = SeededYearOptions();
  options.files.push_back({"schedule.txt", kSchedules});
  return options;
}

bool ReachDueBox(TmuxSession& s) {
  if (!s.WaitForText("Press any key to clear this screen")) return false;
  s.SendKeys({"Enter"});
  return s.WaitForText("Due from the schedules") && s.WaitForStill();
}

/// The entries of the year file that the seeded year did not have.
std::vector<std::string> Added(TmuxSession& s) {
  std::vector<EntryRecord> seeded = SeededEntries();
  std::vector<std::string> added;
  for (const EntryRecord& e : EntriesOf(s.ReadDataFile("1996BKL.DAT"))) {
    const auto same = [&](const EntryRecord& o) { return RecordBytes(o) == RecordBytes(e); };
    if (std::find_if(seeded.begin(), seeded.end(), same) == seeded.end())
      added.push_back(FieldText(e.date) + " " + FieldText(e.category) + " " + std::to_string(GetAmount(e)) + " " +
                      TrimRight(FieldText(e.note)));
  }
  return added;
}

}  // namespace

TEST(EndToEndDueQueue, EnterPostsEverythingDueAtItsPlace) {
  TmuxSession s(WithSchedules());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachDueBox(s)) << s.Capture();
  EXPECT_EQ(s.Row(5).substr(5, 29), "01-01-96  RE  $        450.00");
  EXPECT_EQ(s.Row(9).substr(5, 29), "03-10-96  UT  $         62.50");
  EXPECT_EQ(s.Row(19).substr(5, 8), " 5 due  ");
  EXPECT_TRUE(ColoursAre(s, 5, 6, 8, 15, 5));  // the information box colours
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForText("records for all categories")) << s.Capture();
  EXPECT_EQ(Added(s), (std::vector<std::string>{"03-10-96 UT -625000 electricity", "03-01-96 RE -4500000 rent",
                                                "02-10-96 UT -625000 electricity", "02-01-96 RE -4500000 rent",
                                                "01-01-96 RE -4500000 rent"}));
  ASSERT_TRUE(QuitFromMainList(s));
  EXPECT_EQ(s.WaitForExit(), 0);
}

TEST(EndToEndDueQueue, OneAtATimeWithEveryKeyThenAltSAndEsc) {
  TmuxSession s(WithSchedules());
  ASSERT_EQ(s.error(), "");
  ASSERT_TRUE(ReachDueBox(s)) << s.Capture();
  s.SendKeys({"r"});
  ASSERT_TRUE(s.WaitForText("<Y> POST")) << s.Capture();
  s.SendKeys({"y"});  // 01-01 rent posted
  ASSERT_TRUE(s.WaitForRow(5, 6, "02-01-96")) << s.Capture();
  s.SendKeys({"n"});  // 02-01 rent skipped for good
  ASSERT_TRUE(s.WaitForRow(5, 6, "02-10-96")) << s.Capture();
  s.SendKeys({"e"});  // 02-10 electricity: the amount, then the note, typed over
  ASSERT_TRUE(s.WaitUntil([&] { return s.Cursor().visible && s.Cursor().row == 5; })) << s.Capture();
  s.SendKeys({"-"});  // alone: tmux would read "-70.00" as one of its options
  s.SendText("70.00");
  s.SendKeys({"Enter"});
  s.SendText("power bills");
  s.SendKeys({"Enter"});
  ASSERT_TRUE(s.WaitForRow(5, 6, "03-01-96")) << s.Capture();
  s.SendKeys({"l"});  // 03-01 rent later
  ASSERT_TRUE(s.WaitForRow(5, 6, "03-10-96")) << s.Capture();
  s.SendKeys({"Escape"});  // the walk ends; 03-10 stays due
  ASSERT_TRUE(s.WaitForText("records for all categories")) << s.Capture();
  EXPECT_EQ(Added(s), (std::vector<std::string>{"02-10-96 UT -700000 power bills", "01-01-96 RE -4500000 rent"}));

  s.SendKeys({"M-s"});
  ASSERT_TRUE(s.WaitForText("Due from the schedules")) << s.Capture();
  ASSERT_TRUE(s.WaitForStill()) << s.Capture();
  EXPECT_EQ(s.Row(5).substr(5, 8), "03-01-96");
  EXPECT_EQ(s.Row(6).substr(5, 8), "03-10-96");
  EXPECT_EQ(s.Row(19).substr(5, 8), " 2 due  ");
  s.SendKeys({"Escape"});
  ASSERT_TRUE(s.WaitForText("records for all categories")) << s.Capture();
  ASSERT_TRUE(s.WaitForStill()) << s.Capture();
  EXPECT_EQ(s.Capture().find("Due from the schedules"), std::string::npos);
  EXPECT_EQ(Added(s).size(), 2u);
  ASSERT_TRUE(QuitFromMainList(s));
  EXPECT_EQ(s.WaitForExit(), 0);
}
