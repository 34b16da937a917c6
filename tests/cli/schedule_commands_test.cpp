/*
 * Runs the commands due, post, undo and schedule in-process on a temporary data directory and
 * compares their output, exit status and the files they leave. Each test gets a new fixture whose
 * clock stands at March 1, 2026, with two categories and a two-line schedule.txt. Commands within
 * one test share that directory and clock, so what one posts decides what the next finds due, and
 * the order of the calls matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/schedule_state.h"
#include "data/year_files.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// The expected totals in the tests rest on this clock, these amounts and these start dates; a
// change to one of them shifts the counts below.
struct ScheduleCommandsTest : ::testing::Test {
  ScheduleCommandsTest() : t("03-01-2026") {
    t.WriteCategories("2026CATS.DAT", {MakeCategory("RE", "Rent"), MakeCategory("PY", "Pay")});
    t.WriteBytes("schedule.txt",
                 "# bills\n"
                 "monthly 1 from 2026-02-01 RE -1200.00 rent\n"
                 "every 2 weeks from 2026-02-20 PY 1999.81 salary\n");
  }
  CliRun Run(std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }
  TestProgram t;
};

TEST_F(ScheduleCommandsTest, DueListsOldestFirstWithCountAndTotalAndThroughLooksAhead) {
  CliRun r = Run({"due"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out,
            "2026-02-01  RE       -1200.00  rent                                      line 2: monthly 1 from "
            "2026-02-01 RE -1200.00 rent\n"
            "2026-02-20  PY        1999.81  salary                                    line 3: every 2 weeks "
            "from 2026-02-20 PY 1999.81 salary\n"
            "2026-03-01  RE       -1200.00  rent                                      line 2: monthly 1 from "
            "2026-02-01 RE -1200.00 rent\n"
            "3 occurrences due, total $-400.19\n");
  // Two weeks after 02-20 is 03-06, so looking ahead adds one pay: -400.19 + 1999.81 = 1599.62.
  r = Run({"due", "--through", "2026-03-06"});
  EXPECT_NE(r.out.find("2026-03-06  PY"), std::string::npos);
  EXPECT_NE(r.out.find("4 occurrences due, total $1,599.62"), std::string::npos);
  // February has no 30th, and a date that doesn't exist ends with status 2, not the 1 of an empty
  // result.
  EXPECT_EQ(Run({"due", "--through", "2026-02-30"}).status, 2);
}

TEST_F(ScheduleCommandsTest, PostPostsOnceDryRunWritesNothingAndUndoMakesItDueAgain) {
  CliRun r = Run({"post", "--dry-run"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("would post  2026-02-01  RE"), std::string::npos);
  EXPECT_NE(r.out.find("3 occurrences would be posted, total $-400.19"), std::string::npos);
  // These checks must come before the real post, which creates the year file.
  EXPECT_FALSE(t.Exists("2026BKL.DAT"));
  EXPECT_FALSE(t.Exists(kScheduleState));

  r = Run({"post"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("3 occurrences posted, total $-400.19"), std::string::npos);
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 3u);
  // Posting again on the same day must add nothing: the year file stays at three entries. For post
  // an empty result is still a success, unlike for due.
  r = Run({"post"});
  EXPECT_EQ(r.out, "nothing is due through 2026-03-01\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 3u);
  r = Run({"due"});
  EXPECT_EQ(r.status, 1);  // as find, when nothing matched
  EXPECT_EQ(r.out, "nothing is due through 2026-03-01\n");

  // A second posting into the year file, then undo of it: due again.
  t.clock.date = "03-06-2026";
  // By 03-06 only the next pay has fallen due, so the file grows from 3 entries to 4. Undo takes
  // back that posting alone: the first three stay posted, and due then lists one occurrence, not
  // four.
  EXPECT_EQ(Run({"post"}).status, 0);
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 4u);
  EXPECT_EQ(Run({"undo"}).status, 0);
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 3u);
  r = Run({"due"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("2026-03-06  PY"), std::string::npos);
  EXPECT_NE(r.out.find("1 occurrence due"), std::string::npos);
}

TEST_F(ScheduleCommandsTest, ErrorsAreNamedByLineAndNothingIsPosted) {
  t.WriteBytes("schedule.txt", "monthly 1 from 2026-02-01 RE -1200 rent\nmonthly 0 RE -1\nyearly 01-01 ZZ 5\n");
  const CliRun r = Run({"post"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ledgerwise: schedule.txt: line 2: monthly needs a day from 1 to 31\n"
            "ledgerwise: schedule.txt: line 3: no category has the code ZZ\n"
            "ledgerwise: nothing is posted until schedule.txt is mended\n");
  EXPECT_FALSE(t.Exists("2026BKL.DAT"));
  t.WriteBytes("schedule.txt", "");
  std::filesystem::remove(t.dir.path + "/schedule.txt");
  EXPECT_EQ(Run({"due"}).err, "ledgerwise: no schedule.txt in " + t.dir.path +
                                  " (ledgerwise schedule --help shows its form)\n");
}

TEST_F(ScheduleCommandsTest, ScheduleListsEachWithItsNextDateAndItsHelpTheFormat) {
  // On 03-01 the first schedule has 01-31 and, moved to the end of the short month, 02-28 behind
  // it; the second has 01-01 and 02-01 before its until date. That makes the 4 due, and a skipped
  // February would give 3.
  t.WriteBytes("schedule.txt",
               "monthly 31 from 2026-01-01 RE -80\nmonthly 1 from 2026-01-01 until 2026-02-28 RE -1 ended\n");
  CliRun r = Run({"schedule"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out,
            "line 1   next 2026-03-31  monthly 31 from 2026-01-01 RE -80\n"
            "line 2   next (ended)     monthly 1 from 2026-01-01 until 2026-02-28 RE -1 ended\n"
            "2 schedules, 4 occurrences due today (ledgerwise due lists them)\n");
  r = Run({"schedule", "--help"});
  EXPECT_NE(r.out.find("every 2 weeks from 2026-01-09 PY 1999.81 salary"), std::string::npos);
  EXPECT_NE(r.out.find("(02-29: 02-28 in other years)"), std::string::npos);
}

}  // namespace
