// Money over time: money out and money in of the report's categories, month
// by month over any span of months, also across years, as a table of
// categories by months with row totals, column totals and the net of each
// month (by the report's rules), and its text layout. The CSV layout is
// export/month_table_csv, the web page export/month_table_html.
#pragma once

#include <string>
#include <vector>

#include "base/program.h"
#include "data/money.h"
#include "data/year_read.h"

/// A span of whole months, first to last inclusive.
struct MonthSpan {
  int first_year = 0, first_month = 0;
  int last_year = 0, last_month = 0;
  /// The number of months.
  int Count() const { return (last_year - first_year) * 12 + last_month - first_month + 1; }
};

/// "YYYY-MM" of the k-th month of the span (from 0).
std::string MonthName(const MonthSpan& span, int k);

/// The span of --from and --to (YYYY-MM each; either may be left out: then
/// the span starts in January of the last month's year or ends in December
/// of the first month's year). Throws DataError for a text that is no month
/// or a span that runs backwards.
MonthSpan ParseMonthSpan(const std::string& from, const std::string& to);

/// One category's sums, per month of the span and in all.
struct MonthRow {
  std::string code;  // two characters, CP437
  std::string name;  // sixteen characters as stored, CP437
  std::vector<WideMoney> cells;
  WideMoney total = 0;
  /// With a forecast: whether each cell, then the total, is shown as
  /// expected (it holds forecast amounts, or its month is a forecast month).
  std::vector<bool> expected;
};

/// The table of a span: a row per listed category for money out (held as
/// positive amounts) and for money in, in list order (a category listed
/// twice has two rows and counts twice in the totals), the totals per
/// month and in all, and the net (money in less money out) of each month
/// and in all.
struct MonthTable {
  MonthSpan span;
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

/// Reads every year the span touches. Throws DataError when none of them
/// has files.
SpanYears ReadSpanYears(Program& p, const MonthSpan& span);

/// The categories of the years together: each code once, in the order of
/// first appearance (earliest year first), with the name the latest year
/// gives it.
std::vector<CategoryRecord> SpanCategories(const SpanYears& y);

/// Sums the entries of the listed categories into the months they fall in,
/// by the report's rules (ReportMonth, CountedAmount): entries of other
/// codes and of no month are left out, and so is the most negative amount.
MonthTable BuildMonthTable(const SpanYears& y, const std::vector<CategoryRecord>& listed,
                           const MonthSpan& span);

/// What the text's heading names besides the table.
struct MonthTableHeading {
  std::string user_name;  // CP437
  std::string today;      // MM-DD-YYYY
  std::string currency;   // CP437, before every amount
  std::string note;       // CP437; blanks only print nothing
};

/// The table as text (UTF-8, LF line ends): each section's categories with
/// a sum other than zero, its total line, then the net of each month.
/// Amounts in the " ##,###,###.##" picture after the currency character.
std::string MonthTableText(const MonthTable& t, const MonthTableHeading& h);

/// True when every cell of the row is zero (the layouts leave such a row out).
bool IsZeroRow(const MonthRow& r);

/// The width of a row's label in the tables: " CC ", the sixteen-character
/// name and one blank.
constexpr size_t kTableLabelWidth = 21;
