// The report command. Each view's text is built whole before anything is
// written, so that a bad record writes nothing; the text report, which no
// record can stop once the year is read, is written as it is laid out.
#include "cli/report_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "export/month_table_csv.h"
#include "reports/month_table.h"
#include "reports/report_rules.h"
#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/forecast_book.h"
#include "data/settings.h"
#include "export/report_html.h"
#include "export/month_table_html.h"
#include "export/report_json.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "data/records.h"
#include "data/year_read.h"
#include "platform/cp437.h"
#include "reports/forecast.h"
#include "reports/report_builder.h"

namespace {

constexpr size_t kNoteWidth = kReportNoteWidth;
constexpr CliErrorKind kBad = CliErrorKind::kBadArguments;

struct ReportArgs {
  std::string year;             // empty: today's year
  std::string months = "1-12";  // A-B, or one month
  std::string categories;       // CODE,CODE...; empty: all, in category-file order
  std::string note;             // the one-line note at the top, UTF-8
  bool full = false;            // with the line items
  std::string by;               // week, month, quarter or year; empty: the report's summary
  std::string from, to;         // YYYY-MM; instead of --year and --months
  std::string format = "text";  // text, csv or html
  bool raw = false;             // CSV text cells as they are, formulas included
  bool period_given = false;    // --year or --months was on the command line
  bool forecast = false;        // with --by month: add what the schedules bring after today
};

// True when the options ask for one of the views rather than the report.
bool IsReportView(const ReportArgs& a) {
  return !a.by.empty() || !a.from.empty() || !a.to.empty() || a.format != "text" || a.forecast || a.raw;
}

int RunReport(CliContext& c, const ReportArgs& a) {
  RequireDirectory(c.dir);
  const std::string year = YearOrToday(a.year, c.clock);
  std::string first, last;
  ParseMonths(a.months, &first, &last);
  CliProgram cp(c.clock, c.dir);
  ReadSettingsUnchanged(cp.p);
  // The line items need the year's entries; the summaries only the sums of
  // each code, gathered a chunk at a time as the year is read.
  const int first_month = std::stoi(first), last_month = std::stoi(last);  // digits, as ParseMonths checked
  std::vector<EntryRecord> buffer;
  ReportCodeSums sums(first_month, last_month);
  const YearData y = a.full ? ReadYear(cp.p, year) : ReadYearChunks(cp.p, year, &buffer, [&](EntryChunk chunk) {
    AddReportCodeSums(&sums, chunk);
  });
  const std::vector<CategoryRecord> categories =
      ReportCategories(y.categories, a.categories, cp.p.YearCategoryFile);
  const std::string note = ToCp437Text(a.note).substr(0, kNoteWidth);
  const ReportOptions options =
      MakeReportOptions(cp.p, first, last, a.full ? ReportKind::kFull : ReportKind::kSummary,
                        ReportDestination::kPrinterOrFile, note);
  // Nothing can fail once the year is read: the text goes out as it is laid out.
  const ReportExtraction x = a.full ? ExtractReport(y.entries, categories, first_month, last_month)
                                    : ExtractReportSums(sums, categories);
  WriteReportText(c.out, x, y.entries, categories, options);
  return kExitOk;
}

// The view the options ask for; a year of the span without files is named
// on standard error and counts as empty.
int RunReportView(CliContext& c, const ReportArgs& a) {
  // --by and --format hold one of their words: their options' checks refused any other.
  ReportPeriod by = ReportPeriod::kMonth;
  const bool by_period = !a.by.empty() && ParsePeriod(a.by, &by);
  if (a.period_given && (!a.from.empty() || !a.to.empty()))
    throw CliError("--from and --to stand instead of --year and --months", kBad);
  if (!by_period && (!a.from.empty() || !a.to.empty()))
    throw CliError("--from and --to need --by month (or week, quarter or year)", kBad);
  if (!by_period && a.format == "csv") throw CliError("--format csv needs --by month (or week, quarter or year)", kBad);
  if (a.raw && a.format != "csv") throw CliError("--raw needs --format csv", kBad);
  if (a.full) throw CliError("--full lists every entry, which only the text report does", kBad);
  if (a.forecast && (!by_period || by != ReportPeriod::kMonth)) throw CliError("--forecast needs --by month", kBad);
  RequireDirectory(c.dir);

  MonthSpan span;
  if (!a.from.empty() || !a.to.empty()) {
    span = SpanOfOptions(a.from, a.to);
  } else {
    const int year = std::stoi(YearOrToday(a.year, c.clock));
    std::string first, last;
    ParseMonths(a.months, &first, &last);
    span = {year, std::stoi(first), year, std::stoi(last)};
  }
  CliProgram cp(c.clock, c.dir);
  ReadSettingsUnchanged(cp.p);
  // A table leaves the entries in their files until it folds them in.
  const SpanYears years =
      ReadSpanYears(cp.p, span, by_period ? SpanEntries::kLeftInFiles : SpanEntries::kRead);
  for (const std::string& y : years.missing)
    c.err << "ledgerwise: no data of " << y << " in " << c.dir << ": its months count as empty\n";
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
  if (!by_period) {
    const ReportExtraction x =
        ExtractReport(years.years[0].entries, listed, span.first_month, span.last_month);
    text = a.format == "json" ? SummaryJson(SummarizeReport(x), listed, span, heading)
                              : SummaryHtml(SummarizeReport(x), listed, span, heading);
  } else {
    MonthTable table = ReadPeriodTable(cp.p, years, listed, span, by);
    if (a.forecast) AddForecast(&table, ReadForecast(c, cp, span), listed);
    text = a.format == "csv"    ? MonthTableCsv(table, a.raw ? CsvText::kRaw : CsvText::kGuarded)
           : a.format == "text" ? MonthTableText(table, heading)
           : a.format == "json" ? MonthTableJson(table, heading)
                                : ByMonthHtml(table, heading);
  }
  c.out << text;
  return kExitOk;
}

CommandRun AddReport(CLI::App& report) {
  auto a = std::make_shared<ReportArgs>();
  AddYearOption(report, a->year, "The year (default: this year)");
  report.add_option("--months", a->months, "First and last month (default 1-12)")
      ->check(Checked(CheckMonths))
      ->type_name("A-B");
  report.add_flag("--full", a->full, "Add every entry, by category (a full report)");
  report
      .add_option("--categories", a->categories,
                  "Only these, in this order (default: all, in category-file order)")
      ->type_name("CODE,...");
  report.add_option("--note", a->note, "A one-line note at the top")->type_name("TEXT");
  report
      .add_option("--by", a->by,
                  "A table of categories by week (ISO 8601), month, quarter or year, with totals and net")
      ->check(OneOf({"week", "month", "quarter", "year"}))
      ->type_name("PERIOD");
  // --from and --to stand instead of --year and --months; that is checked
  // after the parse (period_given), as CLI11's own exclusion would list the
  // options in an order that changes from one run to the next.
  report.add_option("--from", a->from, "With --by: the first month (instead of --year, --months)")
      ->type_name("YYYY-MM");
  report.add_option("--to", a->to, "With --by: the last month (may be of a later year)")
      ->type_name("YYYY-MM");
  report
      .add_option("--format", a->format,
                  "text (default), csv (with --by), html (a page for a browser) or json")
      ->check(OneOf({"text", "csv", "html", "json"}))
      ->type_name("FORMAT");
  report.add_flag("--forecast", a->forecast,
                  "With --by month: add what schedule.txt will post after today (months ahead marked ~)");
  report.add_flag("--raw", a->raw,
                  "With --format csv: text cells as they are, even one a spreadsheet would run as a formula");
  return [a, &report](CliContext& c) {
    if (!IsReportView(*a)) return RunReport(c, *a);
    a->period_given = report.count("--year") + report.count("--months") > 0;
    return RunReportView(c, *a);
  };
}

}  // namespace

const Command kReportCommand = {
    "report", "The report, as a report sent to a FILE holds it (UTF-8, CR LF), on standard output",
    AddReport};
