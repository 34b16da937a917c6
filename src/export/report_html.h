// The report's summary as a web page (export/html_page gives its frame).
#pragma once

#include <string>
#include <vector>

#include "reports/month_table.h"
#include "reports/report_layout.h"

/// The summary of the report: money out and money in by category with
/// subtotals, percentages and a bar chart, the totals and the surplus or
/// deficit, all from s. listed are the categories of s in report order (a
/// category listed twice shows twice, each with its doubled subtotal, as in
/// the report); span the months the report covers.
std::string SummaryHtml(const ReportSummary& s, const std::vector<CategoryRecord>& listed,
                        const MonthSpan& span, const MonthTableHeading& h);
