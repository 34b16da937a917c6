// The export of a year as CSV for a spreadsheet.
#pragma once

#include <string>

#include "data/year_read.h"
#include "export/csv_field.h"

/// CSV (RFC 4180, CR LF): a header row, then one row per entry, oldest
/// first: ISO date, code, category name, amount with four decimals, note;
/// the code, the name and the note are text cells written as mode says.
std::string CsvExport(const YearData& y, CsvText mode);
