// The budget command: reading the year and budget.txt, and the text or the
// page on standard output.
#include "cli/budget_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/forecast_book.h"
#include "data/settings.h"
#include "export/budget_html.h"
#include "export/report_json.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/text_reader.h"
#include "reports/budget.h"

namespace {

// The initial values are the defaults that stand when an option is absent. The help texts in
// AddBudget repeat them, so the two have to change together.
struct BudgetArgs {
  std::string year;             // empty: this year
  std::string months = "1-12";  // A-B
  std::string format = "text";  // text or html
  bool forecast = false;        // the expected end of the span beside the actual
};

// Collects the year's categories, the budget lines and the month table, joins them in
// MakeBudgetTable and prints the result. The output is written only at the end, so an exception on
// the way leaves standard output without a partial report.
int RunBudget(CliContext& c, const BudgetArgs& b) {
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  const std::string year = YearOrToday(b.year, c.clock);
  std::string first, last;
  ParseMonths(b.months, &first, &last);
  // Both ends carry the same year, so a span never crosses a year end: year 2024 with months 3-6
  // gives {2024, 3, 2024, 6}.
  const MonthSpan span{std::stoi(year), std::stoi(first), std::stoi(year), std::stoi(last)};
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  const SpanYears data = ReadSpanYears(cp.p, span, SpanEntries::kLeftInFiles);
  std::string text;
  if (!ReadSettingsFile(dir, kBudgetFile, &text))
    throw CliError(std::string("no ") + kBudgetFile + " in " + dir +
                   " (ledgerwise budget --help shows its form)");
  // The categories the budget sums: each code of the year once.
  const std::vector<CategoryRecord> codes = SpanCategories(data);
  // The text is turned into CP437 first because the category records hold their codes in that code
  // page.
  const std::vector<BudgetLine> lines = ParseBudget(ToCp437Text(text), codes, year + "CATS.DAT");
  std::optional<Forecast> forecast;
  if (b.forecast) forecast = ReadForecast(c, cp, span);
  // The year's entries, read once, folded into the table by month of the whole year.
  const MonthTable year_by_month =
      ReadPeriodTable(cp.p, data, codes, {span.first_year, 1, span.first_year, 12}, ReportPeriod::kMonth);
  // The month table covers all twelve months even when the span is shorter, so the span goes along
  // separately. Without --forecast the pointer is null.
  const BudgetTable table = MakeBudgetTable(lines, codes, year_by_month, span, forecast ? &*forecast : nullptr);
  const MonthTableHeading heading{cp.p.UserName, c.clock.Today(), cp.p.CurrencyChar, ""};
  // Text is the fallback for whatever is neither html nor json; the check on --format in AddBudget
  // keeps other words from getting here.
  const std::string out = b.format == "html"   ? BudgetHtml(table, heading)
                          : b.format == "json" ? BudgetJson(table, heading)
                                               : BudgetText(table, heading);
  c.out << out;
  return kExitOk;
}

// The options write into the BudgetArgs through references while the command line is parsed, after
// this function has returned. The returned lambda holds a shared_ptr copy, which keeps the struct
// alive until the run reads it.
CommandRun AddBudget(CLI::App& budget) {
  auto b = std::make_shared<BudgetArgs>();
  AddYearOption(budget, b->year, "The year (default: this year)");
  budget.add_option("--months", b->months, "First and last month (default 1-12)")
      ->check(Checked(CheckMonths))
      ->type_name("A-B");
  budget.add_option("--format", b->format, "text (default), html (a page for a browser) or json")
      ->check(OneOf({"text", "html", "json"}))
      ->type_name("FORMAT");
  budget.add_flag("--forecast", b->forecast,
                  "Expected beside Actual: with what schedule.txt will post after today");
  budget.footer(
      "\nbudget.txt, in the data directory, holds one line per category: its code and the\n"
      "budget of one month, money out and money in alike as a positive amount. Blank\n"
      "lines and everything from # to the end of a line are left out:\n\n"
      "  # monthly budget\n"
      "  FD 450.00   # groceries\n"
      "  RE 1150\n"
      "  PY 3240.00  # salary: more than budgeted is OVER as well\n");
  return [b](CliContext& c) { return RunBudget(c, *b); };
}

}  // namespace

const Command kBudgetCommand = {
    "budget",
    "The budget of budget.txt against the entries: per category and in total the budget, the "
    "actual amount, the difference and the share used; OVER marks what is over",
    AddBudget};
