/*
 * Runs the csv import command against a temporary ledger directory and checks its exit status, its
 * messages and the bytes of the year file. The fixture writes categories, four entries and a rules
 * file; each run then writes its statement beside them and names both files on the command line.
 * Tests of refused or dry runs read the year file before and after and compare the two. The round
 * trip at the end stands apart from the fixture: it exports a demo year and imports it into a
 * second directory. Since the rules file stays on disk between runs, a test that wants other rules
 * writes them before it runs the import.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// Amounts in cents are written as cents * kUnit / 100, in that order: -2550 * kUnit / 100 keeps
// the 50 cents of -25.50, while -2550 / 100 would be cut to -25 first.
constexpr Money kUnit = kMoneyUnit;

// The codes the rules may name. A rule for a code that is not in this list, such as ZZ, is
// refused.
const std::vector<CategoryRecord> kCategories = {MakeCategory("FD", "Food"), MakeCategory("MI", "Misc"),
                                                 MakeCategory("PY", "Pay"), MakeCategory("RE", "Rent")};

// The rules differ in letter case from what they meet on purpose: "market" has to find "Market",
// "RENT" has to find "Rent; March", and the code "re" has to reach RE. Text that no category rule
// finds, such as the café row, falls to MI. Column numbers count from 1.
const char* const kRules =
    "# a German bank\n"
    "separator ;\n"
    "skip 1\n"
    "date 1 DD.MM.YYYY\n"
    "amount 3\n"
    "decimal ,\n"
    "note 2\n"
    "category FD market\n"
    "category re RENT\n"
    "category PY salary\n"
    "default MI\n";

// The file holds one of the two equal market payments already, and one
// entry stands out of order (as after an edit of its date), so that the
// place of each new entry shows the insertion rule itself.
struct Import : ::testing::Test {
  // Entries stand newest first, so 03-01-96 above 03-05-96 is the one out of order. A new entry
  // for 03-01 or 03-05 therefore lands where the insertion's scan stops, which a plain sort by
  // date would not reproduce.
  Import() {
    t.WriteCategories("1996CATS.DAT", kCategories);
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("03-20-96", "FD", -10 * kUnit, "old"),
                                      MakeEntry("03-01-96", "RE", -450 * kUnit, "out of order"),
                                      MakeEntry("03-05-96", "FD", -2550 * kUnit / 100, "Market"),
                                      MakeEntry("02-01-96", "PY", 1500 * kUnit, "Salary February"),
                                  });
    t.WriteBytes("bank.rules", kRules);
  }

  // Writes the statement anew on each call but leaves bank.rules as it is, so a test can replace
  // the rules first. The extra arguments go after the fixed ones, and the year is always 1996.
  CliRun RunImport(const std::string& csv, std::vector<std::string> extra = {}) {
    t.WriteBytes("bank.csv", csv);
    std::vector<std::string> args = {"import", "csv",     t.dir.path + "/bank.csv",  "--year",
                                     "1996",   "--rules", t.dir.path + "/bank.rules"};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCliIn(t, std::move(args));
  }

  TestProgram t;
};

// The byte order mark is a literal of its own because a hex escape takes every hex digit that
// follows: joined to "Date", the last escape would swallow the "Da". The rows also cover CRLF line
// ends, a separator inside quotes, dots between thousands and a UTF-8 letter.
const char* const kGoodStatement =
    "\xEF\xBB\xBF"
    "Date;Text;Amount\r\n"
    "01.03.1996;Salary March;1.500,00\r\n"
    "05.03.1996;Market;-25,50\r\n"
    "05.03.1996;Market;-25,50\r\n"
    "01.03.1996;\"Rent; March\";-450,00\r\n"
    "12.03.1996;Caf\xC3\xA9 au lait;-3,20\r\n";

TEST_F(Import, EqualRowsCountByOccurrenceAndNewEntriesLandWhereTheInsertionPutsThem) {
  const std::string before = t.ReadBytes("1996BKL.DAT");
  const CliRun r = RunImport(kGoodStatement);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Five rows, of which one Market row is matched by the entry the file already has. The second,
  // equal Market row has no entry left to match, so it counts as new: 4 added, 1 already there.
  EXPECT_EQ(r.out,
            "added 4 entries to 1996BKL.DAT; 1 already there; decimal mark \",\" as the rules say\n");

  // The same entries put in one at a time by the program's own insertion.
  TestProgram expected;
  expected.WriteBytes("1996BKL.DAT", before);
  // In the order of the statement's rows, with one Market only. The order matters, as each
  // insertion sees the entries placed before it. The é is the single byte 0x82 here because
  // entries are kept in code page 437.
  for (const EntryRecord& e : {MakeEntry("03-01-96", "PY", 1500 * kUnit, "Salary March"),
                               MakeEntry("03-05-96", "FD", -2550 * kUnit / 100, "Market"),
                               MakeEntry("03-01-96", "RE", -450 * kUnit, "Rent; March"),
                               MakeEntry("03-12-96", "MI", -320 * kUnit / 100, "Caf\x82 au lait")}) {
    // InsertInOrder takes the new entry from EntryBuffer, so it has to be filled before each call.
    expected.p.EntryBuffer = e;
    ASSERT_TRUE(InsertInOrder(expected.p));
  }
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), expected.ReadBytes("1996BKL.DAT"));

  // Importing the statement again adds nothing and leaves the file alone.
  const std::string after = t.ReadBytes("1996BKL.DAT");
  const CliRun again = RunImport(kGoodStatement);
  EXPECT_EQ(again.status, 0);
  // Now the file has two equal Market entries for the two equal rows, so all five rows are
  // matched.
  EXPECT_EQ(again.out,
            "added 0 entries to 1996BKL.DAT; 5 already there; decimal mark \",\" as the rules say\n");
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), after);
}

TEST_F(Import, DryRunShowsWhatWouldBeAddedAndWritesNothing) {
  const auto before = DirectoryFiles(t.dir.path);
  const CliRun r = RunImport(kGoodStatement, {"--dry-run"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("would add  03-01-96  PY  Pay              $      1,500.00  Salary March\n"),
            std::string::npos)
      << r.out;
  // The note is shown as UTF-8 again, although an entry keeps it in the code page.
  EXPECT_NE(r.out.find("Misc             $         -3.20  Café au lait\n"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("would add 4 entries to 1996BKL.DAT; 1 already there; decimal mark \",\" as the rules "
                 "say (dry run: nothing written)\n"),
      std::string::npos);
  auto after = DirectoryFiles(t.dir.path);
  // RunImport writes bank.csv after the first listing was taken, so that file is left out of the
  // comparison. Anything else that was made or changed in the directory would make the test fail.
  after.erase("bank.csv");
  auto expected = before;
  expected.erase("bank.csv");
  EXPECT_EQ(after, expected);
}

// A year that has its categories but no entries yet: the dry run makes no
// entry file for it.
TEST_F(Import, DryRunOfAYearWithOnlyItsCategoriesMakesNoEntryFile) {
  std::filesystem::remove(t.dir.path + "/1996BKL.DAT");
  const CliRun r = RunImport(kGoodStatement, {"--dry-run"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without an entry file no Market row is matched, so the count is 5 and not 4.
  EXPECT_NE(r.out.find("would add 5 entries to 1996BKL.DAT; 0 already there"), std::string::npos) << r.out;
  EXPECT_FALSE(std::filesystem::exists(t.dir.path + "/1996BKL.DAT"));
}

TEST_F(Import, ABadRowIsNamedByItsLineAndNothingIsAddedUnlessSkipBad) {
  const std::string statement =
      "Date;Text;Amount\n"
      "07.03.1996;Market;-12,00\n"
      "08.03.1996;\"two\nlines\";12,3x\n"
      "31.12.1995;Market;-1,00\n"
      "09.03.1996;short\n";
  const std::string before = t.ReadBytes("1996BKL.DAT");
  const CliRun r = RunImport(statement);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("bank.csv line 3 column 3: amount \"12,3x\" is not a number\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("bank.csv line 5 column 1: date \"31.12.1995\" is not in 1996\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("bank.csv line 6: has 2 columns; the rules read column 3\n"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("nothing imported: 3 bad rows"), std::string::npos) << r.err;
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
  // A refused import must not leave the temporary order file behind.
  EXPECT_FALSE(t.Exists(kOrderTemp));

  const CliRun skipped = RunImport(statement, {"--skip-bad"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  // Skipped rows are still reported, one line each, although the exit status is now 0.
  EXPECT_EQ(LineCount(skipped.err), 3u) << skipped.err;
  EXPECT_EQ(skipped.out,
            "added 1 entry to 1996BKL.DAT; 0 already there, 3 bad rows skipped; decimal mark \",\" as "
            "the rules say\n");
  // The four entries of the fixture and the one good row.
  EXPECT_EQ(LoadEntries(t.p, "1996BKL.DAT").size(), 5u);
}

// One row of 922,337,203,685,477.58 once blanked the whole money-in section
// of the report: an amount beyond what the screen's amount field shows is
// a bad row like any other.
TEST_F(Import, AnAmountLargerThanTheScreenShowsIsABadRowThatSkipBadSkips) {
  // At 10,000 units to the whole, the first amount still fits a signed 64-bit number, so an
  // overflow check alone would let it through. The second is exactly the largest amount an entry
  // may have and has to be accepted.
  const std::string statement =
      "Date;Text;Amount\n"
      "07.03.1996;Salary;922.337.203.685.477,58\n"
      "08.03.1996;Salary;9.999.999.999,99\n";
  const std::string before = t.ReadBytes("1996BKL.DAT");
  const CliRun r = RunImport(statement);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "ledgerwise: " + t.dir.path + "/bank.csv line 2 column 3: amount \"922.337.203.685.477,58\" is larger than the "
            "9,999,999,999.99 an entry's amount field holds\n"
            "ledgerwise: nothing imported: 1 bad row (--skip-bad imports the others)\n");
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
  const CliRun skipped = RunImport(statement, {"--skip-bad"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_NE(skipped.out.find("added 1 entry to 1996BKL.DAT; 0 already there, 1 bad row skipped"),
            std::string::npos)
      << skipped.out;
}

// A terminal obeys the escape sequences it is sent: a cell, a rules line or
// the date form that a message quotes has its control bytes shown escaped,
// in a UTF-8 statement and in an old PC one alike.
TEST_F(Import, MessagesShowTheControlBytesOfTheCellsAndRulesTheyQuote) {
  // The rules and the statement to import, and the part of the message that must show the control
  // bytes in escaped form.
  struct Case {
    std::string rules, csv, named;
  };
  const std::string rules = kRules;
  const std::vector<Case> cases = {
      {rules, "x\n\x1B[2J07.03.1996;Market;-1,00\n", "line 2 column 1: date \"\\x1B[2J07.03.1996\" is not"},
      {rules, "x\n07.03.1996;Market;\"-1\x1B]0;owned\x07\"\n", "column 3: amount \"-1\\x1B]0;owned\\x07\""},
      {rules + "encoding cp437\n", "x\n07.03.1996;Caf\x82;-1\x1B[2J\n", "column 3: amount \"-1\\x1B[2J\""},
      {"date 1 DD.MM.YYYY\namount 3\n\x1B[31mdefault MI\n", "x\n",
       "line 5: unknown setting \"\\x1B[31mdefault\""},
      {"date 1 DD\x1B.MM.YYYY\namount 3\ndefault MI\n", "x\n07.03.1996;Market;-1,00\n",
       "is not a date of the form DD\\x1B.MM.YYYY"},
      {"date 1 DD.MM.YYYY\namount 3\ncategory \x1B[ shop\n", "x\n", "no category \"\\x1B[\""},
  };
  for (const Case& c : cases) {
    t.WriteBytes("bank.rules", "skip 1\nseparator ;\n" + c.rules);
    const CliRun r = RunImport(c.csv);
    EXPECT_EQ(r.status, 1) << c.named;
    // The raw ESC and BEL bytes may not occur anywhere in the messages, whatever else they say.
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
}

// A rules file that starts with a byte order mark (as editors save UTF-8)
// reads as one without; one larger than 1 MB is refused with its size, so
// that a wrong file costs no memory.
TEST_F(Import, ARulesFileMayStartWithAByteOrderMarkAndIsRefusedBeyondAMegabyte) {
  t.WriteBytes("bank.rules", "\xEF\xBB\xBF" + std::string(kRules));
  const CliRun r = RunImport("Date;Text;Amount\n07.03.1996;Market;-12,00\n");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("added 1 entry"), std::string::npos) << r.out;

  std::string large = kRules;
  // Pads the rules with one comment line to exactly 1,048,576 bytes: the two bytes subtracted are
  // the "#" and the line end. The rules keep their meaning, so only the size is under test.
  large += "#" + std::string((1 << 20) - large.size() - 2, '-') + "\n";
  t.WriteBytes("bank.rules", large);
  EXPECT_EQ(RunImport("Date;Text;Amount\n").status, 0) << "1 MB itself is taken";
  // One more line end makes 1,048,577 bytes, the first size that is refused.
  t.WriteBytes("bank.rules", large + "\n");
  const CliRun refused = RunImport("Date;Text;Amount\n");
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "ledgerwise: " + t.dir.path +
                             "/bank.rules: 1,048,577 bytes, more than the 1,048,576 bytes (1 MB) it may hold\n");
}

TEST_F(Import, AYearFileIsNeverFilledBeyondItsLimit) {
  // Exactly 32,767 entries, so a single new row goes one past the limit.
  std::vector<EntryRecord> full(static_cast<size_t>(kMaxRecords),
                                MakeEntry("01-01-96", "FD", -kUnit, "x"));
  t.WriteEntries("1996BKL.DAT", full);
  const std::string before = t.ReadBytes("1996BKL.DAT");
  const CliRun r = RunImport("Date;Text;Amount\n02.01.1996;one more;-1,00\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("would make 32768 entries in 1996BKL.DAT; a year file holds at most 32,767"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
}

TEST_F(Import, BadRulesAreNamedByFileAndLine) {
  // A statement with a heading and no rows, so that a failure can come from the rules alone.
  const std::string csv = "Date;Text;Amount\n";
  struct Case {
    std::string rules, named;
  };
  const std::vector<Case> cases = {
      {"date 1 DD.MM.YYYY\namount 3\nfrobnicate 2\ndefault MI\n",
       "bank.rules line 3: unknown setting \"frobnicate\""},
      {"amount 3\ndefault MI\n", "bank.rules: no date line"},
      {"date 1 DD.MM.YYYY\ndefault MI\n", "bank.rules: no amount line"},
      {"date 1 DD.MM.YYYY\namount 3\n", "bank.rules: no category rule"},
      {"date 1 DD.MM.YYYY\namount x\ndefault MI\n", "bank.rules line 2: amount needs a column number"},
      {"date 1 DD.MM.YYYY\namount 3\ncategory ZZ shop\n", "bank.rules line 3: no category \"ZZ\""},
      {"date 1 YYYY\namount 3\ndefault MI\n", "bank.rules line 1: date takes a column and a form"},
  };
  const std::string before = t.ReadBytes("1996BKL.DAT");
  // A line of tabs and other white space is a blank line.
  t.WriteBytes("bank.rules", "\t\v\nskip 1\ndate 1 DD.MM.YYYY\n \t \namount 3\ndefault MI\n");
  EXPECT_EQ(RunImport(csv).status, 0);
  for (const Case& c : cases) {
    t.WriteBytes("bank.rules", c.rules);
    const CliRun r = RunImport(csv);
    EXPECT_EQ(r.status, 1) << c.rules;
    // One message per run: a fault in the rules ends the import before it reports anything
    // further.
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
}

}  // namespace

namespace {

TEST(ImportRoundTrip, AYearExportedAsCsvImportsBackIntoTheSameFileByteForByte) {
  TestProgram t;
  // Two ledgers side by side under the program's directory, which is why these commands name --dir
  // themselves.
  const std::string from = t.dir.path + "/from", to = t.dir.path + "/to";
  ASSERT_EQ(RunCli({"demo", from}, t.clock).status, 0);
  std::filesystem::create_directory(to);
  // Only the categories are copied; the import has to make the entry file itself.
  std::filesystem::copy_file(from + "/1996CATS.DAT", to + "/1996CATS.DAT");
  const CliRun csv = RunCli({"export", "csv", "--year", "1996", "--dir", from}, t.clock);
  ASSERT_EQ(csv.status, 0) << csv.err;
  t.WriteBytes("year.csv", csv.out);
  // The export carries category codes, so the code column is read directly and no category rules
  // are needed. Column 3 is not read.
  t.WriteBytes("own.rules", "skip 1\ndate 1 YYYY-MM-DD\ncode 2\namount 4\nnote 5\n");
  const CliRun r = RunCli({"import", "csv", t.dir.path + "/year.csv", "--year", "1996", "--rules",
                           t.dir.path + "/own.rules", "--dir", to},
                          t.clock);
  ASSERT_EQ(r.status, 0) << r.err;
  // Equal bytes mean that the order of the entries survived as well, including that of entries on
  // the same day.
  EXPECT_EQ(DirectoryFiles(to).at("1996BKL.DAT"), DirectoryFiles(from).at("1996BKL.DAT"));
}

}  // namespace
