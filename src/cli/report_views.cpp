// The report's views: which months and categories the options mean, and
// the table by month as text or CSV, and the pages of export/html_page.
#include "cli/report_views.h"

#include <CLI/CLI.hpp>

#include "export/html_page.h"
#include "export/month_table_csv.h"
#include "platform/cp437.h"
#include "reports/month_table.h"
#include "reports/report_rules.h"

namespace {

constexpr size_t kNoteWidth = 76;  // as the report's note

}  // namespace

void AddReportViewOptions(CLI::App* report, ReportViewArgs* v) {
  report->add_option("--by", v->by, "month: a table of categories by months, with totals and net")
      ->check(CLI::IsMember({"month"}))
      ->type_name("month");
  // --from and --to stand instead of --year and --months; that is checked
  // after the parse (period_given), as CLI11's own exclusion would list the
  // options in an order that changes from one run to the next.
  report->add_option("--from", v->from, "With --by month: the first month (instead of --year, --months)")
      ->type_name("YYYY-MM");
  report->add_option("--to", v->to, "With --by month: the last month (may be of a later year)")
      ->type_name("YYYY-MM");
  report
      ->add_option("--format", v->format,
                   "text (default), csv (with --by month) or html (one page to open in a browser)")
      ->check(CLI::IsMember({"text", "csv", "html"}))
      ->type_name("FORMAT");
}

bool IsReportView(const ReportViewArgs& v) {
  return !v.by.empty() || !v.from.empty() || !v.to.empty() || v.format != "text";
}

int RunReportView(CliContext& c, const std::string& dir, const ReportArgs& a, const ReportViewArgs& v) {
  RequireDirectory(dir);
  if (!v.by.empty() && v.by != "month") throw CliError("--by: \"" + v.by + "\" is not month");
  if (v.format != "text" && v.format != "csv" && v.format != "html")
    throw CliError("--format: \"" + v.format + "\" is not text, csv or html");
  const bool by_month = v.by == "month";
  if (v.period_given && (!v.from.empty() || !v.to.empty()))
    throw CliError("--from and --to stand instead of --year and --months");
  if (!by_month && (!v.from.empty() || !v.to.empty())) throw CliError("--from and --to need --by month");
  if (!by_month && v.format == "csv") throw CliError("--format csv needs --by month");
  if (a.full) throw CliError("--full lists every entry, which only the text report does");

  MonthSpan span;
  if (!v.from.empty() || !v.to.empty()) {
    span = ParseMonthSpan(v.from, v.to);
  } else {
    const int year = std::stoi(YearOrToday(a.year, c.clock));
    std::string first, last;
    ParseMonths(a.months, &first, &last);
    span = {year, std::stoi(first), year, std::stoi(last)};
  }
  CliProgram cp(c.clock, dir);
  ReadSettingsUnchanged(cp.p);
  const SpanYears years = ReadSpanYears(cp.p, span);
  for (const std::string& y : years.missing)
    c.err << "ledgerwise: no data of " << y << " in " << dir << ": its months count as empty\n";
  const std::string file =
      years.years.size() == 1 ? years.years[0].year + "CATS.DAT"
                              : "the category files of " + years.years.front().year + " to " +
                                    years.years.back().year;
  // One year lists its category file as the report does, a code that
  // stands twice counting twice; several years each code once.
  const std::vector<CategoryRecord> listed = ReportCategories(
      years.years.size() == 1 ? years.years[0].categories : SpanCategories(years), a.categories, file);
  const MonthTableHeading heading{cp.p.UserName, c.clock.Today(), cp.p.CurrencyChar,
                                  ToCp437Text(a.note).substr(0, kNoteWidth)};
  // The whole text is built first, so that a failure writes nothing. The
  // summary page is the report's own summary (one year, as --year gives).
  std::string text;
  if (!by_month) {
    const ReportExtraction x =
        ExtractReport(years.years[0].entries, listed, span.first_month, span.last_month);
    text = SummaryHtml(SummarizeReport(x), listed, span, heading);
  } else {
    const MonthTable table = BuildMonthTable(years, listed, span);
    text = v.format == "csv"    ? MonthTableCsv(table)
           : v.format == "text" ? MonthTableText(table, heading)
                                : ByMonthHtml(table, heading);
  }
  c.out << text;
  return kExitOk;
}
