// Money over time: money out and money in of the report's categories, month
// by month over any span of months, also across years, as a table of
// categories by months with row totals, column totals and the net of each
// month; laid out as text or as CSV.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"
#include "data/money.h"

using WideMoney = __int128;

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
/// of the first month's year). Throws CliError for a text that is no month
/// or a span that runs backwards.
MonthSpan ParseMonthSpan(const std::string& from, const std::string& to);

/// One category's sums, per month of the span and in all.
struct MonthRow {
  std::string code;  // two characters, CP437
  std::string name;  // sixteen characters as stored, CP437
  std::vector<WideMoney> cells;
  WideMoney total = 0;
};

/// The table of a span: a row per listed category for money out (held as
/// positive amounts) and for money in, in list order (a category listed
/// twice has two rows and counts twice in the totals), and the totals per
/// month and in all.
struct MonthTable {
  MonthSpan span;
  std::vector<MonthRow> out, in;
  std::vector<WideMoney> out_total, in_total;
  WideMoney out_sum = 0, in_sum = 0;
};

/// The years of the span with what was read of them; a year without files
/// has no entries.
struct SpanYears {
  std::vector<YearData> years;
  std::vector<std::string> missing;  // the years of the span without files
};

/// Reads every year the span touches. Throws CliError when none of them
/// has files.
SpanYears ReadSpanYears(Program& p, const MonthSpan& span);

/// The categories of the years together: each code once, in the order of
/// first appearance (earliest year first), with the name the latest year
/// gives it.
std::vector<CategoryRecord> SpanCategories(const SpanYears& y);

/// Sums the entries of the listed categories into the months they fall in
/// (the month of an entry is its date's first two characters, as in the
/// report); entries of other codes are left out, and so is an amount
/// without a positive counterpart (the most negative one), as the report
/// leaves it out.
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

/// The table as CSV (RFC 4180, CR LF): a heading row "code,category", the
/// months as YYYY-MM and "total"; then a row per category with a sum other
/// than zero, money out negative and money in positive with four decimals
/// as export csv signs them, and the rows of the totals and the net.
std::string MonthTableCsv(const MonthTable& t);

/// The sum as decimal text with four decimals ("-12.3400").
std::string WideMoneyText(WideMoney value);

/// The sum in the picture " ##,###,###.##"; one beyond the 64-bit range
/// as the overflow mark.
std::string WideAmount(WideMoney value);

/// The width of a row's label in the tables: " CC ", the sixteen-character
/// name and one blank.
constexpr size_t kTableLabelWidth = 21;

/// The text with blanks after it up to width; a longer text stays whole.
std::string Padded(std::string text, size_t width);
