/*
 * Runs scheduled entries from the schedule file through to the year files and back. Reading the
 * book yields schedules, state and errors; the due occurrences are computed from these, turned
 * into postings and written, and a second read must then find nothing due. The state file
 * remembers what was posted or skipped, but the year file and the history decide whether a posting
 * still counts, so undo, redo and an interrupted write are all played through. The clock is set by
 * hand, since what is due depends on today's date.
 */
#include "data/schedule_post.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/history/history.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "support/test_program.h"

namespace {

// Turns each due occurrence into a posting with one entry and no skip. An occurrence refers to its
// schedule by index, so the book must be the one the list was computed from.
std::vector<Posting> PostAll(const std::vector<Occurrence>& due, const ScheduleBook& book) {
  std::vector<Posting> postings;
  for (const Occurrence& o : due)
    postings.push_back({o, false, {EntryOfOccurrence(book.schedules[o.schedule], o.date)}});
  return postings;
}

struct PostingTest : ::testing::Test {
  PostingTest() : t("03-01-2026") {
    t.WriteCategories("2026CATS.DAT", {MakeCategory("RE", "Rent"), MakeCategory("PY", "Pay")});
    // Written with the later date first, the descending key order that new entries are later
    // placed into.
    t.WriteEntries("2026BKL.DAT", {MakeEntry("02-20-26", "RE", -10000, "older"), MakeEntry("01-05-26", "PY", 10000, "pay")});
  }
  /// Reads the book on the test's date and lists what is due today.
  std::vector<Occurrence> Due(bool note = true) {
    ReadScheduleBook(t.p, &book, note);
    EXPECT_TRUE(book.errors.empty()) << (book.errors.empty() ? "" : book.errors[0]);
    return DueThrough(book.schedules, book.state, book.today, book.today);
  }
  std::vector<std::string> Dates(const std::vector<Occurrence>& due) {
    std::vector<std::string> out;
    for (const Occurrence& o : due) out.push_back(IsoDate(o.date) + " " + book.schedules[o.schedule].key);
    return out;
  }
  TestProgram t;
  ScheduleBook book;
};

// The read asks for first days to be noted, yet without a schedule file it must not create a state
// file.
TEST_F(PostingTest, NoScheduleFileIsNoBookAndWritesNothing) {
  EXPECT_TRUE(Due().empty());
  EXPECT_FALSE(book.present);
  EXPECT_FALSE(t.Exists(kScheduleState));
}

TEST_F(PostingTest, ASchedulesWithoutFromStartsOnTheDayItIsFirstRead) {
  t.WriteBytes(kScheduleFile, "monthly 1 RE -1200 rent\nmonthly 20 RE -5 late\n");
  // The read itself fixes the starting day, although nothing is posted. The 20th first comes up on
  // 2026-03-20, and the rent of March 1 stays due for the next read.
  EXPECT_EQ(Dates(Due()), std::vector<std::string>{"2026-03-01 monthly 1 RE"});  // never February's 20th
  // Read again weeks later: the first day is the one noted, not the new today.
  t.clock.date = "04-25-2026";
  // Counting from the new today, April 25, would leave this list empty; four dates show that March
  // 1 was kept.
  EXPECT_EQ(Dates(Due()), (std::vector<std::string>{"2026-03-01 monthly 1 RE", "2026-03-20 monthly 20 RE",
                                                    "2026-04-01 monthly 1 RE", "2026-04-20 monthly 20 RE"}));
}

TEST_F(PostingTest, PostsEachAtItsOrderedPlaceOnceAndEditingTheAmountKeepsThemPosted) {
  t.WriteBytes(kScheduleFile, "every 2 weeks from 2026-01-09 PY 1999.81 salary\nmonthly 1 from 2026-01-01 RE -1200 rent\n");
  const std::vector<Occurrence> due = Due();
  // Both schedules are merged by date. The two-week steps from January 9 end at February 20,
  // because the next one, March 6, is after today. With the three rents that makes seven, and the
  // two existing entries bring the file to nine.
  EXPECT_EQ(Dates(due), (std::vector<std::string>{
                            "2026-01-01 monthly 1 RE", "2026-01-09 every 2 weeks from 2026-01-09 PY",
                            "2026-01-23 every 2 weeks from 2026-01-09 PY", "2026-02-01 monthly 1 RE",
                            "2026-02-06 every 2 weeks from 2026-01-09 PY", "2026-02-20 every 2 weeks from 2026-01-09 PY",
                            "2026-03-01 monthly 1 RE"}));
  PostOccurrences(t.p, book, PostAll(due, book));
  std::vector<EntryRecord> expected = LoadEntries(t.p, "2026BKL.DAT");
  EXPECT_EQ(expected.size(), 9u);
  EXPECT_EQ(FieldText(expected[0].date), "03-01-26");
  // In the order a new entry is placed in: descending keys, a new entry
  // before an equal one.
  for (size_t i = 1; i < expected.size(); ++i) EXPECT_GE(SortKeyOf(expected[i - 1]), SortKeyOf(expected[i]));
  EXPECT_EQ(FieldText(expected[1].note).substr(0, 5), "older");
  // Both entries are dated 02-20-26, so the codes decide: RE adds 8269 to the key and PY adds
  // 8089, and the larger key stands first.
  EXPECT_EQ(FieldText(expected[2].note).substr(0, 6), "salary");  // 02-20 PY, after 02-20 RE by key

  EXPECT_TRUE(Due().empty());
  // A schedule is recognised by its key, such as "monthly 1 RE", which holds neither amount, note
  // nor end date. Changing those must not make old occurrences due again.
  t.WriteBytes(kScheduleFile, "every 2 weeks from 2026-01-09 PY 2100 salary raised\nmonthly 1 from 2026-01-01 until 2026-12-31 RE -1300 rent\n");
  EXPECT_TRUE(Due().empty());
  PostOccurrences(t.p, book, {});
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 9u);
}

TEST_F(PostingTest, ASkippedOccurrenceStaysSkippedAndUndoOfAPostingMakesItDueAgain) {
  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-02-01 RE -1200 rent\n");
  std::vector<Occurrence> due = Due();
  ASSERT_EQ(due.size(), 2u);
  std::vector<Posting> postings = PostAll(due, book);
  // A skipped occurrence is settled in the state without an entry, so the year file grows from two
  // to three and not to four.
  postings[0].skip = true;
  PostOccurrences(t.p, book, postings);
  EXPECT_TRUE(Due().empty());
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 3u);

  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 2u);
  // Undo takes back the entry of March, and with it the posting. The skip wrote no entry that
  // could be taken back, so it stands.
  EXPECT_EQ(Dates(Due()), std::vector<std::string>{"2026-03-01 monthly 1 RE"});  // February stays skipped
  ASSERT_TRUE(RedoLastUndo(t.dir.path, &made, &err)) << err;
  EXPECT_TRUE(Due().empty());
}

TEST_F(PostingTest, AKillBeforeTheLastStateWriteIsToldByTheYearFile) {
  // Two identical lines are two separate schedules; the second one's key gets " #2". Two dates for
  // each make four occurrences.
  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-02-01 RE -1200 rent\nmonthly 1 from 2026-02-01 RE -1200 rent\n");
  const std::vector<Occurrence> due = Due();
  ASSERT_EQ(due.size(), 4u);
  const std::string before = t.ReadBytes("2026BKL.DAT");
  PostOccurrences(t.p, book, PostAll(due, book));
  const std::string after = t.ReadBytes("2026BKL.DAT");

  // The state as the first write left it: every occurrence pending.
  ScheduleState pending;
  for (const char* key : {"monthly 1 RE", "monthly 1 RE #2"})
    for (int month : {2, 3}) {
      OccurrenceState o;
      o.kind = StateKind::kPending;
      o.file = "2026BKL.DAT";
      // Equal entries cannot be told apart in the year file, so a pending occurrence carries how
      // many of them the file must hold once the write is complete.
      o.number = 2;  // two equal entries on each day
      o.record = std::string(RecordBytes(MakeEntry(month == 2 ? "02-01-26" : "03-01-26", "RE", -12000000, "rent")));
      pending.occurrences[OccurrenceName(key, {2026, month, 1})] = o;
    }
  t.WriteBytes(kScheduleState, ScheduleStateBytes(pending));
  EXPECT_TRUE(Due().empty());  // the year file holds them
  t.WriteBytes("2026BKL.DAT", before);
  // The same pending state is judged again after each change to the year file, so the answer has
  // to come from the file's present contents.
  EXPECT_EQ(Due().size(), 4u);  // the year file was never written
  t.WriteBytes("2026BKL.DAT", after);
  std::vector<EntryRecord> one_less = LoadEntries(t.p, "2026BKL.DAT");
  // The newest entry stands first, so this removes one of the two March rents. One is fewer than
  // the recorded two, so both of March become due while February stays settled.
  one_less.erase(one_less.begin());
  t.WriteEntries("2026BKL.DAT", one_less);
  EXPECT_EQ(Due().size(), 2u);  // both of a day are due when the file holds one
}

TEST_F(PostingTest, ANewYearTakesTheCategoriesOfTheNearestEarlierYear) {
  t.WriteCategories("2025CATS.DAT", {MakeCategory("XX", "Old")});
  t.clock.date = "01-10-2027";
  t.WriteBytes(kScheduleFile, "every 2 weeks from 2026-12-25 PY 100 salary\n");
  // December 25 and January 8 fall in different years, and each entry goes to the file of its own
  // year. The 2025 categories differ from those of 2026, so the copy shows which year was chosen.
  const std::vector<Occurrence> due = Due();
  ASSERT_EQ(due.size(), 2u);
  PostOccurrences(t.p, book, PostAll(due, book));
  EXPECT_EQ(t.ReadBytes("2027CATS.DAT"), t.ReadBytes("2026CATS.DAT"));
  ASSERT_EQ(LoadEntries(t.p, "2027BKL.DAT").size(), 1u);
  EXPECT_EQ(FieldText(LoadEntries(t.p, "2027BKL.DAT")[0].date), "01-08-27");
  EXPECT_EQ(LoadEntries(t.p, "2026BKL.DAT").size(), 3u);
  EXPECT_TRUE(Due().empty());
}

TEST_F(PostingTest, TheStateFoldsWhatUndoCannotReachAndKeepsARunPerWrite) {
  t.WriteBytes(kScheduleFile, "monthly 1 from 2025-01-01 RE -1200 rent\n");
  std::vector<Occurrence> due = Due();
  // Twelve months of 2025 and three of 2026.
  ASSERT_EQ(due.size(), 15u);
  PostOccurrences(t.p, book, PostAll(due, book));
  // 2025's file was new, so nothing can undo its entries: folded. 2026's
  // write is kept by the history: one line for its run of three.
  const std::string state = t.ReadBytes(kScheduleState);
  EXPECT_NE(state.find("done\tmonthly 1 RE\t2025-01-01\t2025-12-01\n"), std::string::npos) << state;
  EXPECT_NE(state.find("posted\tmonthly 1 RE\t2026-01-01\t2026BKL.DAT\t"), std::string::npos) << state;
  EXPECT_NE(state.find("\t2026-03-01\n"), std::string::npos) << state;
  EXPECT_EQ(std::count(state.begin(), state.end(), '\n'), 3);  // the heading, done, the run
  EXPECT_TRUE(Due().empty());
  t.clock.date = "04-02-2026";
  EXPECT_EQ(Dates(Due()), std::vector<std::string>{"2026-04-01 monthly 1 RE"});

  HistoryEvent made;
  std::string err;
  ASSERT_TRUE(UndoLastChange(t.dir.path, &made, &err)) << err;
  // Only the write to the 2026 file is undone, so its three months return beside April. The folded
  // months of 2025 keep both their entries and their settled state.
  EXPECT_EQ(Dates(Due()), (std::vector<std::string>{"2026-01-01 monthly 1 RE", "2026-02-01 monthly 1 RE",
                                                    "2026-03-01 monthly 1 RE", "2026-04-01 monthly 1 RE"}));
  EXPECT_EQ(LoadEntries(t.p, "2025BKL.DAT").size(), 12u);
  EXPECT_EQ(t.ReadBytes("2025CATS.DAT"), t.ReadBytes("2026CATS.DAT"));  // no earlier year: the later one's

  // from moved back: the months before the folded span are due, its own stay settled.
  t.WriteBytes(kScheduleFile, "monthly 1 from 2024-11-01 RE -1200 rent\n");
  // The starting date is not part of a monthly key, so the old state still applies. The list
  // therefore jumps from December 2024 to January 2026.
  const std::vector<std::string> due_now = Dates(Due());
  EXPECT_EQ(std::vector<std::string>(due_now.begin(), due_now.begin() + 3),
            (std::vector<std::string>{"2024-11-01 monthly 1 RE", "2024-12-01 monthly 1 RE", "2026-01-01 monthly 1 RE"}));
}

// The book is read directly here, because the fixture's Due expects a book without errors. One bad
// line blocks the whole book, including its good first line, and posting throws even when the list
// is empty.
TEST_F(PostingTest, ABadFileOrStatePostsNothing) {
  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-02-01 RE -1200 rent\nmonthly 1 ZZ -1\n");
  ReadScheduleBook(t.p, &book, true);
  EXPECT_EQ(book.errors, std::vector<std::string>{"line 2: no category has the code ZZ"});
  EXPECT_THROW(PostOccurrences(t.p, book, {}), FileError);
  t.WriteBytes(kScheduleFile, "monthly 1 from 2026-02-01 RE -1200 rent\n");
  // This line ends after the first date, without the file and the other fields a posted run
  // carries.
  t.WriteBytes(kScheduleState, "posted\tmonthly 1 RE\t2026-02-01\n");
  ReadScheduleBook(t.p, &book, true);
  EXPECT_EQ(book.errors, std::vector<std::string>{
                             "SCHEDULE.DAT line 1 cannot be read; nothing is posted until it is mended or removed"});
}

}  // namespace
