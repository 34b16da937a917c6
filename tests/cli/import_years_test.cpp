// A statement that crosses New Year: each row into the year of its date, a
// year without files started with the categories of the year before, the
// rows per year in the summary, and a failure after one year was written
// told with the years that were.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "data/year_read.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "reliability/fault_injection.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// There is no decimal line here, so the import has to tell the decimal mark from the statement
// itself and say in its summary which cell showed it.
const char* const kRules =
    "separator ;\n"
    "skip 1\n"
    "date 1 DD.MM.YYYY\n"
    "amount 3\n"
    "note 2\n"
    "category FD market\n"
    "default MI\n";

const char* const kStatement =
    "Date;Text;Amount\n"
    "28.12.1996;Market;-12,50\n"
    "30.12.1996;Rent;-450,00\n"
    "02.01.1997;Market;-8,10\n"
    "03.01.1997;Salary;1.500,00\n";

// A ledger in which 1996 is the only year, so 1997 can be started from it while 1995 has no
// earlier year to start from.
struct ImportYears : ::testing::Test {
  ImportYears() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("MI", "Misc")});
    t.WriteEntries("1996BKL.DAT", {MakeEntry("12-20-96", "FD", -5 * kUnit, "old")});
    t.WriteBytes("bank.rules", kRules);
    t.WriteBytes("bank.csv", kStatement);
  }

  // Gives no --year, which lets the date of each row choose its year. A test that wants a single
  // year passes --year among the extra arguments.
  std::vector<std::string> Args(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {
        "import", "csv",     t.dir.path + "/bank.csv", "--rules", t.dir.path + "/bank.rules",
        "--dir",  t.dir.path};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  TestProgram t;
};

TEST_F(ImportYears, ADecemberToJanuaryStatementGoesIntoBothYearsAndStartsTheNewOne) {
  const std::string categories = t.ReadBytes("1996CATS.DAT");
  const std::string before = t.ReadBytes("1996BKL.DAT");

  // The dry run comes first, while 1997 has no files yet, so it has to foretell the new year
  // without making it. The real run below then starts from the same state.
  const CliRun dry = RunCli(Args({"--dry-run"}), t.clock);
  ASSERT_EQ(dry.status, 0) << dry.err;
  // The lines are searched for as one piece, which also checks their order: the years from early
  // to late, then the total.
  EXPECT_NE(dry.out.find("would add 2 entries to 1996BKL.DAT; 0 already there\n"
                         "would add 2 entries to 1997BKL.DAT, a new year with the categories of 1996; "
                         "0 already there\n"
                         "would add 4 entries to 2 years; 0 already there; decimal mark \",\" as line 2 "
                         "column 3 \"-12,50\" shows (dry run: nothing written)\n"),
            std::string::npos)
      << dry.out;
  EXPECT_NE(dry.out.find("would add  01-03-97  MI  Misc"), std::string::npos) << dry.out;
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
  EXPECT_FALSE(t.Exists("1997CATS.DAT"));

  const CliRun r = RunCli(Args(), t.clock);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out,
            "added 2 entries to 1996BKL.DAT; 0 already there\n"
            "added 2 entries to 1997BKL.DAT, a new year with the categories of 1996; 0 already there\n"
            "added 4 entries to 2 years; 0 already there; decimal mark \",\" as line 2 column 3 "
            "\"-12,50\" shows\n");
  // The new year's category file is a byte for byte copy of the one for 1996.
  EXPECT_EQ(t.ReadBytes("1997CATS.DAT"), categories);
  // The expected files are built in memory with the insertion rule, row by row in the statement's
  // order. 1996 starts from the entries it had, 1997 from none.
  std::vector<EntryRecord> y1996 = EntryRecordsOf(before);
  for (const EntryRecord& e : {MakeEntry("12-28-96", "FD", -1250 * kUnit / 100, "Market"),
                               MakeEntry("12-30-96", "MI", -450 * kUnit, "Rent")})
    InsertIntoOrder(y1996, e);
  std::vector<EntryRecord> y1997;
  for (const EntryRecord& e : {MakeEntry("01-02-97", "FD", -810 * kUnit / 100, "Market"),
                               MakeEntry("01-03-97", "MI", 1500 * kUnit, "Salary")})
    InsertIntoOrder(y1997, e);
  // An entry file is nothing but its records one after another, so the memory of the vector is
  // what the file should hold.
  const auto bytes = [](const std::vector<EntryRecord>& v) {
    return std::string(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(EntryRecord));
  };
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), bytes(y1996));
  EXPECT_EQ(t.ReadBytes("1997BKL.DAT"), bytes(y1997));

  // Each file kept its history: undo removes the two new files of 1997,
  // then puts the replaced 1996 file back.
  for (int i = 0; i < 3; ++i) {
    // Three files were written, and each undo takes back one of them, so it takes three runs to
    // reach the old state.
    const CliRun undo = RunCli({"undo", "--dir", t.dir.path}, t.clock);
    ASSERT_EQ(undo.status, 0) << undo.err;
  }
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
  EXPECT_FALSE(t.Exists("1997CATS.DAT"));
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);

  // The same statement again finds every row new, and 1997 a new year again.
  const CliRun again = RunCli(Args(), t.clock);
  // The undone entries must not count as already there: the import goes by what the files hold
  // now.
  ASSERT_EQ(again.status, 0) << again.err;
  EXPECT_NE(again.out.find("added 2 entries to 1996BKL.DAT; 0 already there\n"), std::string::npos)
      << again.out;
  EXPECT_NE(again.out.find("added 2 entries to 1997BKL.DAT, a new year with the categories of 1996; 0 already there\n"),
            std::string::npos)
      << again.out;
}

// Giving --year turns off the choice of year by date. The two rows of January 1997 are then bad
// rows, which stop the whole import unless --skip-bad passes over them.
TEST_F(ImportYears, WithAYearGivenTheRowsOfAnotherYearStayBadRows) {
  const std::string before = t.ReadBytes("1996BKL.DAT");
  const CliRun r = RunCli(Args({"--year", "1996"}), t.clock);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("bank.csv line 4 column 1: date \"02.01.1997\" is not in 1996\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("nothing imported: 2 bad rows"), std::string::npos) << r.err;
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));

  const CliRun skipped = RunCli(Args({"--year", "1996", "--skip-bad"}), t.clock);
  ASSERT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.out.find("added 2 entries to 1996BKL.DAT; 0 already there, 2 bad rows skipped"),
            std::string::npos)
      << skipped.out;
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
}

// Categories are taken from an earlier year only. 1996 has some, but it comes after 1995 and so
// does not help.
TEST_F(ImportYears, AYearWithoutAnEarlierYearToStartFromIsRefusedWithTheWayToMakeIt) {
  t.WriteBytes("bank.csv", "Date;Text;Amount\n02.01.1995;Market;-8,10\n");
  const auto files = DirectoryFiles(t.dir.path);
  const CliRun r = RunCli(Args(), t.clock);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ledgerwise: no year before 1995 has categories to start it with: open 1995 in ledgerwise "
            "(F9) and add its categories, then import again\n");
  auto after = DirectoryFiles(t.dir.path);
  // The refused run leaves its lock file behind; apart from that the directory must be unchanged.
  after.erase(".ledgerwise.lock");
  EXPECT_EQ(after, files);

  // A date form without a four-digit year needs --year.
  t.WriteBytes("bank.rules", "date 1 DD.MM.YY\namount 3\ndefault MI\n");
  const CliRun no_year = RunCli(Args(), t.clock);
  EXPECT_EQ(no_year.status, 1);
  EXPECT_NE(no_year.err.find("--year is needed: the date form DD.MM.YY"), std::string::npos) << no_year.err;
}

// The import in a child whose second rename of the order file fails: 1996
// lands, the new 1997 does not.
TEST_F(ImportYears, AFailureAfterOneYearWasWrittenSaysWhichYearsWereWritten) {
  const std::string before = t.ReadBytes("1996BKL.DAT");
  // The child sends its result back through this pipe, since nothing it sets in its own memory
  // reaches the parent.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The fault is installed in the child alone, so the parent's own file calls, such as the undo at
  // the end, work as usual.
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    auto* injector = new FaultInjector;  // lives until the child ends
    std::string err, text;
    // The first rename of the order file puts 1996BKL.DAT in place. The second belongs to 1997 and
    // fails with ENOSPC, as on a full disk.
    if (!injector->Install({FileFault::kRename, 0, kOrderTemp, 2, ENOSPC}, &err)) {
      text = "setup: " + err;
    } else {
      const CliRun r = RunCli(Args(), t.clock);
      // Status and messages travel as one text, such as "1|ledgerwise: ...", which the parent
      // takes apart by its first two characters. A text that starts with "setup: " means the fault
      // could not be installed.
      text = std::to_string(r.status) + "|" + r.err;
    }
    // _exit ends the child at once. With a plain return it would go on to run the remaining tests
    // as a second copy of the test program.
    if (write(fds[1], text.data(), text.size()) < 0) _exit(3);
    _exit(0);
  }
  // The parent has to close its copy of the write end, or the read loop below would never see the
  // end of the pipe.
  close(fds[1]);
  std::string text;
  char buffer[4096];
  // Reads until the child has closed its end, as the text may come in several pieces. Waiting for
  // the child comes after this, so a child that fills the pipe cannot block for good.
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  // Where the fault cannot be installed there is nothing to test, so the test is skipped and does
  // not fail.
  if (text.starts_with("setup: ")) GTEST_SKIP() << text;
  EXPECT_EQ(text.substr(0, 2), "1|");
  EXPECT_NE(text.find("1997CATS.DAT"), std::string::npos) << text;
  EXPECT_NE(text.find("; written before that: 1996BKL.DAT (ledgerwise undo takes it back)\n"),
            std::string::npos)
      << text;
  // The entries of 1996 stay written after the failure, and the undo below has to be able to take
  // them back.
  EXPECT_NE(t.ReadBytes("1996BKL.DAT"), before);
  EXPECT_FALSE(t.Exists("1997BKL.DAT"));
  EXPECT_FALSE(t.Exists("1997CATS.DAT"));
  const CliRun undo = RunCli({"undo", "--dir", t.dir.path}, t.clock);
  ASSERT_EQ(undo.status, 0) << undo.err;
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
}

}  // namespace
