/*
 * Runs a table of command lines one after another through RunCli on a single ledger directory and
 * compares status, standard error and, for refused usage, standard output with what each row
 * expects. Rows depend on the files and history left by the rows before them, so their order is
 * part of the test. The first word of each row is collected, and at the end the program's own
 * command list is held against that set, so a new one-word command without a row fails here.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// A 2026 ledger with everything a command reads: a schedule, a budget, a
// bank statement and its rules.
struct ExitStatus : ::testing::Test {
  // The schedule starts on 2026-02-01, before this date, so due and post have something to work
  // on; due --through 2025-01-01 lies before that start and finds nothing.
  ExitStatus() : t("03-01-2026") {
    t.WriteCategories("2026CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent")});
    // Only 2026 has files, which is why report --year 2025 ends with 1.
    t.WriteEntries("2026BKL.DAT", {MakeEntry("02-10-26", "FD", -40 * kUnit, "market"),
                                   MakeEntry("01-05-26", "RE", -900 * kUnit, "rent")});
    t.WriteBytes("schedule.txt", "monthly 1 from 2026-02-01 RE -900.00 rent\n");
    t.WriteBytes("budget.txt", "FD 100\n");
    // The rules pick columns by number: the line of bank.csv gives 2026-02-11 as date, -3.50 as
    // amount and bakery as note, and FD comes from the default.
    t.WriteBytes("bank.rules", "date 1 YYYY-MM-DD\namount 2\nnote 3\ndefault FD\n");
    t.WriteBytes("bank.csv", "2026-02-11,-3.50,bakery\n");
  }
  TestProgram t;
};

struct Case {
  std::vector<std::string> args;
  int status;
  std::string err;  // a part of standard error; empty: none at all
};

// Every command of the command table: a bad option and a bad value end with
// 2, what fails or finds nothing with 1, what is done with 0. The cases run
// in order on one directory (post makes the change that undo takes back).
TEST_F(ExitStatus, EveryCommandEndsWithTheStatusOfWhatHappened) {
  const std::string bank = t.dir.path + "/bank.csv", rules = t.dir.path + "/bank.rules";
  // Some rows repeat a command to get another status. The second demo meets the directory the
  // first one filled. The first undo finds nothing to take back, as the import before it is a dry
  // run; after post, the refused undo --to 0 must leave the change for the next undo. One redo
  // then succeeds and the second has nothing left.
  const std::vector<Case> cases = {
      {{"report", "--year", "2026"}, 0, ""},
      {{"report", "--bogus"}, 2, "unknown option \"--bogus\""},
      {{"report", "--months", "13"}, 2, "--months"},
      {{"report", "--by", "month", "--from", "2026-05", "--to", "2026-02"}, 2, "comes before"},
      {{"report", "--by", "month", "--from", "2026-13"}, 2, "is not a month"},
      {{"report", "--by", "month", "--from", "2026-01", "--year", "2026"}, 2, "instead of"},
      {{"report", "--format", "csv"}, 2, "needs --by month"},
      {{"report", "--full", "--format", "json"}, 2, "--full"},
      {{"report", "--year", "2025"}, 1, "2025"},
      {{"report", "--format", "xml"}, 2, "--format: \"xml\" is not text, csv, html or json"},
      {{"report", "--by", "day"}, 2, "--by: \"day\" is not week, month, quarter or year"},
      {{"export", "csv", "--year", "2026"}, 0, ""},
      {{"export", "csv", "--bogus"}, 2, "unknown option"},
      {{"export", "csv", "--year", "26"}, 2, "four-digit year"},
      {{"export"}, 2, "csv"},
      {{"import", "csv", bank, "--rules", rules, "--dry-run"}, 0, ""},
      {{"import", "csv", bank, "--bogus"}, 2, "unknown option"},
      {{"import", "csv", bank, "--rules", rules, "--year", "x"}, 2, "four-digit year"},
      {{"import", "csv", t.dir.path + "/none.csv", "--rules", rules}, 1, "no such file"},
      {{"find", "market"}, 0, ""},
      {{"find", "nothing like it"}, 1, ""},
      {{"find", "amount:abc"}, 2, "amount:abc"},
      {{"find", "date:2026-13"}, 2, "date:2026-13"},
      {{"find", "amt:>5"}, 2, "did you mean \"amount:\""},
      {{"find", "market", "--year", "2026", "--all-years"}, 2, "--all-years"},
      {{"find", "market", "--format", "xml"}, 2, "xml"},
      {{"check"}, 0, ""},
      {{"check", "--bogus"}, 2, "unknown option"},
      {{"check", "--year", "96"}, 2, "four-digit year"},
      {{"demo", t.dir.path + "/demo"}, 0, ""},
      {{"demo", ""}, 2, "empty"},
      {{"demo", t.dir.path + "/demo"}, 1, "already holds"},
      {{"history"}, 0, ""},
      {{"history", "--limit", "0"}, 2, "--limit"},
      {{"history", "--format", "yaml"}, 2, "yaml"},
      {{"undo"}, 1, ""},
      {{"budget", "--year", "2026"}, 0, ""},
      {{"budget", "--months", "5-1"}, 2, "--months"},
      {{"budget", "--format", "csv"}, 2, "csv"},
      {{"due"}, 0, ""},
      {{"due", "--through", "2026-02-30"}, 2, "YYYY-MM-DD"},
      {{"due", "--through", "2025-01-01"}, 1, ""},
      {{"schedule"}, 0, ""},
      {{"schedule", "--bogus"}, 2, "unknown option"},
      {{"post", "--through", "x"}, 2, "YYYY-MM-DD"},
      {{"post"}, 0, ""},
      {{"undo", "--to", "0"}, 2, "--to"},
      {{"undo"}, 0, ""},
      {{"redo", "--bogus"}, 2, "unknown option"},
      {{"redo"}, 0, ""},
      {{"redo"}, 1, "redo"},
      {{"help", "report"}, 0, ""},
      {{"help", "reprot"}, 2, "did you mean \"report\""},
      {{"completion", "bash"}, 0, ""},
      {{"completion", "fish"}, 2, "fish"},
      {{"add", "--date", "2026-02-12", "--code", "FD", "--amount=-2.50", "--note", "tea"}, 0, ""},
      {{"add", "--date", "2026-02-30", "--code", "FD", "--amount=-2.50"}, 2, "2026-02-30"},
      {{"add", "--date", "2026-02-12", "--code", "ZZ", "--amount=-2.50"}, 1, "ZZ"},
      {{"category", "list"}, 0, ""},
      {{"category", "add", "X", "Short"}, 2, "two characters"},
      {{"category", "add", "FD", "Food again"}, 1, "there already"},
      {{"reprot"}, 2, "did you mean \"report\""},
  };
  std::set<std::string> covered;
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    // Added to a copy, so the words shown with a failure are those of the row alone.
    args.insert(args.end(), {"--dir", t.dir.path});
    // The fixture's clock keeps due and post independent of the day the test runs.
    const CliRun r = RunCli(args, t.clock);
    std::string words;
    for (const std::string& w : c.args) words += w + " ";
    EXPECT_EQ(r.status, c.status) << words << "\n" << r.err;
    // An empty text would be found in any output, so it needs its own branch. A row with status 1
    // and no text, such as find with no match, is judged by its status alone.
    if (c.err.empty() && c.status == 0) {
      EXPECT_EQ(r.err, "") << words;
    } else if (!c.err.empty()) {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << words << "\n" << r.err;
    }
    // Usage is refused before anything is printed, so a script never reads half a result.
    if (c.status == 2) {
      EXPECT_EQ(r.out, "") << words;
    }
    covered.insert(c.args[0]);
  }
  // Listings of several words are passed over, since the set holds first words only: the export
  // csv rows count as export.
  for (const CommandListing& command : CommandList())
    if (command.words.find(' ') == std::string::npos) {
      EXPECT_TRUE(covered.count(command.words)) << command.words;
    }
}

}  // namespace
