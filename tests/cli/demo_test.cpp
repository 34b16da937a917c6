/*
 * Runs the demo command on temporary directories and reads back what it wrote with the program's
 * own loaders, checkers and commands. The clock of a TestProgram fixes the day the demo takes as
 * today, where the current year's entries end. Loaders and screens look in t.p.data_dir, so a test
 * points that at the demo directory before reading there. The last tests cover what stands in the
 * way: ledger files already present, a full disk, and the remains of a killed run.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "data/demo_year.h"
#include "cli/check_command.h"
#include "data/year_check.h"
#include "core/start_up.h"
#include "data/money.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reliability/fault_injection.h"
#include "support/cli_run.h"
#include "support/screen_checks.h"
#include "support/test_program.h"

namespace {

TEST(Demo, LastYearIsWholeCleanAndCoversEveryMonthAndBothDirections) {
  TestProgram t;
  const std::string dir = t.dir.path + "/demo";
  const CliRun r = RunCli({"demo", dir}, t.clock);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("demo data of 1995 and of 1996 through today in " + dir), std::string::npos) << r.out;
  EXPECT_TRUE(CheckYearFiles(dir, "1995").empty());
  EXPECT_TRUE(CheckYearFiles(dir, "1996").empty());
  EXPECT_TRUE(CheckSettings(dir).empty());

  t.p.data_dir = dir;
  const std::vector<EntryRecord> entries = LoadEntries(t.p, "1995BKL.DAT");
  const std::vector<CategoryRecord> categories = LoadCategories(t.p, "1995CATS.DAT");
  EXPECT_EQ(LoadCategories(t.p, "1996CATS.DAT").size(), categories.size());
  EXPECT_GE(entries.size(), 200u);
  EXPECT_LE(entries.size(), 500u);
  EXPECT_GE(categories.size(), 12u);
  // Sets drop repeats, so a size of 12 means that no month is left out. The month is the first two
  // characters of a date: "05-20-95" gives "05". A zero amount would count as money in.
  std::set<std::string> months_out, months_in, codes_used;
  for (const EntryRecord& e : entries) {
    (GetAmount(e) < 0 ? months_out : months_in).insert(FieldText(e.date).substr(0, 2));
    codes_used.insert(FieldText(e.category));
  }
  EXPECT_EQ(months_out.size(), 12u);
  EXPECT_EQ(months_in.size(), 12u);
  EXPECT_EQ(codes_used.size(), categories.size()) << "every category has entries";

  // The budget is one the budget command reads.
  const CliRun budget = RunCli({"budget", "--year", "1995", "--dir", dir}, t.clock);
  EXPECT_EQ(budget.status, 0) << budget.err;
  EXPECT_NE(budget.out.find("Groceries"), std::string::npos) << budget.out;

  // The macro file plays entries of the demo's own categories.
  std::set<std::string> codes;
  for (const CategoryRecord& c : categories) codes.insert(FieldText(c.code));
  const std::vector<std::string> macro = ReadTextLines(dir, "standard.mcr");
  // Blank lines and lines starting with an apostrophe are passed over; the rest comes in threes,
  // the category code first.
  std::vector<std::string> data;
  for (const std::string& line : macro)
    if (!line.empty() && line[0] != '\'') data.push_back(line);
  // A missing line would shift the groups after it and put something else where a code is looked
  // up, so the test ends here.
  ASSERT_EQ(data.size() % 3, 0u);
  for (size_t k = 0; k < data.size(); k += 3) EXPECT_TRUE(codes.count(data[k])) << data[k];

  ReadSettings(t.p);
  EXPECT_EQ(ReminderMode(t.p.settings), kRemindAlways);
  EXPECT_EQ(Trim(FieldText(t.p.settings.user_name)), "Alex Sample");
}

TEST(Demo, ANewUserStartsOnTheRemindersAndThenAFullMainList) {
  TestProgram t;
  const std::string dir = t.dir.path + "/demo";
  ASSERT_EQ(RunCli({"demo", dir}, t.clock).status, 0);
  t.p.data_dir = dir;
  // Recording has to start before the run. One key is queued, so two screens are expected: the
  // reminders and, once x clears them, the main list.
  t.RecordScreens();
  t.Keys({'x'});  // clears the reminders
  EXPECT_FALSE(t.Run([&] { RunProgram(t.p); }));
  ASSERT_EQ(t.screens.size(), 2u);
  EXPECT_NE(DumpScreen(t.screens[0]).find("tax return due"), std::string::npos)
      << DumpScreen(t.screens[0]);
  const std::string main = t.Dump();
  // The count comes from the file, so the demo's entries can change in number without a change
  // here.
  const size_t count = LoadEntries(t.p, "1996BKL.DAT").size();
  EXPECT_NE(main.find(std::to_string(count) + "  1996 records for all categories"), std::string::npos)
      << main;
}

// The newest entry of this year is of today or of a day shortly before it,
// never later, and the entries up to a day are those of every later day's
// demo up to that day.
TEST(Demo, ThisYearsEntriesEndAtToday) {
  struct Case {
    const char* today;
    const char* newest;  // the date of record 1
  };
  // The days include the first and last of a year and a leap day. On 01-01 the current year has a
  // single day, and the demo must still put an entry on it.
  const Case cases[] = {{"01-01-2026", "01-01-26"}, {"03-15-1996", "03-15-96"}, {"02-29-2024", "02-29-24"},
                        {"12-31-2026", "12-31-26"}};
  for (const Case& c : cases) {
    TestProgram t(c.today);
    const std::string dir = t.dir.path + "/demo";
    const CliRun r = RunCli({"demo", dir}, t.clock);
    ASSERT_EQ(r.status, 0) << r.err;
    t.p.data_dir = dir;
    const std::string year = std::string(c.today).substr(6);
    const std::vector<EntryRecord> entries = LoadEntries(t.p, year + "BKL.DAT");
    ASSERT_FALSE(entries.empty()) << c.today;
    EXPECT_EQ(FieldText(entries.front().date), c.newest) << c.today;
    EXPECT_TRUE(CheckYearFiles(dir, year).empty()) << c.today;
    for (const EntryRecord& e : entries) {
      // Month and day are joined to compare as text, "03-15-96" giving "0315"; the year can be
      // left out because the file is that of one year.
      const std::string d = FieldText(e.date);
      EXPECT_LE(d.substr(0, 2) + d.substr(3, 2), std::string(c.today).substr(0, 2) + std::string(c.today).substr(3, 2));
    }
  }
  // Deterministic: the same day gives the same files, a later day only adds.
  TestProgram a("03-15-1996"), b("03-15-1996"), later("06-30-1996");
  for (TestProgram* t : {&a, &b, &later}) ASSERT_EQ(RunCli({"demo", t->dir.path + "/demo"}, t->clock).status, 0);
  EXPECT_EQ(DirectoryFiles(a.dir.path + "/demo"), DirectoryFiles(b.dir.path + "/demo"));
  later.p.data_dir = later.dir.path + "/demo";
  a.p.data_dir = a.dir.path + "/demo";
  // MM-DD sorts as text, and the filter keeps the file's order, so the June demo must hold the
  // March entries in the same order for the bytes to match.
  std::vector<EntryRecord> upto;
  for (const EntryRecord& e : LoadEntries(later.p, "1996BKL.DAT"))
    if (FieldText(e.date).substr(0, 5) <= "03-15") upto.push_back(e);
  EXPECT_EQ(FileBytes(upto), FileBytes(LoadEntries(a.p, "1996BKL.DAT")));
}

TEST(Demo, ADirectoryThatHoldsLedgerFilesIsRefusedAndLeftAlone) {
  TestProgram t;
  // Filler bytes will do: one file with a ledger name is enough for the refusal.
  t.WriteBytes("PERSONAL.DAT", std::string(640, 'x'));
  const auto before = DirectoryFiles(t.dir.path);
  const CliRun r = RunCli({"demo", t.dir.path}, t.clock);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("already holds ledger files"), std::string::npos) << r.err;
  EXPECT_EQ(DirectoryFiles(t.dir.path), before);
}

TEST(Demo, ADemoStoppedHalfWayCanBeRunAgain) {
  TestProgram t;
  const std::string dir = t.dir.path + "/demo";
  // A full disk at byte 2000 of any file: the year data file does not fit.
  const pid_t pid = ::fork();
  // The fault is installed in a child, so it cannot reach the parent's later runs. The child
  // leaves through ::_exit and so does not return into the test runner or flush its buffered
  // output a second time.
  if (pid == 0) {
    FaultInjector faults;
    FileFault full;
    full.kind = FileFault::kFileSize;
    full.limit = 2000;
    std::string err;
    // Failed checks in the child would not reach the parent, so its exit status carries the
    // verdict: 0 as expected, 1 a wrong answer, 2 no fault installed.
    if (!faults.Install(full, &err)) ::_exit(2);
    const CliRun r = RunCli({"demo", dir}, t.clock);
    const bool said = r.err.find("1995BKL.DAT: File too large; nothing is left half-made") != std::string::npos;
    ::_exit(r.status == 1 && said ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // WEXITSTATUS has a meaning only after a normal exit, so a child ended by a signal fails here
  // too.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_FALSE(std::filesystem::exists(dir)) << "the directory it made is gone again";
  ASSERT_EQ(RunCli({"demo", dir}, t.clock).status, 0);
  EXPECT_TRUE(CheckYearFiles(dir, "1996").empty());

  // Killed half-way, before it could clean up: its mark lets it go on.
  const std::string killed = t.dir.path + "/killed";
  std::filesystem::create_directory(killed);
  // The finished demo supplies the file that is already whole and is also the result the resumed
  // run must reach.
  const auto done = DirectoryFiles(dir);
  for (const auto& [name, bytes] : done)
    if (name == "1996CATS.DAT") t.WriteBytes("killed/" + name, bytes);
  // Ledger files alone get a directory refused, as in the test before this one; the mark tells a
  // stopped demo from a user's ledger.
  t.WriteBytes("killed/.ledgerwise-demo-unfinished", "");
  t.WriteBytes("killed/1996BKL.DAT", "half");
  const CliRun again = RunCli({"demo", killed}, t.clock);
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(DirectoryFiles(killed), done);
}

}  // namespace
