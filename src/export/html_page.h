// The report, the table by month and the budget as one web page each: a
// self-contained HTML file (inline CSS and SVG charts, no script, nothing
// fetched) that reads on a phone and prints on A4. Every figure on a page
// is one that the text of the same command prints, in the same picture:
// the pages lay out the models of reports/ and compute no figure of their own.
#pragma once

#include <string>
#include <vector>

#include "reports/budget.h"
#include "reports/month_table.h"
#include "reports/report_layout.h"

/// The summary of the report: money out and money in by category with
/// subtotals, percentages and a bar chart, the totals and the surplus or
/// deficit, all from s. listed are the categories of s in report order (a
/// category listed twice shows twice, each with its doubled subtotal, as in
/// the report); span the months the report covers.
std::string SummaryHtml(const ReportSummary& s, const std::vector<CategoryRecord>& listed,
                        const MonthSpan& span, const MonthTableHeading& h);

/// The table by month: a column chart of money out and money in per month
/// with the net as a line, then the category-by-month tables.
std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h);

/// The budget: the share used of every budgeted category as bars, those
/// over budget marked, then the budget table.
std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h);
