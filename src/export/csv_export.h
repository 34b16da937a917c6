// The export of a year as CSV for a spreadsheet.
#pragma once

#include <string>

#include "data/year_read.h"

/// CSV (RFC 4180, CR LF): a header row, then one row per entry, oldest
/// first: ISO date, code, category name, amount with four decimals, note.
std::string CsvExport(const YearData& y);
