// The table by month as CSV, for a spreadsheet.
#pragma once

#include <string>

#include "export/csv_field.h"
#include "reports/month_table.h"

/// The table as CSV (RFC 4180, CR LF): a heading row "code,category", the
/// months as YYYY-MM and "total"; then a row per category with a sum other
/// than zero, money out negative and money in positive with four decimals
/// as export csv signs them, and the rows of the totals and the net. With
/// a forecast, a forecast month's heading is "YYYY-MM forecast". The codes
/// and names are text cells written as mode says.
std::string MonthTableCsv(const MonthTable& t, CsvText mode);
