// The report, the table by month and the budget as one web page each: a
// self-contained HTML file (inline CSS and SVG charts, no script, nothing
// fetched) that reads on a phone and prints on A4. Every figure on a page
// is one that the text of the same command prints, in the same picture.
#pragma once

#include <string>
#include <vector>

#include "cli/budget.h"
#include "cli/by_month.h"

/// The summary of the report: money out and money in by category with
/// subtotals, percentages and a bar chart, the totals and the surplus or
/// deficit. listed are the categories in report order; t their table
/// (a category listed twice shows twice, each with its doubled subtotal,
/// as in the report).
std::string SummaryHtml(const MonthTable& t, const MonthTableHeading& h);

/// The table by month: a column chart of money out and money in per month
/// with the net as a line, then the category-by-month tables.
std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h);

/// The budget: the share used of every budgeted category as bars, those
/// over budget marked, then the budget table.
std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h);

/// The report's percentage of a part of a total in hundredths of a percent:
/// part / total rounded to four decimals, exact halves to the even
/// neighbour (0 for a zero total).
WideMoney ReportPercent(WideMoney part, WideMoney total);
