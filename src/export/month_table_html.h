// The table by month as a web page (export/html_page gives its frame).
#pragma once

#include <string>

#include "reports/month_table.h"

/// The table by month: a column chart of money out and money in per month
/// with the net as a line, then the category-by-month tables.
std::string ByMonthHtml(const MonthTable& t, const MonthTableHeading& h);
