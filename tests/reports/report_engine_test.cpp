/*
 * The tests run the command line program in a prepared 1996 directory and read the amounts back
 * out of what it prints. The first test checks the month rule on its own; the fixture then writes
 * entries that strain this rule, and its tests pass command arguments through one helper that adds
 * the year and returns the output. Parsers turn text, CSV and HTML into one common figures type,
 * so outputs of different formats can be compared directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "reports/report_rules.h"
#include "support/cli_run.h"
#include "support/report_figures.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// Blanks, a sign or a point may stand beside the digit, so "1 ", "1." and "+3" give months 1, 1
// and 3. A value outside 1 to 12, or text without a usable number, gives kNoMonth.
TEST(ReportRules, AnEntrysMonthIsTheValueOfItsDatesFirstTwoCharacters) {
  const struct {
    const char* date;
    int month;
  } cases[] = {
      {"01-05-96", 1}, {" 1-05-96", 1}, {"1 -05-96", 1}, {"12-31-96", 12}, {"1.-05-96", 1},
      {"+3-05-96", 3}, {"00-05-96", kNoMonth}, {"13-05-96", kNoMonth}, {"  -05-96", kNoMonth},
      {".5-05-96", kNoMonth}, {"-1-05-96", kNoMonth}, {"ab-05-96", kNoMonth},
  };
  // The date is printed in quotes because several cases differ only in where a blank stands.
  for (const auto& c : cases)
    EXPECT_EQ(ReportMonth(MakeEntry(c.date, "FD", kUnit, "")), c.month) << '"' << c.date << '"';
}

// A year whose entries have month fields the screen reads by value: " 1"
// and "1 " are January, "00" and "13" no month; a blank code and an unknown
// one belong to no category.
struct Engine : ::testing::Test {
  Engine() {
    t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                       MakeCategory("RE", "Rent")});
    // Amounts multiply by kUnit before dividing, since integer division first would lose the
    // fraction: -1005 * kUnit / 1000 keeps the half cent of 1.005.
    t.WriteEntries("1996BKL.DAT", {
                                      MakeEntry("03-02-96", "RE", -800 * kUnit, "rent"),
                                      MakeEntry("02-10-96", "FD", -4567 * kUnit / 100, "market"),
                                      MakeEntry("02-01-96", "PY", 3240 * kUnit, "pay"),
                                      MakeEntry("1 -22-96", "FD", -1005 * kUnit / 1000, "odd cents"),
                                      MakeEntry(" 1-20-96", "PY", 313 * kUnit / 100, "interest"),
                                      MakeEntry("01-15-96", "PY", 3240 * kUnit, "pay"),
                                      MakeEntry("01-12-96", "FD", 10 * kUnit, "refund"),
                                      MakeEntry("01-03-96", "  ", -7 * kUnit, "blank code"),
                                      MakeEntry("01-02-96", "ZZ", -9 * kUnit, "unknown code"),
                                      MakeEntry("00-01-96", "FD", -11 * kUnit, "month 00"),
                                      MakeEntry("13-01-96", "PY", 13 * kUnit, "month 13"),
                                  });
  }
  std::string Out(std::vector<std::string> args) {
    args.insert(args.end(), {"--year", "1996"});
    const CliRun r = RunCliIn(t, args);
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed command is
    // recorded here and its output is still returned.
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out;
  }
  TestProgram t;
};

TEST_F(Engine, AJanuaryWrittenWithABlankCountsInEveryOutputAndInTheBudget) {
  const ReportFigures text = TextReportFigures(Out({"report", "--months", "1-1"}));
  const ReportFigures html = HtmlFigures(Out({"report", "--months", "1-1", "--format", "html"}));
  const ReportFigures by_month = MonthCsvFigures(Out({"report", "--months", "1-1", "--by", "month", "--format", "csv"}));
  for (const ReportFigures* f : {&text, &html, &by_month}) {
    // Figures are in cents: pay 3,240.00 and interest 3.13 make 324313, and the Food refund adds
    // 1000. Food shows on both sides, because its refund is not set off against its spending.
    EXPECT_EQ(f->in_total, WideMoney{324313 + 1000});
    EXPECT_EQ(f->in.at("Pay"), WideMoney{324313});
    EXPECT_EQ(f->out.at("Food"), WideMoney{101});  // 1.005 out rounds half away from zero
  }
  // The budget must find the same January pay: 3,000.00 planned against 3,240.00 + 3.13 received.
  t.WriteBytes("budget.txt", "PY 3000\n");
  const std::string budget = Out({"budget", "--months", "1-1"});
  EXPECT_NE(budget.find(" PY Pay               $      3,000.00 $      3,243.13"), std::string::npos) << budget;
}

TEST_F(Engine, TheTextCsvAndHtmlOutputsOfOneCommandCarryTheSameFigures) {
  // Gifts has no entries, so the outputs must also agree about a category without any money.
  t.WriteCategories("1996CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                     MakeCategory("RE", "Rent"), MakeCategory("GI", "Gifts")});
  // The periods cover one month, the whole year, two months without the oddly written dates, and a
  // category choice with a lower case code.
  for (const std::vector<std::string>& period :
       {std::vector<std::string>{"--months", "1-1"}, {"--months", "1-12"}, {"--months", "2-3"},
        {"--months", "1-12", "--categories", "py,FD"}}) {
    SCOPED_TRACE(period[1] + (period.size() > 2 ? " " + period[3] : ""));
    auto run = [&](std::vector<std::string> args) {
      std::vector<std::string> all = {"report"};
      all.insert(all.end(), period.begin(), period.end());
      all.insert(all.end(), args.begin(), args.end());
      return Out(all);
    };
    const ReportFigures text = TextReportFigures(run({}));
    // These checks come first because two outputs from which nothing was read could otherwise
    // count as agreeing.
    ASSERT_TRUE(text.in_total && text.out_total);
    ASSERT_FALSE(text.in.empty() && text.out.empty());
    const std::vector<std::pair<const char*, ReportFigures>> others = {
        {"summary page", HtmlFigures(run({"--format", "html"}))},
        {"by month", MonthTextFigures(run({"--by", "month"}))},
        {"by month csv", MonthCsvFigures(run({"--by", "month", "--format", "csv"}))},
        {"by month page", HtmlFigures(run({"--by", "month", "--format", "html"}))},
    };
    for (const auto& [name, f] : others) {
      EXPECT_TRUE(f.in_total && f.out_total) << name;
      for (const std::string& d : FigureDisagreements(text, f)) ADD_FAILURE() << name << ": " << d;
    }
  }
}

}  // namespace
