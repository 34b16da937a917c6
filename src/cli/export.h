// The read-out commands: the report on standard output, byte for byte what
// a report sent to a FILE holds, and the export of a year as CSV for a
// spreadsheet or as a plain-text accounting journal.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"
#include "reports/report_rules.h"

struct ReportArgs {
  std::string year;             // empty: today's year
  std::string months = "1-12";  // A-B, or one month
  std::string categories;       // CODE,CODE...; empty: all, in category-file order
  std::string note;             // the one-line note at the top, UTF-8
  bool full = false;            // with the line items
};

/// The month texts of a --months option, as the report screen pads them
/// ("3" becomes "03"). Throws CliError for a range that is not 1-12 or runs
/// backwards.
void ParseMonths(const std::string& option, std::string* first, std::string* last);

int RunReport(CliContext& c, const std::string& dir, const ReportArgs& a);

/// CSV (RFC 4180, CR LF): a header row, then one row per entry, oldest
/// first: ISO date, code, category name, amount with four decimals, note.
std::string CsvExport(const YearData& y);

/// The export of the year's entries to standard output; format is "csv",
/// "journal" (cli/journal.h) or "beancount" (cli/beancount.h).
int RunExport(CliContext& c, const std::string& dir, const std::string& year, const std::string& format);
