/*
 * Checks what --forecast adds to the month report and to the budget command, by running both on a
 * temporary data directory with a chosen date as today. Each test writes schedule.txt, and macros
 * or entries where it needs them, then runs the command and looks at the output. The table of
 * cases reads the CSV back into cells to compare figures, while the ForecastMarks tests share one
 * set of data and compare how text, CSV and HTML mark an expected amount. Today's date decides
 * what is forecast, so the expected figures hold for that date alone.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

// A data directory of two years with rent, electricity and pay categories.
struct Forecasting {
  // The date is a parameter because the forecast starts after it. Both years get categories, as
  // some spans run into 2027, but just 2026 gets an entry file, and that one is empty. The amounts
  // in a table therefore come from the schedule unless a test posts or writes entries itself.
  explicit Forecasting(const std::string& today) : t(today) {
    for (const char* file : {"2026CATS.DAT", "2027CATS.DAT"})
      t.WriteCategories(file, {MakeCategory("RE", "Rent"), MakeCategory("UT", "Utilities"),
                               MakeCategory("PY", "Pay")});
    t.WriteEntries("2026BKL.DAT", {});
  }
  CliRun Cli(std::vector<std::string> args) { return RunCliIn(t, std::move(args)); }
  TestProgram t;
};

// The CSV of the table as "code month" -> the cell's text, and its heading row.
std::map<std::string, std::string> CsvCells(const std::string& csv, std::string* heading) {
  // Reads the heading row first, since its months become part of each key. A code with a row under
  // money out and another under money in keeps the cells of the later row, because both rows build
  // the same keys.
  std::istringstream in(csv);
  std::string line;
  std::getline(in, line);
  *heading = line;
  std::vector<std::string> months;
  // Splits at each comma and knows nothing of quotes, so the category names used here must not
  // contain a comma.
  auto fields = [](std::string l) {
    // Rows end in CRLF and getline removes just the LF; with the CR left on, the last column's key
    // would not be "total".
    if (!l.empty() && l.back() == '\r') l.pop_back();
    std::vector<std::string> f;
    std::stringstream s(l);
    for (std::string item; std::getline(s, item, ',');) f.push_back(item);
    return f;
  };
  const std::vector<std::string> head = fields(line);
  std::map<std::string, std::string> cells;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = fields(line);
    // The total and net rows have no code, so their name takes its place, as in "Net 2026-03".
    const std::string key = f[0].empty() ? f[1] : f[0];
    // Cutting the heading to seven characters turns "2027-01 forecast" into "2027-01", and the
    // shorter "total" stays whole. A key is thus the same for a forecast month and an entered one.
    for (size_t k = 2; k < f.size(); ++k) cells[key + " " + head[k].substr(0, 7)] = f[k];
  }
  return cells;
}

TEST(Forecast, TheFiguresAreTheSumsOfTheOccurrencesAfterTodayByMonthAndCategory) {
  struct Case {
    const char* name;
    const char* today;
    const char* schedules;
    std::vector<std::pair<const char*, const char*>> macro;  // file, bytes
    const char* from;
    const char* to;
    std::map<std::string, std::string> cells;  // "code month" -> CSV cell; every other cell of those rows is 0
  };
  // In the first case January 31 is today itself, so five occurrences remain: 5 x -80 = -400. In
  // the macro case February 1 has passed, and March and April each bring -1200 + 50 = -1150,
  // together -2300. In the last one June 1 has passed and July 1 lies behind the span, so the
  // total is 0.
  const std::vector<Case> cases = {
      {"the 31st falls on the last day of short months, today's own occurrence is not forecast",
       "01-31-2026", "monthly 31 from 2026-01-01 UT -80.00 electricity\n", {}, "2026-01", "2026-06",
       {{"UT 2026-01", "0.0000"}, {"UT 2026-02", "-80.0000"}, {"UT 2026-03", "-80.0000"},
        {"UT 2026-04", "-80.0000"}, {"UT 2026-05", "-80.0000"}, {"UT 2026-06", "-80.0000"},
        {"UT total", "-400.0000"}}},
      {"every 2 weeks across the new year into the next year's file; one due before today stays out",
       "12-10-2026", "every 2 weeks from 2026-12-04 PY 100.00 salary\n", {}, "2026-12", "2027-02",
       // 12-18; 01-01, 01-15, 01-29; 02-12, 02-26.
       {{"PY 2026-12", "100.0000"}, {"PY 2027-01", "300.0000"}, {"PY 2027-02", "200.0000"},
        {"PY total", "600.0000"}, {"Net total", "600.0000"}}},
      {"a macro brings each of its entries to its own category and side", "02-15-2026",
       "monthly 1 macro standard\n", {{"standard.mcr", "RE\n-1200\nrent\nPY\n50\nrefund\n"}}, "2026-02", "2026-04",
       {{"RE 2026-03", "-1200.0000"}, {"RE 2026-04", "-1200.0000"}, {"PY 2026-03", "50.0000"},
        {"PY 2026-04", "50.0000"}, {"RE total", "-2400.0000"}, {"PY total", "100.0000"},
        {"Net 2026-03", "-1150.0000"}, {"Net total", "-2300.0000"}}},
      {"a span that ends by today has nothing to forecast", "06-15-2026", "monthly 1 RE -1200 rent\n", {}, "2026-01",
       "2026-06", {{"Total money out total", "0.0000"}}},
  };
  for (const Case& c : cases) {
    // A fresh directory for each case, since today is fixed on construction and no macro file may
    // carry over.
    Forecasting f(c.today);
    f.t.WriteBytes("schedule.txt", c.schedules);
    for (const auto& [file, bytes] : c.macro) f.t.WriteBytes(file, bytes);
    const CliRun r = f.Cli({"report", "--by", "month", "--from", c.from, "--to", c.to, "--format", "csv", "--forecast"});
    ASSERT_EQ(r.status, 0) << c.name << ": " << r.err;
    std::string heading;
    const std::map<std::string, std::string> cells = CsvCells(r.out, &heading);
    for (const auto& [key, want] : c.cells) {
      // Has to stop the test here, because at() throws on a key that is not in the map.
      ASSERT_TRUE(cells.count(key)) << c.name << ": no " << key << " in\n" << r.out;
      EXPECT_EQ(cells.at(key), want) << c.name << ": " << key;
    }
    // Every other cell of the rows named is zero.
    for (const auto& [key, value] : cells) {
      // The month is what follows the last blank; the row name before it may hold blanks itself,
      // as in "Total money out 2026-03".
      const std::string row = key.substr(0, key.rfind(' '));
      bool named = false, row_named = false;
      for (const auto& [k, w] : c.cells) named |= k == key, row_named |= k.substr(0, k.rfind(' ')) == row;
      // Catches an occurrence that landed in the wrong month of a row the case lists. Net and
      // total rows are left out, because a case may list some of their cells and leave other
      // nonzero ones unsaid.
      if (row_named && !named && row != "Net" && row.rfind("Total", 0) != 0) {
        EXPECT_EQ(value, "0.0000") << c.name << ": " << key;
      }
    }
  }
}

// Posting through May 1 enters January to May, although April and May lie after today, and June is
// left to the forecast. Each month must show -1200 once, which makes 6 x -1200 = -7200; an
// occurrence counted both as entry and as forecast would show -2400 in April or May.
TEST(Forecast, WhatIsPostedAheadCountsOnceAsAnEntryAndNotAgainAsForecast) {
  Forecasting f("03-10-2026");
  f.t.WriteBytes("schedule.txt", "monthly 1 from 2026-01-01 RE -1200.00 rent\n");
  ASSERT_EQ(f.Cli({"post", "--through", "2026-05-01"}).status, 0);
  const CliRun r =
      f.Cli({"report", "--by", "month", "--from", "2026-01", "--to", "2026-06", "--format", "csv", "--forecast"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string heading;
  const std::map<std::string, std::string> cells = CsvCells(r.out, &heading);
  for (const char* month : {"2026-01", "2026-02", "2026-03", "2026-04", "2026-05", "2026-06"})
    EXPECT_EQ(cells.at(std::string("RE ") + month), "-1200.0000") << month;
  EXPECT_EQ(cells.at("RE total"), "-7200.0000");
}

// Today is 12-20-2026: the electricity of 12-31 is expected in the current
// month beside the entries so far, and January and February are forecast.
struct ForecastMarks : ::testing::Test, Forecasting {
  // The Forecasting base is built first, so its directory and empty entry file exist before this
  // body replaces the entries. The scheduled rent starts in January, so December's rent comes from
  // the entry alone.
  ForecastMarks() : Forecasting("12-20-2026") {
    t.WriteEntries("2026BKL.DAT", {MakeEntry("12-01-26", "RE", -1200 * kUnit, "rent"),
                                   MakeEntry("12-05-26", "PY", 2000 * kUnit, "pay")});
    t.WriteBytes("schedule.txt",
                 "monthly 31 from 2026-12-01 UT -80.00 electricity\n"
                 "monthly 1 from 2027-01-01 RE -1200.00 rent\n");
  }
  // Keeps the span the same for each format; with forecast set to false it gives the plain report,
  // which must show no trace of the option.
  CliRun Report(const char* format, bool forecast = true) {
    std::vector<std::string> args = {"report", "--by", "month", "--from", "2026-12", "--to", "2027-02",
                                     "--format", format};
    if (forecast) args.push_back("--forecast");
    return Cli(args);
  }
};

TEST_F(ForecastMarks, TheTextMarksExpectedAmountsWithATildeAndItsHeadingSaysTheForecastStartsAfterToday) {
  const CliRun r = Report("text");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" Forecast: it starts after today, 12-20-2026, with the occurrences of schedule.txt\n"
                       " not yet posted; ~ marks an expected amount. The months from 2027-01 on are forecast.\n"),
            std::string::npos)
      << r.out;
  // December's rent is entered; the rest is expected. "~" takes the blank
  // before the currency, so the columns stay where they were.
  EXPECT_NE(r.out.find(" RE Rent              || $      1,200.00~$      1,200.00~$      1,200.00~$      3,600.00\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" UT Utilities         ||~$         80.00~$         80.00~$         80.00~$        240.00\n"),
            std::string::npos)
      << r.out;
  // Pay has no forecast: December is as entered, the forecast months marked.
  EXPECT_NE(r.out.find(" PY Pay               || $      2,000.00~$          0.00~$          0.00 $      2,000.00\n"),
            std::string::npos)
      << r.out;
  // December nets 2,000 - 1,200 - 80 = 720 and carries the mark because the 80 in it is still
  // expected. January and February are each -1,200 - 80 = -1,280, so the total is 720 - 2,560 =
  // -1,840.
  EXPECT_NE(r.out.find(" NET (IN - OUT)       ||~$        720.00~$     -1,280.00~$     -1,280.00~$     -1,840.00\n"),
            std::string::npos)
      << r.out;
  // Without --forecast nothing of it shows.
  const CliRun plain = Report("text", false);
  EXPECT_EQ(plain.out.find('~'), std::string::npos);
  EXPECT_EQ(plain.out.find("Forecast"), std::string::npos);
  EXPECT_EQ(plain.out.find(" UT Utilities"), std::string::npos);  // a zero row is left out
}

TEST_F(ForecastMarks, TheCsvHeadsTheMonthsAfterThisOneAsForecast) {
  const CliRun r = Report("csv");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n') + 1),
            "code,category,2026-12,2027-01 forecast,2027-02 forecast,total\r\n");
  // The CSV has no mark in its cells: December's expected -80.0000 looks like an entered amount,
  // and its heading stays without "forecast", as that month also holds entries.
  EXPECT_NE(r.out.find("UT,Utilities,-80.0000,-80.0000,-80.0000,-240.0000\r\n"), std::string::npos) << r.out;
  // Forty characters reach just into the word "total", enough to show that nothing follows the
  // months in the heading.
  EXPECT_EQ(Report("csv", false).out.substr(0, 40), "code,category,2026-12,2027-01,2027-02,to");
}

TEST_F(ForecastMarks, ThePageHatchesTheForecastColumnsWithALegendAndNoScript) {
  const CliRun r = Report("html");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string& page = r.out;
  EXPECT_NE(page.find("<rect class=\"out-fc\""), std::string::npos);  // a hatched column part
  EXPECT_NE(page.find("<path class=\"hatch-out\" d=\"M"), std::string::npos);
  EXPECT_NE(page.find("td.fc, th.fc { background: repeating-linear-gradient"), std::string::npos);
  // The class fc belongs to the months after the current one. December has no such heading, and
  // its expected electricity gets the ~ without the hatching.
  EXPECT_NE(page.find("<th class=\"fc\">2027-01<br>forecast</th>"), std::string::npos);
  EXPECT_EQ(page.find("<th class=\"fc\">2026-12"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"num fc\">~$1,200.00</td>"), std::string::npos);
  EXPECT_NE(page.find("<td class=\"num\">~$80.00</td>"), std::string::npos);  // December's expected electricity
  EXPECT_NE(page.find("hatched: forecast (expected, after today)"), std::string::npos);
  EXPECT_NE(page.find("Forecast: it starts after today, 12-20-2026"), std::string::npos);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  // The page has to stand on its own, so nothing in it may point to a script, style sheet, font or
  // picture elsewhere.
  for (const char* link : {"http", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(page.find(link), std::string::npos) << "nothing fetched: " << link;
  const CliRun plain = Report("html", false);
  // This searches the whole page, style rules included, so the forecast styles must be absent as
  // well. New text that happens to contain "fc" would also fail here.
  EXPECT_EQ(plain.out.find("fc"), std::string::npos);
  EXPECT_EQ(plain.out.find("Forecast"), std::string::npos);
}

TEST_F(ForecastMarks, TheForecastIsRefusedWithoutScheduleTxtWithErrorsInItOrWithoutByMonth) {
  CliRun r = Cli({"report", "--forecast", "--year", "2026"});
  // Status 2 stands for options that do not fit together, while the refusals below give 1, as
  // there the schedule is at fault.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err, "ledgerwise: --forecast needs --by month\n");
  t.WriteBytes("schedule.txt", "monthly 0 RE -1\n");
  r = Report("text");
  EXPECT_EQ(r.status, 1);
  // Two messages are expected: one names the faulty line of the schedule, the other says that the
  // forecast is refused because of it.
  EXPECT_NE(r.err.find("ledgerwise: schedule.txt: line 1:"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("ledgerwise: --forecast: schedule.txt has lines that cannot be read\n"), std::string::npos);
  EXPECT_EQ(r.out, "");
  std::filesystem::remove(t.dir.path + "/schedule.txt");
  // With a budget.txt in place the missing schedule is what stops the budget command, not the lack
  // of its own file.
  t.WriteBytes("budget.txt", "RE 1200\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"report", "--by", "month", "--forecast"},
        std::vector<std::string>{"budget", "--forecast"}}) {
    r = Cli(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("ledgerwise: --forecast: no schedule.txt in " + t.dir.path), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "");
  }
}


TEST_F(ForecastMarks, BudgetSetsTheExpectedEndOfTheSpanBesideTheActual) {
  // Electricity has a budget of 70, nothing spent and 80 expected. Difference and share used still
  // go by the actual, giving 70.00 and 0.00 %, and just the mark looks ahead: ~OVER, since 80
  // exceeds 70. Rent meets its 1,200 exactly and is not over.
  t.WriteBytes("budget.txt", "RE 1200\nUT 70\nPY 2000\n");
  const CliRun r = Cli({"budget", "--year", "2026", "--months", "12-12", "--forecast"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find(" Expected: the actual and the forecast, which starts after today, 12-20-2026,\n"
                       " with the occurrences of schedule.txt not yet posted through 2026-12.\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" Money OUT                     Budget          Actual        Expected      Difference      Used\n"),
            std::string::npos);
  // Electricity is not over yet, but the 31st will take it over.
  EXPECT_NE(r.out.find(" UT Utilities         $         70.00 $          0.00~$         80.00 $         70.00    0.00 %  ~OVER\n"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find(" RE Rent              $      1,200.00 $      1,200.00~$      1,200.00 $          0.00  100.00 %\n"),
            std::string::npos);
  // The expected total is the 1,200 entered plus the 80 due on 12-31; the rent of January 1 falls
  // after the last month asked for.
  EXPECT_NE(r.out.find(" All money OUT                        $      1,200.00~$      1,280.00\n"), std::string::npos);

  const CliRun page = Cli({"budget", "--year", "2026", "--months", "12-12", "--forecast", "--format", "html"});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_NE(page.out.find("<th class=\"fc\">Expected</th>"), std::string::npos);
  EXPECT_NE(page.out.find("<td class=\"num fc\">~$80.00</td>"), std::string::npos);
  EXPECT_NE(page.out.find("<td class=\"mark\">~OVER</td>"), std::string::npos);
  EXPECT_NE(page.out.find("which starts after today, 12-20-2026"), std::string::npos);

  const CliRun plain = Cli({"budget", "--year", "2026", "--months", "12-12"});
  EXPECT_EQ(plain.out.find("Expected"), std::string::npos);
  EXPECT_EQ(plain.out.find('~'), std::string::npos);
}

}  // namespace
