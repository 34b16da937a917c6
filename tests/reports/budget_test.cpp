/*
 * Runs the budget command on a small 1996 data directory and compares its exit status, standard
 * output and standard error with fixed text. The fixture writes the categories and entries anew
 * for each test; the test then writes its own budget.txt into the same directory and calls Run.
 * One test pins a whole report, two pin how a faulty budget.txt is refused, and the last calls
 * UsedShare directly, without any files.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/budget.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// In February and March food costs 200 + 260 - 10 = 450, rent 500 + 500 = 1,000 and gifts 40,
// while pay brings 1,000. The January and December entries lie outside those months, so a span
// read wrongly shows up in the sums. A changed amount here changes the report expected below.
struct Budget : ::testing::Test {
  Budget() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"),
                                       MakeCategory("PY", "Pay"), MakeCategory("GI", "Gifts"),
                                       MakeCategory("SJ", "Side jobs")});
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("12-01-96", "SJ", 300 * kUnit, "only in December"),
                                      MakeEntry("03-20-96", "FD", -260 * kUnit, "market"),
                                      MakeEntry("03-05-96", "FD", 10 * kUnit, "refund"),
                                      MakeEntry("03-01-96", "RE", -500 * kUnit, "rent"),
                                      MakeEntry("03-01-96", "PY", 1000 * kUnit, "pay"),
                                      MakeEntry("02-15-96", "GI", -40 * kUnit, "present"),
                                      MakeEntry("02-10-96", "FD", -200 * kUnit, "market"),
                                      MakeEntry("02-01-96", "RE", -500 * kUnit, "rent"),
                                      MakeEntry("01-01-96", "FD", -999 * kUnit, "not in the months"),
                                  });
  }
  // Puts the command name in front and the year behind, so a test passes just the options that
  // vary.
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "budget");
    args.insert(args.end(), {"--year", "1996"});
    return RunCliIn(t, std::move(args));
  }
  TestProgram t;
};

// Two months: the monthly budgets doubled; a refund lowers what food cost;
// side jobs, with money only in December, still count as money in; what has
// no budget is shown apart from the budgeted total.
TEST_F(Budget, SetsEachBudgetOfTheMonthsAgainstTheEntriesAndMarksWhatIsOver) {
  // Mixes the spellings that must be accepted: a comment line, a blank line, a comment behind an
  // amount, a code in lower case, a tab as separator, a CRLF line end, and amounts with no, one or
  // two decimals.
  t.WriteBytes("budget.txt",
               "# monthly budget\n"
               "\n"
               "FD 200   # food\n"
               "re\t500.00\r\n"
               "PY 1000\n"
               "SJ 50.5\n");
  const CliRun r = Run({"--months", "2-3"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Food has 2 x 200 = 400 to spend; less 450 that gives -50.00, and 450 / 400 is 112.50 %. Gifts'
  // 40 stay out of the budgeted 1,450 and join in the last total, 1,490. For money in the
  // difference is budget minus actual too, and 1,000 / 2,101 rounds to 47.60 %.
  EXPECT_EQ(r.out,
            " Budget for Your Name (run SETUP)                  Printed: 03-15-1996\n"
            " For the months 1996-02 through 1996-03, 2 months.\n"
            "\n"
            " Money OUT                     Budget          Actual      Difference      Used\n"
            "-------------------------------------------------------------------------------\n"
            " FD Food              $        400.00 $        450.00 $        -50.00  112.50 %  OVER\n"
            " RE Rent              $      1,000.00 $      1,000.00 $          0.00  100.00 %\n"
            "-------------------------------------------------------------------------------\n"
            " Total budgeted       $      1,400.00 $      1,450.00 $        -50.00  103.57 %  OVER\n"
            " Not budgeted                         $         40.00\n"
            " All money OUT                        $      1,490.00\n"
            "\n"
            " Money IN                      Budget          Actual      Difference      Used\n"
            "-------------------------------------------------------------------------------\n"
            " PY Pay               $      2,000.00 $      1,000.00 $      1,000.00   50.00 %\n"
            " SJ Side jobs         $        101.00 $          0.00 $        101.00    0.00 %\n"
            "-------------------------------------------------------------------------------\n"
            " Total budgeted       $      2,101.00 $      1,000.00 $      1,101.00   47.60 %\n"
            " Not budgeted                         $          0.00\n"
            " All money IN                         $      1,000.00\n");
}

TEST_F(Budget, AMalformedLineOrAnUnknownCodeIsNamedByItsLine) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"# c\nFD 200\nRE\n", "budget.txt line 3: \"RE\" is not CODE AMOUNT"},
      {"FD twelve\n", "budget.txt line 1: \"FD twelve\" is not CODE AMOUNT"},
      {"FD -20\n", "budget.txt line 1: \"FD -20\" is not CODE AMOUNT"},
      {"FD 12,50\n", "budget.txt line 1: \"FD 12,50\" is not CODE AMOUNT"},
      {"FD 1 2\n", "budget.txt line 1: \"FD 1 2\" is not CODE AMOUNT"},
      {"FD 1.23456\n", "budget.txt line 1: \"FD 1.23456\" is not CODE AMOUNT"},
      {"\n\nXY 20\n", "budget.txt line 3: no category \"XY\" in 1996CATS.DAT"},
      {"FD 20\nfd 30\n", "budget.txt line 2: \"fd\" has a budget on line 1 already"},
  };
  for (const auto& [text, message] : cases) {
    t.WriteBytes("budget.txt", text);
    const CliRun r = Run({});
    EXPECT_EQ(r.status, 1) << text;
    // No part of a report may come out before the fault is found.
    EXPECT_EQ(r.out, "") << text;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  // The last case left its budget.txt behind; it has to go before the missing file can be tested.
  std::filesystem::remove(t.dir.path + "/budget.txt");
  const CliRun r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("no budget.txt in "), std::string::npos) << r.err;
}

// Editors save UTF-8 with a byte order mark, which once made the first code
// "?FD"; a line quoted in a message shows its control bytes escaped; a file
// larger than 1 MB is refused with its size before it is held.
TEST_F(Budget, AByteOrderMarkIsLeftOutControlBytesAreShownAndAHugeFileIsRefused) {
  // The literal is split because a hex escape takes every hex digit that follows: joined, the F
  // and D of the code would be read as part of \xBF.
  t.WriteBytes("budget.txt", "\xEF\xBB\xBF" "FD 200\n");
  const CliRun bom = Run({"--months", "2-3"});
  EXPECT_EQ(bom.status, 0) << bom.err;
  EXPECT_NE(bom.out.find(" FD Food              $        400.00"), std::string::npos) << bom.out;

  // The first, third and fourth lines have the form CODE AMOUNT and fail at the category lookup;
  // the second fails earlier, as its amount is no number. The doubled backslashes expect the four
  // visible characters \x1B, not the byte.
  const std::pair<std::string, std::string> cases[] = {
      {"FD 200\n\x1B[2J 5\n", "budget.txt line 2: no category \"\\x1B[2J\""},
      {"FD \x1B]0;x\x07\n", "budget.txt line 1: \"FD \\x1B]0;x\\x07\" is not CODE AMOUNT"},
      {"FD 1\nfd\x1B 2\n", "budget.txt line 2: no category \"fd\\x1B\""},
      {"Caf\xC3\xA9 2\n", "budget.txt line 1: no category \"Caf\xC3\xA9\""},  // UTF-8 as it was written
  };
  for (const auto& [text, message] : cases) {
    t.WriteBytes("budget.txt", text);
    const CliRun r = Run({});
    EXPECT_EQ(r.status, 1) << message;
    EXPECT_EQ(r.err.find('\x1B'), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }

  // The first line has 7 bytes, and the #, the dashes and the line end fill the rest: 7 + 1 +
  // 3,145,719 + 1 = 3,145,728. The text is otherwise a valid budget, so its size alone is the
  // reason for the refusal.
  std::string huge = "FD 200\n";
  huge += "#" + std::string((3 << 20) - huge.size() - 2, '-') + "\n";
  t.WriteBytes("budget.txt", huge);
  const CliRun r = Run({});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "ledgerwise: budget.txt: 3,145,728 bytes, more than the 1,048,576 bytes (1 MB) it may hold\n");
}

TEST(BudgetShare, UsedShareIsRoundedToHundredthsAndEmptyWithoutABudget) {
  EXPECT_EQ(UsedShare(1, 3), " 33.33 %");
  EXPECT_EQ(UsedShare(2, 3), " 66.67 %");
  EXPECT_EQ(UsedShare(5, 0), "");
  EXPECT_EQ(UsedShare(-1, 4), "-25.00 %");
  EXPECT_EQ(UsedShare(30, 1), "%3000.00 %") << "too wide for the picture, as the report shows it";
}

}  // namespace
