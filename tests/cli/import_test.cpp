#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_run.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

const std::vector<CategoryRecord> kCategories = {MakeCategory("FD", "Food"), MakeCategory("MI", "Misc"),
                                                 MakeCategory("PY", "Pay"), MakeCategory("RE", "Rent")};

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

  CliRun RunImport(const std::string& csv, std::vector<std::string> extra = {}) {
    t.WriteBytes("bank.csv", csv);
    std::vector<std::string> args = {"import",  "csv",     t.dir.path + "/bank.csv",   "--year",
                                     "1996",    "--rules", t.dir.path + "/bank.rules", "--dir",
                                     t.dir.path};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args, t.clock);
  }

  TestProgram t;
};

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
  EXPECT_EQ(r.out,
            "added 4 entries to 1996BKL.DAT; 1 already there; decimal mark \",\" as the rules say\n");

  // The same entries put in one at a time by the program's own insertion.
  TestProgram expected;
  expected.WriteBytes("1996BKL.DAT", before);
  for (const EntryRecord& e : {MakeEntry("03-01-96", "PY", 1500 * kUnit, "Salary March"),
                               MakeEntry("03-05-96", "FD", -2550 * kUnit / 100, "Market"),
                               MakeEntry("03-01-96", "RE", -450 * kUnit, "Rent; March"),
                               MakeEntry("03-12-96", "MI", -320 * kUnit / 100, "Caf\x82 au lait")}) {
    expected.p.EntryBuffer = e;
    ASSERT_TRUE(InsertInOrder(expected.p));
  }
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), expected.ReadBytes("1996BKL.DAT"));

  // Importing the statement again adds nothing and leaves the file alone.
  const std::string after = t.ReadBytes("1996BKL.DAT");
  const CliRun again = RunImport(kGoodStatement);
  EXPECT_EQ(again.status, 0);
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
  EXPECT_NE(r.out.find("Misc             $         -3.20  Café au lait\n"), std::string::npos) << r.out;
  EXPECT_NE(
      r.out.find("would add 4 entries to 1996BKL.DAT; 1 already there; decimal mark \",\" as the rules "
                 "say (dry run: nothing written)\n"),
      std::string::npos);
  auto after = DirectoryFiles(t.dir.path);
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
  EXPECT_FALSE(t.Exists(kOrderTemp));

  const CliRun skipped = RunImport(statement, {"--skip-bad"});
  EXPECT_EQ(skipped.status, 0) << skipped.err;
  EXPECT_EQ(LineCount(skipped.err), 3u) << skipped.err;
  EXPECT_EQ(skipped.out,
            "added 1 entry to 1996BKL.DAT; 0 already there, 3 bad rows skipped; decimal mark \",\" as "
            "the rules say\n");
  EXPECT_EQ(LoadEntries(t.p, "1996BKL.DAT").size(), 5u);
}

TEST_F(Import, AYearFileIsNeverFilledBeyondItsLimit) {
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
    EXPECT_EQ(LineCount(r.err), 1u) << r.err;
    EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
  }
  EXPECT_EQ(t.ReadBytes("1996BKL.DAT"), before);
}

}  // namespace

namespace {

TEST(ImportRoundTrip, AYearExportedAsCsvImportsBackIntoTheSameFileByteForByte) {
  TestProgram t;
  const std::string from = t.dir.path + "/from", to = t.dir.path + "/to";
  ASSERT_EQ(RunCli({"demo", from}, t.clock).status, 0);
  std::filesystem::create_directory(to);
  std::filesystem::copy_file(from + "/1996CATS.DAT", to + "/1996CATS.DAT");
  const CliRun csv = RunCli({"export", "csv", "--year", "1996", "--dir", from}, t.clock);
  ASSERT_EQ(csv.status, 0) << csv.err;
  t.WriteBytes("year.csv", csv.out);
  t.WriteBytes("own.rules", "skip 1\ndate 1 YYYY-MM-DD\ncode 2\namount 4\nnote 5\n");
  const CliRun r = RunCli({"import", "csv", t.dir.path + "/year.csv", "--year", "1996", "--rules",
                           t.dir.path + "/own.rules", "--dir", to},
                          t.clock);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(DirectoryFiles(to).at("1996BKL.DAT"), DirectoryFiles(from).at("1996BKL.DAT"));
}

}  // namespace
