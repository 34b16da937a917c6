// Kills a posting of 100 due occurrences across two year files with SIGKILL
// at many instants, and checks that each kill leaves every occurrence
// either posted once (its entry in its year file, and not due) or due (no
// entry), never twice and never lost; and that posting again then leaves
// every one posted exactly once.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "data/schedule_post.h"
#include "data/year_files.h"
#include "platform/console_headless.h"
#include "reliability/kill_child.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// 40 days of 2025 and 60 of 2026.
constexpr const char* kSchedules = "every 1 days from 2025-11-22 PY 1 daily pay\n";
constexpr const char* kToday = "03-01-2026";

void Lay(TestProgram& t) {
  for (const auto& item : fs::directory_iterator(t.dir.path)) fs::remove_all(item.path());
  for (const char* year : {"2025", "2026"}) {
    t.WriteCategories(std::string(year) + "CATS.DAT", {MakeCategory("PY", "Pay")});
    std::vector<EntryRecord> entries;
    for (int i = 0; i < 300; ++i)
      entries.push_back(MakeEntry(std::string("06-15-") + (year + 2), "PY", i, "other " + std::to_string(i)));
    t.WriteEntries(std::string(year) + "BKL.DAT", entries);
  }
  t.WriteBytes(kScheduleFile, kSchedules);
}

bool PostEverything(const std::string& dir) {
  TextScreen screen;
  HeadlessConsole console;
  FixedClock clock(kToday);
  Program p(screen, console, clock, dir);
  ScheduleBook book;
  ReadScheduleBook(p, &book, true);
  std::vector<Posting> postings;
  for (const Occurrence& o : DueThrough(book.schedules, book.state, book.today, book.today))
    postings.push_back({o, false, {EntryOfOccurrence(book.schedules[o.schedule], o.date)}});
  PostOccurrences(p, book, postings);
  return true;
}

/// How many entries of each day the year files hold, and the days due.
struct Outcome {
  std::vector<int> held;  // by day from 2025-11-22
  std::set<int> due;
};

Outcome Look(TestProgram& t) {
  Outcome o;
  o.held.assign(100, 0);
  const long first = DayNumber({2025, 11, 22});
  for (const char* file : {"2025BKL.DAT", "2026BKL.DAT"})
    for (const EntryRecord& e : LoadEntries(t.p, file)) {
      if (FieldText(e.note).rfind("daily pay", 0) != 0) continue;
      const std::string d = FieldText(e.date);
      const CalendarDate date{2000 + std::stoi(d.substr(6, 2)), std::stoi(d.substr(0, 2)), std::stoi(d.substr(3, 2))};
      ++o.held[static_cast<size_t>(DayNumber(date) - first)];
    }
  ScheduleBook book;
  ReadScheduleBook(t.p, &book, false);
  EXPECT_TRUE(book.errors.empty());
  for (const Occurrence& occ : DueThrough(book.schedules, book.state, book.today, book.today))
    o.due.insert(static_cast<int>(DayNumber(occ.date) - first));
  return o;
}

TEST(ScheduleKillTest, AKilledPostingLeavesEachOccurrencePostedOnceOrDue) {
  TestProgram t(kToday);
  Lay(t);
  auto start = Clock::now();
  int status = 0;
  waitpid(RunInChild([&] { return PostEverything(t.dir.path); }), &status, 0);
  const long run_us = MicrosSince(start);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Outcome whole = Look(t);
  ASSERT_TRUE(whole.due.empty());
  ASSERT_EQ(std::count(whole.held.begin(), whole.held.end(), 1), 100);

  // Stages: nothing posted, one year posted, all posted. The window
  // between the two year files is narrow, and the kills aim at it.
  KillPlan plan(run_us, 3, {0, 1, 2}, 80, 22);
  int none = 0, some = 0, all = 0;
  while (plan.More()) {
    Lay(t);
    const long delay = plan.Next();
    long at = 0;
    start = Clock::now();
    KillAfter(RunInChild([&] { return PostEverything(t.dir.path); }), start, delay, &at);
    const Outcome o = Look(t);
    int posted = 0;
    for (int day = 0; day < 100; ++day) {
      ASSERT_LE(o.held[day], 1) << "day " << day << " twice, killed after " << at << " us";
      ASSERT_EQ(o.held[day] == 0, o.due.count(day) == 1) << "day " << day << ", killed after " << at << " us";
      posted += o.held[day];
    }
    (posted == 0 ? none : posted == 100 ? all : some) += 1;
    plan.Saw(at, posted == 0 ? 0 : posted == 100 ? 2 : 1);
    // Posting again finishes the work: every day once.
    ASSERT_TRUE(PostEverything(t.dir.path));
    const Outcome again = Look(t);
    EXPECT_TRUE(again.due.empty());
    EXPECT_EQ(std::count(again.held.begin(), again.held.end(), 1), 100) << "killed after " << at << " us";
  }
  std::printf("[ figures  ] %d kills (run %ld us): nothing posted %d, one year posted %d, all posted %d\n", plan.Kills(),
              run_us, none, some, all);
  EXPECT_GT(none, 0);
  EXPECT_GT(some, 0) << "no kill came between the two year files";
  EXPECT_GT(all, 0);
}

}  // namespace
