// The budget as a web page (export/html_page gives its frame).
#pragma once

#include <string>

#include "reports/budget.h"
#include "reports/month_table.h"

/// The budget: the share used of every budgeted category as bars, those
/// over budget marked, then the budget table.
std::string BudgetHtml(const BudgetTable& t, const MonthTableHeading& h);
