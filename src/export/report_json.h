// The reports as JSON documents (--format json): the report's summary, the
// table by month and the budget, from the same values as their text.
#pragma once

#include <string>
#include <vector>

#include "reports/budget.h"
#include "reports/month_table.h"
#include "reports/report_layout.h"

/// The summary of a report of span's months of one year: money out and
/// money in per listed category (in report order, a category listed twice
/// twice) with its share of the section, the totals and the balance.
std::string SummaryJson(const ReportSummary& s, const std::vector<CategoryRecord>& listed,
                        const MonthSpan& span, const MonthTableHeading& h);

/// The table by month: every listed category of each side with its months
/// and total, the sides' totals and the net.
std::string MonthTableJson(const MonthTable& t, const MonthTableHeading& h);

/// The budget: every budgeted category of each side with budget, actual,
/// difference, share used and whether it is over, the sides' totals.
std::string BudgetJson(const BudgetTable& t, const MonthTableHeading& h);
