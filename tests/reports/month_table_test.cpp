/*
 * Checks the report split into months, over one year or several, by running the report command on
 * year files written by the fixture. The entries include some outside the span, a refund, a code
 * without a category and names with accented letters, and the expected output shows how each is
 * treated. One test also builds the ordinary summary with ReportLines from the same files and
 * holds its subtotal against the table's row total. The last test pins the refusals, which write
 * nothing to standard output.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dates.h"
#include "data/year_read.h"
#include "data/settings.h"
#include "platform/cp437.h"
#include "reports/report_builder.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// Two years with a year between them that has no files: November 1995 to
// February 1997 crosses all three.
struct ByMonth : ::testing::Test {
  // No 1996 files are written, so a span across the three years meets a gap. The entries of
  // 10-01-95 and 03-01-97 lie just outside the span used below and would change its totals if they
  // were let in. Cents are written as -1250 * kUnit / 100, multiplied before the division so that
  // the integer keeps them: -12.50.
  ByMonth() {
    t.WriteCategories("1995CATS.DAT", {MakeCategory("FD", "Groceries"), MakeCategory("PY", "Pay")});
    t.WriteEntries("1995BKL.DAT", {
                                      MakeEntry("12-30-95", "FD", -30 * kUnit, "market"),
                                      MakeEntry("12-01-95", "PY", 1000 * kUnit, "pay"),
                                      MakeEntry("11-15-95", "FD", -1250 * kUnit / 100, "bread"),
                                      MakeEntry("10-01-95", "FD", -99 * kUnit, "before the span"),
                                  });
    t.WriteCategories("1997CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
                                       MakeCategory("CA", "Caf\x82")});
    t.WriteEntries("1997BKL.DAT", {
                                      MakeEntry("03-01-97", "FD", -77 * kUnit, "after the span"),
                                      MakeEntry("02-10-97", "CA", -5 * kUnit, "cr\x88pe"),
                                      MakeEntry("02-02-97", "FD", 2 * kUnit, "refund"),
                                      MakeEntry("01-20-97", "PY", 1100 * kUnit, "pay"),
                                      MakeEntry("01-05-97", "ZZ", -1 * kUnit, "no category"),
                                  });
  }
  // Adds the command name alone; unlike a fixed year, the span is left to each test, as some ask
  // for --from and --to.
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    return RunCliIn(t, std::move(args));
  }
  TestProgram t;
};

TEST_F(ByMonth, CsvSpansTheYearsMoneyOutNegativeAndAMissingYearSaidOnStandardError) {
  const CliRun r = Run({"--by", "month", "--from", "1995-11", "--to", "1997-02", "--format", "csv"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "ledgerwise: no data of 1996 in " + t.dir.path + ": its months count as empty\n");
  // Twelve zero cells stand for the empty months of 1996; each row has two cells of 1995 before
  // them, and two of 1997 and the total behind them.
  const std::string zeros10 = ",0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000";
  const std::string zeros12 = zeros10 + ",0.0000,0.0000";
  const std::string head = "code,category,1995-11,1995-12,1996-01,1996-02,1996-03,1996-04,1996-05,"
                           "1996-06,1996-07,1996-08,1996-09,1996-10,1996-11,1996-12,1997-01,1997-02,total\r\n";
  // Food stands in both halves: the costs of 1995 make -42.5, while the refund of February 1997,
  // with no cost beside it, counts as money in. The entry of -1 under ZZ appears in no total, so
  // January nets the full 1100. The net row adds up to -12.5 + 970 + 1100 - 3 = 2054.5.
  EXPECT_EQ(r.out,
            head +
                // The latest year's name; the later year's new category after the others.
                "FD,Food,-12.5000,-30.0000" + zeros12 + ",0.0000,0.0000,-42.5000\r\n" +
                "CA,Café,0.0000,0.0000" + zeros12 + ",0.0000,-5.0000,-5.0000\r\n" +
                ",Total money out,-12.5000,-30.0000" + zeros12 + ",0.0000,-5.0000,-47.5000\r\n" +
                "FD,Food,0.0000,0.0000" + zeros12 + ",0.0000,2.0000,2.0000\r\n" +
                "PY,Pay,0.0000,1000.0000" + zeros12 + ",1100.0000,0.0000,2100.0000\r\n" +
                ",Total money in,0.0000,1000.0000" + zeros12 + ",1100.0000,2.0000,2102.0000\r\n" +
                ",Net,-12.5000,970.0000" + zeros12 + ",1100.0000,-3.0000,2054.5000\r\n");
}

// A code or name that a spreadsheet would run as a formula is written as
// text with a leading '; the amounts stay numbers; --raw writes it as it is.
TEST_F(ByMonth, CsvWritesACellThatBeginsAFormulaAsTextUnlessRaw) {
  // Between them the two codes and two names begin with -, =, @ and +, the characters that get the
  // leading quote.
  t.WriteCategories("1998CATS.DAT", {MakeCategory("-M", "=2+5"), MakeCategory("@X", "+cmd"),
                                     MakeCategory("PY", "Pay")});
  t.WriteEntries("1998BKL.DAT", {MakeEntry("02-01-98", "@X", 3 * kUnit, "in"),
                                 MakeEntry("01-05-98", "-M", -7 * kUnit, "out")});
  const CliRun guarded = Run({"--by", "month", "--year", "1998", "--months", "1-2", "--format", "csv"});
  EXPECT_EQ(guarded.status, 0) << guarded.err;
  // The search starts with the line end before the row, so the quote must be the very first
  // character of the cell. The amount -7.0000 also begins with a minus and must stay unquoted.
  EXPECT_NE(guarded.out.find("\r\n'-M,'=2+5,-7.0000,0.0000,"), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find("\r\n'@X,'+cmd,0.0000,3.0000,"), std::string::npos) << guarded.out;
  EXPECT_NE(guarded.out.find("\r\n,Net,-7.0000,3.0000,"), std::string::npos) << guarded.out;
  const CliRun raw = Run({"--by", "month", "--year", "1998", "--months", "1-2", "--format", "csv", "--raw"});
  EXPECT_EQ(raw.status, 0) << raw.err;
  EXPECT_NE(raw.out.find("\r\n-M,=2+5,-7.0000,0.0000,"), std::string::npos) << raw.out;
  EXPECT_NE(raw.out.find("\r\n@X,+cmd,0.0000,3.0000,"), std::string::npos) << raw.out;
}

// One year's months add up to the report's subtotals, a category listed
// twice counts twice, the note stands at the top and amounts carry the
// currency in the program's picture.
TEST_F(ByMonth, TextOfOneYearAddsUpToTheReportAndFollowsTheCategoryList) {
  // The currency sign and the name are saved with WriteSettings before the command runs, and the
  // expected heading and amounts show both. The cast is there because 156 does not fit a signed
  // char.
  t.StartAsUsual();
  t.p.settings.currency[0] = static_cast<char>(156);  // £
  SetField(t.p.settings.user_name, "Pat Doe");
  WriteSettings(t.p);
  // The codes are matched without regard to case and the rows keep the order given. Food listed
  // twice gives two rows of 2.00, so February comes to 4.00 and the whole to 1,100 + 4 = 1,104.00.
  const CliRun r = Run({"--by", "month", "--year", "1997", "--months", "1-2", "--categories",
                        "fd,PY,FD", "--note", "for the bank"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  // Both rules are made longer than needed and cut to 24 + 48 characters: 24 for the name column
  // with its ++, and 16 for each of the two months and the total.
  const std::string rule = "======================++" + std::string(64, '=');
  const std::string thin = "----------------------++" + std::string(64, '-');
  EXPECT_EQ(r.out,
            " Cashflow by month for Pat Doe                                Printed: 03-15-1996\n"
            " For the months 1997-01 through 1997-02, inclusive.\n"
            "\n"
            " for the bank\n"
            "\n"
            " Money OUT            ||         1997-01         1997-02           Total\n" +
                rule.substr(0, 24 + 48) + "\n" + thin.substr(0, 24 + 48) +
                "\n"
                " Total Money OUT      || £          0.00 £          0.00 £          0.00\n"
                "\n"
                " Money IN             ||         1997-01         1997-02           Total\n" +
                rule.substr(0, 24 + 48) +
                "\n"
                " FD Food              || £          0.00 £          2.00 £          2.00\n"
                " PY Pay               || £      1,100.00 £          0.00 £      1,100.00\n"
                " FD Food              || £          0.00 £          2.00 £          2.00\n" +
                thin.substr(0, 24 + 48) +
                "\n"
                " Total Money IN       || £      1,100.00 £          4.00 £      1,104.00\n"
                "\n"
                " NET (IN - OUT)       || £      1,100.00 £          4.00 £      1,104.00\n");

  // The whole year: the row totals are the report's subtotals.
  const CliRun year = Run({"--by", "month", "--year", "1995", "--format", "csv"});
  // The summary of January to December 1995 counts 99 + 12.50 + 30 = 141.50 for groceries. The
  // text report prints money out without a sign, and the CSV row must end in the same sum as
  // -141.5000.
  const std::vector<std::string> lines =
      ReportLines(EntryRecordsOf(t.ReadBytes("1995BKL.DAT")), CategoryRecordsOf(t.ReadBytes("1995CATS.DAT")),
                  MakeReportOptions(t.p, "01", "12", ReportKind::kSummary, ReportDestination::kPrinterOrFile));
  std::string report;
  for (const std::string& l : lines) report += l + "\n";
  EXPECT_NE(report.find(" Groceries       $        141.50  (100.00 %)"), std::string::npos) << report;
  EXPECT_NE(year.out.find("\r\nFD,Groceries,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,0.0000,"
                          "0.0000,-99.0000,-12.5000,-30.0000,-141.5000\r\n"),
            std::string::npos)
      << year.out;
}

TEST_F(ByMonth, BadOptionsAreNamedAndWriteNothing) {
  struct Case {
    std::vector<std::string> args;
    std::string message;
    int status;  // 2: the options do not fit together; 1: the data lacks what they ask for
  };
  // The last case has no data for any year of its span and is refused, whereas a single empty year
  // between others, as in the first test, is just mentioned on standard error.
  const std::vector<Case> cases = {
      {{"--by", "month", "--from", "1997-13"}, "--from: \"1997-13\" is not a month such as 2026-03", 2},
      {{"--by", "month", "--from", "1997-02", "--to", "1996-12"}, "--to 1996-12 comes before --from 1997-02", 2},
      {{"--by", "month", "--full", "--year", "1997"}, "--full lists every entry, which only the text report does", 2},
      {{"--format", "html", "--full", "--year", "1997"}, "--full lists every entry, which only the text report does", 2},
      {{"--format", "csv", "--year", "1997"}, "--format csv needs --by month", 2},
      {{"--by", "month", "--year", "1997", "--raw"}, "--raw needs --format csv", 2},
      {{"--from", "1997-01"}, "--from and --to need --by month", 2},
      {{"--by", "month", "--year", "1997", "--from", "1997-01"}, "--from and --to stand instead of --year and --months", 2},
      {{"--by", "month", "--months", "2-3", "--to", "1997-05"}, "--from and --to stand instead of --year and --months", 2},
      {{"--by", "month", "--year", "1997", "--categories", "XX"}, "no category \"XX\" in 1997CATS.DAT", 1},
      {{"--by", "month", "--from", "1980-01", "--to", "1981-12"}, "no data of 1980 to 1981 in ", 1},
  };
  for (const auto& [args, message, status] : cases) {
    std::vector<std::string> all = args;
    const CliRun r = Run(all);
    EXPECT_EQ(r.status, status) << message;
    EXPECT_EQ(r.out, "") << message;
    // Looks for the message inside the output instead of comparing the whole, since the text
    // around it, such as the directory name, varies.
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const CliRun r = Run({"--by", "day"});
  EXPECT_EQ(r.status, 2);
}

}  // namespace
