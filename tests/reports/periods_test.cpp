/*
 * Checks how dates and spans of months are cut into week, month, quarter and year columns, and how
 * entries land in them. The first tests call the date and column functions directly on fixed
 * cases. SpanOfYears writes three years of generated entries to files, then compares the table of
 * each period with the monthly one, and the table read from files with one built in memory.
 * TurnOfTheYear runs the whole report command on a few entries around New Year and compares its
 * output.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "reports/month_table.h"
#include "reports/periods.h"
#include "reports/report_rules.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

TEST(IsoWeeks, AWeekBelongsToTheYearOfItsThursday) {
  // The Thursday of the week from Monday to Sunday decides the year. 1969-12-31 is a Wednesday
  // whose Thursday is 1970-01-01, so it is in week 1 of 1970; 2016-01-01 is a Friday whose
  // Thursday is 2015-12-31, so it is in week 53 of 2015.
  const struct {
    CalendarDate date;
    IsoWeek week;
  } cases[] = {
      {{2020, 12, 31}, {2020, 53}}, {{2021, 1, 3}, {2020, 53}},  {{2021, 1, 4}, {2021, 1}},
      {{2026, 12, 28}, {2026, 53}}, {{2027, 1, 3}, {2026, 53}},  {{2025, 12, 29}, {2026, 1}},
      {{2024, 12, 30}, {2025, 1}},  {{2016, 1, 1}, {2015, 53}},  {{2026, 1, 1}, {2026, 1}},
      {{1996, 2, 29}, {1996, 9}},   {{1969, 12, 31}, {1970, 1}}, {{2026, 6, 15}, {2026, 25}},
  };
  for (const auto& c : cases) {
    const IsoWeek w = IsoWeekOf(c.date);
    EXPECT_EQ(w.year, c.week.year) << c.date.year << "-" << c.date.month << "-" << c.date.day;
    EXPECT_EQ(w.week, c.week.week) << c.date.year << "-" << c.date.month << "-" << c.date.day;
  }
}

TEST(Periods, ASpanOfMonthsHasAColumnPerPeriodItTouches) {
  const struct {
    MonthSpan span;
    ReportPeriod by;
    std::vector<std::string> names;  // all of them, or the first and the last
  } cases[] = {
      {{2021, 1, 2021, 1}, ReportPeriod::kWeek, {"2020-W53", "2021-W01", "2021-W02", "2021-W03", "2021-W04"}},
      {{2026, 1, 2026, 12}, ReportPeriod::kWeek, {"2026-W01", "2026-W53"}},
      {{2020, 12, 2021, 1}, ReportPeriod::kWeek, {"2020-W49", "2021-W04"}},
      {{2025, 11, 2026, 4}, ReportPeriod::kQuarter, {"2025-Q4", "2026-Q1", "2026-Q2"}},
      {{1995, 11, 1997, 2}, ReportPeriod::kYear, {"1995", "1996", "1997"}},
      {{1996, 11, 1997, 2}, ReportPeriod::kMonth, {"1996-11", "1996-12", "1997-01", "1997-02"}},
  };
  for (const auto& c : cases) {
    const std::vector<std::string> names = ColumnNames(ColumnsOf(c.span, c.by));
    // Two names stand for the ends of a longer list, so the columns between them are not compared
    // here; the counts after the loop cover the two week spans written this way.
    if (c.names.size() == 2) {
      ASSERT_FALSE(names.empty());
      EXPECT_EQ(names.front(), c.names.front());
      EXPECT_EQ(names.back(), c.names.back());
    } else {
      EXPECT_EQ(names, c.names);
    }
  }
  EXPECT_EQ(ColumnsOf({2026, 1, 2026, 12}, ReportPeriod::kWeek).count, 53);
  EXPECT_EQ(ColumnsOf({2021, 1, 2021, 12}, ReportPeriod::kWeek).count, 53);  // 2020-W53 to 2021-W52
  // December 2020 starts in W49 and January 2021 ends in W04: five weeks up to W53 and four after
  // it, with W53 counted once though it touches both months.
  EXPECT_EQ(ColumnsOf({2020, 12, 2021, 1}, ReportPeriod::kWeek).count, 9);
}

TEST(ReportRules, AnEntrysDayIsHeldWithinItsMonth) {
  // A day past the end of the month becomes its last day, and a day of zero or of letters becomes
  // the 1st. Blanks around a digit are skipped. February shows that the year counts: 30 gives 29
  // in 1996, a leap year, and 29 gives 28 in 1997.
  const struct {
    const char* date;
    int year, month, day;
  } cases[] = {
      {"02-14-96", 1996, 2, 14}, {"02-30-96", 1996, 2, 29}, {"02-29-97", 1997, 2, 28}, {"04-31-96", 1996, 4, 30},
      {"01-00-96", 1996, 1, 1},  {"01-ab-96", 1996, 1, 1},  {"01- 5-96", 1996, 1, 5},  {"01-5 -96", 1996, 1, 5},
      {"01-99-96", 1996, 1, 31},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReportDay(MakeEntry(c.date, "FD", kUnit, ""), c.year, c.month), c.day) << '"' << c.date << '"';
}

// Three years of entries, more than a chunk of records each, in every kind
// of month and day field: " 1" and "1 " months, days a month does not
// have, months 00 and 13, unknown codes and the most negative amount.
struct SpanOfYears : ::testing::Test {
  SpanOfYears() {
    categories = {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"), MakeCategory("RE", "Rent"),
                  MakeCategory("FD", "Food again")};  // listed twice: counts twice
    const char* months[] = {"01", " 1", "1 ", "02", "03", "04", "05", "06", "07", "08",
                            "09", "10", "11", "12", "12", "00", "13", " 3"};
    const char* days[] = {"01", "15", "28", "31", "30", "00", "ab", " 7", "29", "04"};
    const char* codes[] = {"FD", "PY", "RE", "ZZ"};
    uint64_t state = 7;
    // The unsigned state wraps around at 64 bits by definition. The low bits of such a generator
    // repeat quickly, so the result is taken from the upper 31.
    auto next = [&state] {
      state = state * 6364136223846793005ULL + 1442695040888963407ULL;
      return static_cast<unsigned>(state >> 33);
    };
    for (int year = 2019; year <= 2021; ++year) {
      std::vector<EntryRecord> entries;
      for (int i = 0; i < 2500; ++i) {
        const std::string date = std::string(months[next() % 18]) + "-" + days[next() % 10] + "-" +
                                 std::to_string(year).substr(2);
        // About one entry in 97 gets the most negative amount; the others run from -1200.00 to
        // 799.99 units, so both sides of the table get entries.
        const Money amount = next() % 97 == 0 ? std::numeric_limits<Money>::min()
                                              : (static_cast<Money>(next() % 200000) - 120000) * kUnit / 100;
        entries.push_back(MakeEntry(date, codes[next() % 4], amount, "entry"));
      }
      t.WriteEntries(std::to_string(year) + "BKL.DAT", entries);
      // The files list FD once; the second listing exists only in the vector handed to the table
      // functions.
      t.WriteCategories(std::to_string(year) + "CATS.DAT", {categories[0], categories[1], categories[2]});
    }
  }
  MonthTable Table(ReportPeriod by) {
    const SpanYears files = ReadSpanYears(t.p, span, SpanEntries::kLeftInFiles);
    return ReadPeriodTable(t.p, files, categories, span, by);
  }
  TestProgram t;
  std::vector<CategoryRecord> categories;
  const MonthSpan span{2019, 2, 2021, 11};
};

TEST_F(SpanOfYears, WeekQuarterAndYearCellsAddUpToTheMonthsAndTheFullTotal) {
  const MonthTable month = Table(ReportPeriod::kMonth);
  // Eleven months of 2019, twelve of 2020 and eleven of 2021.
  ASSERT_EQ(month.columns.size(), 34u);
  // Two empty tables would agree with each other, so the sums must be something before they are
  // compared.
  ASSERT_NE(month.out_sum, 0);
  ASSERT_NE(month.in_sum, 0);
  // The month of the span a column of each period starts in, from the names.
  auto check = [&](ReportPeriod by, auto column_of_month) {
    const MonthTable t = Table(by);
    SCOPED_TRACE(PeriodWord(by));
    EXPECT_EQ(t.columns, ColumnNames(ColumnsOf(span, by)));
    for (auto [rows, month_rows] : {std::pair{&t.out, &month.out}, std::pair{&t.in, &month.in}}) {
      ASSERT_EQ(rows->size(), month_rows->size());
      for (size_t r = 0; r < rows->size(); ++r) {
        // Row totals are compared for weeks too. The span starts on Friday 2019-02-01, so its
        // first week also has days of January, and an entry of those days would show up here as a
        // difference.
        EXPECT_EQ((*rows)[r].total, (*month_rows)[r].total) << r;
        if (by == ReportPeriod::kWeek) continue;  // a week may span two months
        // Two of the most negative amounts already exceed Money, so the sums are kept in
        // WideMoney.
        std::vector<WideMoney> sums(t.columns.size(), 0);
        for (size_t k = 0; k < month.columns.size(); ++k) sums[column_of_month(k)] += (*month_rows)[r].cells[k];
        EXPECT_EQ((*rows)[r].cells, sums) << r;
      }
    }
    EXPECT_EQ(t.out_sum, month.out_sum);
    EXPECT_EQ(t.in_sum, month.in_sum);
    EXPECT_EQ(t.net_sum, month.net_sum);
    WideMoney net = 0;
    for (WideMoney v : t.net) net += v;
    EXPECT_EQ(net, month.net_sum);
  };
  // February 2019 is the span's first month: Q1 holds two of its months.
  check(ReportPeriod::kQuarter, [](size_t k) { return (k + 1) / 3; });
  // Index 10 is December 2019 and gives 11 / 12 = 0; index 11 is January 2020 and gives 12 / 12 =
  // 1.
  check(ReportPeriod::kYear, [](size_t k) { return (k + 1) / 12; });
  // The weekly pass skips the cell sums, so this mapping is not called.
  check(ReportPeriod::kWeek, [](size_t) { return size_t{0}; });
}

TEST_F(SpanOfYears, ReadingTheFilesAChunkAtATimeGivesTheTableOfTheWholeYearsInMemory) {
  // Here the entries of the whole span are held in memory at once, so BuildMonthTable gets the
  // same input without reading it in pieces.
  const SpanYears whole = ReadSpanYears(t.p, span, SpanEntries::kRead);
  for (ReportPeriod by : {ReportPeriod::kWeek, ReportPeriod::kMonth, ReportPeriod::kQuarter, ReportPeriod::kYear}) {
    const MonthTable read = Table(by), held = BuildMonthTable(whole, categories, span, by);
    SCOPED_TRACE(PeriodWord(by));
    for (auto [a, b] : {std::pair{&read.out, &held.out}, std::pair{&read.in, &held.in}}) {
      ASSERT_EQ(a->size(), b->size());
      for (size_t r = 0; r < a->size(); ++r) EXPECT_EQ((*a)[r].cells, (*b)[r].cells) << r;
    }
    EXPECT_EQ(read.net, held.net);
  }
}

// Entries at the turn of 2020 into 2021, which ISO weeks count in 2020-W53
// (Monday 2020-12-28 to Sunday 2021-01-03).
struct TurnOfTheYear : ::testing::Test {
  TurnOfTheYear() {
    for (const char* year : {"2020", "2021"})
      t.WriteCategories(std::string(year) + "CATS.DAT", {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")});
    t.WriteEntries("2020BKL.DAT", {MakeEntry("12-31-20", "FD", -10 * kUnit, "eve"),
                                   MakeEntry("12-27-20", "FD", -1 * kUnit, "a Sunday, W52")});
    t.WriteEntries("2021BKL.DAT", {MakeEntry("01-04-21", "PY", 100 * kUnit, "W01"),
                                   MakeEntry("01-03-21", "FD", -5 * kUnit, "a Sunday, still W53")});
  }
  CliRun Run(std::vector<std::string> args) {
    args.insert(args.begin(), "report");
    return RunCliIn(t, std::move(args));
  }
  TestProgram t;
};

TEST_F(TurnOfTheYear, AWeekAcrossTheYearsEndIsOneColumnInEveryFormat) {
  const CliRun csv = Run({"--by", "week", "--from", "2020-12", "--to", "2021-01", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  // The -15 in 2020-W53 is -10 from the 2020 file and -5 from the 2021 file, so the two years meet
  // in one cell. Money out keeps its minus sign in this format, while the text report below prints
  // it as 15.00.
  EXPECT_EQ(csv.out,
            "code,category,2020-W49,2020-W50,2020-W51,2020-W52,2020-W53,2021-W01,2021-W02,2021-W03,2021-W04,total\r\n"
            "FD,Food,0.0000,0.0000,0.0000,-1.0000,-15.0000,0.0000,0.0000,0.0000,0.0000,-16.0000\r\n"
            ",Total money out,0.0000,0.0000,0.0000,-1.0000,-15.0000,0.0000,0.0000,0.0000,0.0000,-16.0000\r\n"
            "PY,Pay,0.0000,0.0000,0.0000,0.0000,0.0000,100.0000,0.0000,0.0000,0.0000,100.0000\r\n"
            ",Total money in,0.0000,0.0000,0.0000,0.0000,0.0000,100.0000,0.0000,0.0000,0.0000,100.0000\r\n"
            ",Net,0.0000,0.0000,0.0000,-1.0000,-15.0000,100.0000,0.0000,0.0000,0.0000,84.0000\r\n");

  const CliRun text = Run({"--by", "week", "--from", "2020-12", "--to", "2021-01"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind(" Cashflow by week for ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find("\n For the months 2020-12 through 2021-01, inclusive.\n"), std::string::npos);
  EXPECT_NE(text.out.find("\n Money OUT            ||        2020-W49        2020-W50        2020-W51        "
                          "2020-W52        2020-W53        2021-W01"),
            std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n FD Food              || $          0.00 $          0.00 $          0.00 $          "
                          "1.00 $         15.00 $          0.00"),
            std::string::npos);

  const CliRun html = Run({"--by", "quarter", "--from", "2020-12", "--to", "2021-01", "--format", "html"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_NE(html.out.find("<th>2020-Q4</th><th>2021-Q1</th>"), std::string::npos);
  EXPECT_NE(html.out.find("Cashflow by quarter"), std::string::npos);

  const CliRun year = Run({"--by", "year", "--from", "2020-12", "--to", "2021-01", "--format", "csv"});
  // By calendar year the entry of 3 January moves to 2021: -10 and -1 make -11, and -5 stands
  // alone.
  EXPECT_NE(year.out.find("code,category,2020,2021,total\r\nFD,Food,-11.0000,-5.0000,-16.0000\r\n"),
            std::string::npos)
      << year.out;

  const CliRun forecast = Run({"--by", "week", "--year", "2021", "--forecast"});
  EXPECT_EQ(forecast.status, 2) << "an option combination the report cannot make is a bad argument";
  EXPECT_EQ(forecast.err, "ledgerwise: --forecast needs --by month\n");
}

}  // namespace
