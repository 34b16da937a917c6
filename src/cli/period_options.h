// The options that name a time: --year (four digits, or today's year when
// not given) and --months (A-B, or one month).
#pragma once

#include <string>

#include "platform/clock.h"
#include "reports/month_table.h"

namespace CLI {
class App;
class Option;
}  // namespace CLI

/// True when text is a year the --year option takes; else false, with why
/// ("\"96\" is not a four-digit year").
bool CheckYear(const std::string& text, std::string* why);

/// True when text is a range --months takes; else false, with why.
bool CheckMonths(const std::string& text, std::string* why);

/// The year of a --year option (four digits), or today's year when empty.
/// Throws CliError for a text that is no year.
std::string YearOrToday(const std::string& option, Clock& clock);

/// The month texts of a --months option, as the report screen pads them
/// ("3" becomes "03"). Throws CliError for a range that is not 1-12 or runs
/// backwards.
void ParseMonths(const std::string& option, std::string* first, std::string* last);

/// The span of --from and --to, as ParseMonthSpan reads them. Throws
/// CliError, a bad argument, with its reason for a span it refuses.
MonthSpan SpanOfOptions(const std::string& from, const std::string& to);

/// Adds --year to a command, bound to year and checked by CheckYear, with
/// its line of help.
CLI::Option* AddYearOption(CLI::App& app, std::string& year, const char* help);
