// --year and --months: their checks and their values.
#include "cli/period_options.h"

#include <CLI/CLI.hpp>

#include "cli/cli_error.h"
#include "cli/option_checks.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"
#include "reports/report_rules.h"

namespace {

// One month text of --months: one or two digits, 1 to 12.
int MonthValue(const std::string& text) {
  // Only one or two digits get past this, so stoi can neither throw nor overflow. 0 stands for a
  // bad text, which ParseMonths tests for.
  if (text.empty() || text.size() > 2 || !IsDigit(text[0]) || (text.size() == 2 && !IsDigit(text[1])))
    return 0;
  const int value = std::stoi(text);
  return value >= 1 && value <= 12 ? value : 0;
}

}  // namespace

bool CheckYear(const std::string& text, std::string* why) {
  if (IsYearText(text)) return true;
  *why = "\"" + text + "\" is not a four-digit year";
  return false;
}

// Runs ParseMonths and drops its results, so the validator and the command follow one rule.
bool CheckMonths(const std::string& text, std::string* why) {
  std::string first, last;
  try {
    ParseMonths(text, &first, &last);
  } catch (const CliError&) {
    *why = "\"" + text + "\" is not a range of months such as 1-12 or 3-5";
    return false;
  }
  return true;
}

std::string YearOrToday(const std::string& option, Clock& clock) {
  if (option.empty()) {
    // Relies on the clock's text ending in the four-digit year.
    const std::string today = clock.Today();
    return today.substr(today.size() - 4);
  }
  // Covers texts that did not pass through the validator of AddYearOption.
  if (std::string why; !CheckYear(option, &why)) throw CliError("--year: " + why, CliErrorKind::kBadArguments);
  return option;
}

MonthSpan SpanOfOptions(const std::string& from, const std::string& to) {
  try {
    return ParseMonthSpan(from, to);
  } catch (const DataError& bad) {
    throw CliError(bad.what(), CliErrorKind::kBadArguments);
  }
}

// Without a dash the one month is both ends: "3" gives "03" and "03". In "1-2-3" the second part
// is "2-3", which MonthValue refuses. The results are written only once the range is good.
void ParseMonths(const std::string& option, std::string* first, std::string* last) {
  const size_t dash = option.find('-');
  std::string a = option.substr(0, dash);
  std::string b = dash == std::string::npos ? a : option.substr(dash + 1);
  const int from = MonthValue(a), to = MonthValue(b);
  if (from == 0 || to == 0 || to < from)
    throw CliError("--months: \"" + option + "\" is not a range of months such as 1-12 or 3-5",
                   CliErrorKind::kBadArguments);
  *first = PaddedMonth(a);
  *last = PaddedMonth(b);
}

// CLI11 keeps a reference to year, so it must outlive the parsing. The check does not run when the
// option is absent, which leaves year empty for YearOrToday.
CLI::Option* AddYearOption(CLI::App& app, std::string& year, const char* help) {
  return app.add_option("--year", year, help)->check(Checked(CheckYear))->type_name("YEAR");
}
