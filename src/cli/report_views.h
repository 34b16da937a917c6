// The other views of the report command: the table by month (text or CSV)
// and the pages for a browser, on the options the report has and those of
// its own (--by, --from, --to, --format).
#pragma once

#include <string>

#include "cli/export.h"

namespace CLI {
class App;
}

struct ReportViewArgs {
  std::string by;               // "month", or empty: the report's summary
  std::string from, to;         // YYYY-MM; instead of --year and --months
  std::string format = "text";  // text, csv or html
  bool period_given = false;    // --year or --months was on the command line
};

/// Adds --by, --from, --to and --format to the report command.
void AddReportViewOptions(CLI::App* report, ReportViewArgs* v);

/// True when the options ask for one of these views rather than the report.
bool IsReportView(const ReportViewArgs& v);

/// Writes the view the options ask for to standard output; a year of the
/// span without files is named on standard error and counts as empty.
int RunReportView(CliContext& c, const std::string& dir, const ReportArgs& a, const ReportViewArgs& v);
