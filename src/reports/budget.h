// Budgets: the plain-text file budget.txt of the data directory holds a
// monthly amount per category ("FD 450.00"); the budget command sets the
// budget of a span of months against what went out and came in, per
// category and in total, with the difference and the share used, and marks
// what is over.
#pragma once

#include <string>
#include <vector>

#include "reports/forecast.h"
#include "reports/month_table.h"

/// The name of the budget file in the data directory.
inline constexpr const char* kBudgetFile = "budget.txt";

/// One line of the budget file that sets a budget.
struct BudgetLine {
  int line = 0;          // its number in the file, from 1
  CategoryRecord category;  // the category it names, as the category file holds it
  Money monthly = 0;     // the budget of one month, zero or more
};

/// The budget lines of a file's text: "CODE AMOUNT" a line, blanks around
/// either, "#" to the end of a line a comment, blank lines skipped. Throws
/// DataError naming the line of a malformed one, of a code that is no
/// category of categories (file: the category file's name) and of a code
/// given twice.
std::vector<BudgetLine> ParseBudget(const std::string& text, const std::vector<CategoryRecord>& categories,
                                    const std::string& file);

/// One row of the budget: a budgeted category.
struct BudgetRow {
  std::string code;  // CP437
  std::string name;  // sixteen characters, CP437
  WideMoney budget = 0;  // the monthly amount times the months
  WideMoney actual = 0;  // the net of the months on the row's side
  WideMoney expected = 0;  // with a forecast: the actual and the forecast's net on the row's side
  bool Over() const { return actual > budget; }
  /// With a forecast: not over yet, but the span is expected to end over.
  bool ExpectedOver() const { return !Over() && expected > budget; }
  WideMoney Difference() const { return budget - actual; }
};

/// The budget of a span of months of one year, by side. A category is on
/// the money-in side when more came in than went out over the whole year,
/// else on the money-out side; its actual amount is the net on that side
/// (money out less refunds, or money in less money out). With a forecast,
/// the forecast of the span counts with the year's entries for the side,
/// and every row and sum has its expected amount as well.
struct BudgetTable {
  MonthSpan span;
  std::vector<BudgetRow> out, in;  // the budgeted categories in budget-file order
  BudgetRow out_total, in_total;  // the sums of those rows (no code or name)
  WideMoney out_unbudgeted = 0, in_unbudgeted = 0;  // the actual of all other categories
  WideMoney out_all = 0, in_all = 0;  // the actual of every category of the side
  bool forecast = false;
  WideMoney out_unbudgeted_expected = 0, in_unbudgeted_expected = 0;
  WideMoney out_all_expected = 0, in_all_expected = 0;
};

/// The budget of the span from the table by month of the whole year of the
/// codes (SpanCategories; the entries' only part in the budget, so that they
/// are read once and never held). forecast: none, or the forecast of the
/// span to set beside the actual.
BudgetTable MakeBudgetTable(const std::vector<BudgetLine>& lines, const std::vector<CategoryRecord>& codes,
                            const MonthTable& all_year, const MonthSpan& span,
                            const Forecast* forecast = nullptr);

/// The share used in "###.## %", or "" when the budget is zero.
std::string UsedShare(WideMoney actual, WideMoney budget);

/// The budget as text (UTF-8, LF line ends).
std::string BudgetText(const BudgetTable& t, const MonthTableHeading& h);

/// The lines the headings of a budget with a forecast add (CP437): what the
/// expected column holds, that the forecast starts after today (MM-DD-YYYY),
/// and what the marks are of.
std::vector<std::string> BudgetForecastLines(const BudgetTable& t, const std::string& today);
