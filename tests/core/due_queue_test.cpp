/*
 * Tests the box of due schedule occurrences, reached through start-up, a direct ShowDueQueue call
 * and Alt-S in the main list, with today fixed at 03-01-2026. Outcomes are read back from disk
 * from two sides: Notes() gives the entries in the year file and Due() the occurrences still
 * waiting. Posting or skipping an occurrence takes it out of Due(); leaving it or stopping the
 * walk keeps it there. The queued keys must match what the code asks for, since a wait for one
 * more throws.
 */
#include "core/due_queue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_screen.h"
#include "core/start_up.h"
#include "data/schedule_post.h"
#include "data/year_files.h"
#include "platform/keys.h"
#include "screen/help.h"
#include "support/screen_checks.h"
#include "support/test_program.h"

namespace {

// Up to 03-01 these give five occurrences: rent on 01-01, 02-01 and 03-01, salary on 02-06 and
// 02-20. The next salary, on 03-06, is not due yet.
constexpr const char* kTwoSchedules =
    "monthly 1 from 2026-01-01 RE -1200 rent\n"
    "every 2 weeks from 2026-02-06 PY 1999.81 salary\n";

struct DueQueueTest : ::testing::Test {
  DueQueueTest() : t("03-01-2026") {
    t.WriteCategories("2026CATS.DAT", {MakeCategory("RE", "Rent"), MakeCategory("PY", "Pay")});
    // This entry is in the year from the start, so one line from Notes() means that nothing was
    // posted.
    t.WriteEntries("2026BKL.DAT", {MakeEntry("02-10-26", "RE", -10000, "older")});
    t.StartAsUsual();
  }
  // Reads the schedules and their state from disk again, so it sees what the box saved and not
  // what it held in memory.
  std::vector<std::string> Due() {
    ScheduleBook book;
    ReadScheduleBook(t.p, &book, false);
    std::vector<std::string> out;
    for (const Occurrence& o : DueThrough(book.schedules, book.state, book.today, book.today))
      out.push_back(IsoDate(o.date));
    return out;
  }
  // One line for each entry in the order of the file, with the amount in stored units: 10000 is
  // 1.00, so a rent of -1200 reads -12000000.
  std::vector<std::string> Notes() {
    std::vector<std::string> out;
    for (const EntryRecord& e : LoadEntries(t.p, "2026BKL.DAT"))
      out.push_back(FieldText(e.date) + " " + TrimRight(FieldText(e.note)) + " " + std::to_string(GetAmount(e)));
    return out;
  }
  TestProgram t;
};

TEST_F(DueQueueTest, StartUpShowsTheBoxAfterTheRemindersAndEnterPostsAll) {
  t.WriteBytes(kScheduleFile, kTwoSchedules);
  t.RecordScreens();
  t.Keys({'x', kKeyEnter});
  StartUp(t.p);
  ASSERT_EQ(t.screens.size(), 2u);
  EXPECT_NE(RowText(t.screens[0], 4).find("Don't Forget"), std::string::npos);  // the reminders first
  // The checks below look at the current screen, so the box as it stood before Enter is put back
  // there.
  t.screen = t.screens[1];
  EXPECT_GOLDEN(t, "due_box");
  EXPECT_COLORS(t, 5, 6, 8, Color(t.p, kInfoFg), Color(t.p, kInfoBg));
  EXPECT_CELL(t, 5, 21, ' ', Color(t.p, kNegative), Color(t.p, kInfoBg));  // rent is money out
  // Rows follow the dates from row 5 down, so row 7 is the third occurrence, the salary of 02-06,
  // which is money in.
  EXPECT_CELL(t, 7, 21, ' ', Color(t.p, kPositive), Color(t.p, kInfoBg));
  EXPECT_EQ(Notes(), (std::vector<std::string>{"03-01-26 rent -12000000", "02-20-26 salary 19998100",
                                               "02-10-26 older -10000", "02-06-26 salary 19998100",
                                               "02-01-26 rent -12000000", "01-01-26 rent -12000000"}));
  EXPECT_TRUE(Due().empty());
}

TEST_F(DueQueueTest, NothingOfItAppearsWithoutAScheduleFileOrWithNothingDue) {
  t.Keys({'x'});
  StartUp(t.p);  // a second key asked for would throw
  EXPECT_FALSE(t.Exists(kScheduleState));
  // Without a from date the schedule starts today, the 1st, so its first occurrence is 03-02.
  t.WriteBytes(kScheduleFile, "monthly 2 RE -1 starts today, falls tomorrow\n");
  t.Keys({'x'});
  StartUp(t.p);
  EXPECT_TRUE(t.console.keys.empty());
}

TEST_F(DueQueueTest, OneAtATimeEachKeyDoesWhatItSays) {
  t.WriteBytes(kScheduleFile, kTwoSchedules);
  // 01-01 rent: Y; 02-01 rent: N; 02-06 salary: E with a new amount and
  // note; 02-20 salary: L; 03-01 rent: Esc stops the walk.
  t.RecordScreens();
  // The r turns the box, where Enter would post everything, into the walk that asks about one
  // occurrence at a time.
  t.Keys({'r', 'y', 'n', 'e'});
  t.Type("2050.50");  // the fields start in overwrite mode on their first position
  t.Keys({kKeyEnter});
  t.Type("bonus month");
  t.Keys({kKeyEnter, 'l', kKeyEsc});
  ShowDueQueue(t.p, DueAsk::kWhenDue);
  EXPECT_TRUE(t.console.keys.empty());
  // The edited salary is stored as 2050.50 times 10000, which is 20505000, and keeps its own date,
  // 02-06.
  EXPECT_EQ(Notes(), (std::vector<std::string>{"02-10-26 older -10000", "02-06-26 bonus month 20505000",
                                               "01-01-26 rent -12000000"}));
  // 02-20 was put off with L and 03-01 never got an answer, so both are still due.
  EXPECT_EQ(Due(), (std::vector<std::string>{"2026-02-20", "2026-03-01"}));  // February's rent is skipped
  // The walk shows the current one on row 5 with the pointer, and its keys.
  const TextScreen& walk = t.screens[1];
  // The cells count from 0: this is row 5, column 4.
  EXPECT_EQ(walk.cells[4][3].ch, 16);
  EXPECT_NE(RowText(walk, 20).find("<Y> POST"), std::string::npos);
  // The keys stay inside the box: its frame and shadow are whole.
  for (int row = 4; row <= 20; ++row) {
    EXPECT_EQ(walk.cells[row - 1][77].ch, 186) << "row " << row;
    EXPECT_EQ(walk.cells[row - 1][78].ch, 176) << "row " << row;
  }
  EXPECT_EQ(RowText(t.screens[2], 5).substr(5, 8), "02-01-26");  // after Y the next is on top
  // Five were due and one has been posted.
  EXPECT_NE(RowText(t.screens[2], 19).find(" 4 due "), std::string::npos);
}

TEST_F(DueQueueTest, EscLeavesEverythingDueAndAltSOpensTheBoxFromTheMainList) {
  t.WriteBytes(kScheduleFile, kTwoSchedules);
  t.Keys({kKeyEsc});
  ShowDueQueue(t.p, DueAsk::kWhenDue);
  EXPECT_EQ(Due().size(), 5u);
  EXPECT_EQ(Notes().size(), 1u);

  t.RecordScreens();
  // Alt-S opens the box and Enter posts everything; Esc and y then leave the main list, so that
  // MainScreen returns.
  t.Keys({kKeyAltS, kKeyEnter, kKeyEsc, 'y'});
  MainScreen(t.p);
  EXPECT_NE(RowText(t.screens[1], 3).find(" Due from the schedules "), std::string::npos);
  EXPECT_TRUE(Due().empty());
  EXPECT_EQ(Notes().size(), 6u);
  EXPECT_NE(t.Row(24).find(" 6  2026 records"), std::string::npos);  // the list counts them afresh
}

TEST_F(DueQueueTest, AltSWithNothingDueSaysSoAndAFileWithErrorsIsNamed) {
  t.WriteBytes(kScheduleFile, "monthly 2 RE -1\n");
  t.Keys({kKeyEsc});
  // With kAlways the box opens even when it has nothing to list, so it needs a key to close it.
  ShowDueQueue(t.p, DueAsk::kAlways);
  EXPECT_TEXT(t, 5, 6, "Nothing is due.");
  EXPECT_TEXT(t, 20, 6, " <ESC> BACK ");

  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-01-01 RE -1200 rent\nmonthly 1 QQ -1\n");
  t.Keys({'x'});
  ShowDueQueue(t.p, DueAsk::kWhenDue);
  EXPECT_NE(t.Dump().find("schedule.txt has errors"), std::string::npos);
  EXPECT_NE(t.Dump().find("line 2: no category has the code QQ"), std::string::npos);
  // The rent line is valid and due, yet nothing is posted while another line of the file is wrong.
  // The single key only closes the notice.
  EXPECT_EQ(Notes().size(), 1u);
}

TEST_F(DueQueueTest, AMacroOnACalendarAddsTheFilesEntriesWithTheOccurrencesDate) {
  // After the title line each entry takes three lines: code, amount and note. The amount -62.5 is
  // stored as -625000.
  t.WriteBytes("standard.mcr", "'monthly bills\nRE\n-450\nrent\nut\n-62.5\nelectricity\n");
  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-03-01 macro standard\nmonthly 1 from 2026-03-01 macro missing\n");
  t.Keys({'x', kKeyEnter});  // the notice of the missing macro, then the box
  ShowDueQueue(t.p, DueAsk::kWhenDue);
  EXPECT_EQ(Notes(), (std::vector<std::string>{"03-01-26 electricity -625000", "03-01-26 rent -4500000",
                                               "02-10-26 older -10000"}));
  // Both schedules fall on 03-01, so a single date left means that the one whose macro was found
  // has been settled.
  EXPECT_EQ(Due(), std::vector<std::string>{"2026-03-01"});  // the missing one stays due
  EXPECT_FALSE(t.Exists("tempmac.$$$"));
}

TEST_F(DueQueueTest, HelpNamesAltSOnlyWhereSchedulesAreKept) {
  t.Keys({kKeyEsc});
  ShowHelp(t.p);
  // The 34 blanks cover exactly the cells that the Alt-S text takes up below.
  EXPECT_TEXT(t, 19, 42, std::string(34, ' '));
  // A schedule file holding nothing but a comment is enough to bring up the help line.
  t.WriteBytes(kScheduleFile, "# none yet\n");
  t.Keys({kKeyEsc});
  ShowHelp(t.p);
  EXPECT_TEXT(t, 19, 42, "Alt-S: the schedules that are due ");
}

}  // namespace
