// Money over time: money out and money in of the report's categories,
// period by period (weeks, months, quarters or years) over any span of
// months, also across years, as a table of categories by periods with row
// totals, column totals and the net of each period (by the report's
// rules), and its text layout. A span's years are read one at a time, each
// folded into the table as its records come, through one buffer of records
// used again for every year. The CSV layout is export/month_table_csv, the
// web page export/month_table_html.
#pragma once

#include <string>
#include <vector>

#include "base/program.h"
#include "data/money.h"
#include "data/year_read.h"
#include "reports/periods.h"
#include "reports/report_rules.h"

/// The span of --from and --to (YYYY-MM each; either may be left out: then
/// the span starts in January of the last month's year or ends in December
/// of the first month's year). Throws DataError for a text that is no month
/// or a span that runs backwards.
MonthSpan ParseMonthSpan(const std::string& from, const std::string& to);

/// One category's sums, per period of the span and in all.
struct MonthRow {
  std::string code;  // two characters, CP437
  std::string name;  // sixteen characters as stored, CP437
  std::vector<WideMoney> cells;
  WideMoney total = 0;
  /// With a forecast: whether each cell, then the total, is shown as
  /// expected (it holds forecast amounts, or its month is a forecast month).
  std::vector<bool> expected;
};

/// The table of a span: a column per period the span's months touch, a
/// row per listed category for money out (held as positive amounts) and for
/// money in, in list order (a category listed twice has two rows and counts
/// twice in the totals), the totals per period and in all, and the net
/// (money in less money out) of each period and in all.
struct MonthTable {
  MonthSpan span;
  ReportPeriod by = ReportPeriod::kMonth;
  std::vector<std::string> columns;  // the name of each period: 2026-W09, 2026-03, 2026-Q1, 2026
  std::vector<MonthRow> out, in;
  std::vector<WideMoney> out_total, in_total, net;
  WideMoney out_sum = 0, in_sum = 0, net_sum = 0;
  /// With a forecast (reports/forecast): its amounts are in the figures
  /// above; the months from first_forecast on (an index; Count() when
  /// none) come after the current month and are forecast months; the
  /// totals' and the net's expected marks as in MonthRow, and the forecast
  /// part of each month's totals (for the chart).
  bool forecast = false;
  int first_forecast = 0;
  std::vector<bool> out_expected, in_expected, net_expected;
  std::vector<WideMoney> out_forecast, in_forecast;
};

/// The lines the headings of a table with a forecast add (CP437): that it
/// starts after today (MM-DD-YYYY), and which months are forecast.
std::vector<std::string> ForecastHeadingLines(const MonthTable& t, const std::string& today);

/// The years of the span with what was read of them; a year without files
/// has no entries.
struct SpanYears {
  std::vector<YearData> years;
  std::vector<std::string> missing;  // the years of the span without files
};

/// Whether ReadSpanYears reads the entries or leaves them in their files
/// for ReadPeriodTable.
enum class SpanEntries { kRead, kLeftInFiles };

/// Reads every year the span touches: the category files, and the entry
/// files as entries says. Throws DataError when none of them has files.
SpanYears ReadSpanYears(Program& p, const MonthSpan& span, SpanEntries entries = SpanEntries::kRead);

/// The categories of the years together: each code once, in the order of
/// first appearance (earliest year first), with the name the latest year
/// gives it.
std::vector<CategoryRecord> SpanCategories(const SpanYears& y);

/// The sums of a table while the entries are folded in, year by year.
struct PeriodSums {
  PeriodColumns columns;
  CodeGroups codes;
  std::vector<WideMoney> out, in;  // per distinct code, per column
  // By week: the column of each day (month by month, days 0 to 31 as
  // written) of the year last folded, worked out once a year rather than
  // once an entry.
  int days_of_year = 0;
  std::vector<int> day_columns;
};

/// Sums of zero for the listed categories over the span's periods.
PeriodSums StartPeriodSums(const std::vector<CategoryRecord>& listed, const MonthSpan& span, ReportPeriod by);

/// Adds entries of the year (four digits as a number) into the periods they
/// fall in, by the report's rules (ReportMonth, ReportDay, CountedAmount):
/// entries of other codes, of no month and of months outside the span are
/// left out, and so is the most negative amount.
void FoldEntries(PeriodSums* sums, int year, EntryChunk entries);

/// The table of the sums: the rows of the listed categories (those the sums
/// were started with), the totals and the net.
MonthTable FinishPeriodTable(const PeriodSums& sums, const std::vector<CategoryRecord>& listed);

/// The table of entries held in memory (FoldEntries over every year).
MonthTable BuildMonthTable(const SpanYears& y, const std::vector<CategoryRecord>& listed,
                           const MonthSpan& span, ReportPeriod by = ReportPeriod::kMonth);

/// The table of the years' entry files (y as ReadSpanYears gives it with
/// the entries left in their files): each year's records read a chunk at a
/// time into one buffer used again for every year and folded in as they
/// come, so that a span of any length holds no more than one chunk.
MonthTable ReadPeriodTable(Program& p, const SpanYears& y, const std::vector<CategoryRecord>& listed,
                           const MonthSpan& span, ReportPeriod by);

/// What the text's heading names besides the table.
struct MonthTableHeading {
  std::string user_name;  // CP437
  std::string today;      // MM-DD-YYYY
  std::string currency;   // CP437, before every amount
  std::string note;       // CP437; blanks only print nothing
};

/// The table as text (UTF-8, LF line ends): each section's categories with
/// a sum other than zero, its total line, then the net of each period.
/// Amounts in the " ##,###,###.##" picture after the currency character.
std::string MonthTableText(const MonthTable& t, const MonthTableHeading& h);

/// True when every cell of the row is zero (the layouts leave such a row out).
bool IsZeroRow(const MonthRow& r);

/// The width of a row's label in the tables: " CC ", the sixteen-character
/// name and one blank.
constexpr size_t kTableLabelWidth = 21;
