// export csv|journal|beancount: one run for the three words, told apart by
// the export format of the word given.
#include "cli/export_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <utility>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "data/settings.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "export/year_export.h"

namespace {

struct ExportArgs {
  std::string year;       // empty: today's year
  std::string from, to;   // YYYY-MM; instead of --year
  std::string commodity;  // journal and beancount: the money's name
  bool raw = false;       // CSV text cells as they are, formulas included
};

// The months of the options: a whole --year, or --from to --to.
MonthSpan ExportSpan(const ExportArgs& a, bool year_given, Clock& clock) {
  if (a.from.empty() && a.to.empty()) {
    const int year = std::stoi(YearOrToday(a.year, clock));
    return {year, 1, year, 12};
  }
  if (year_given) throw CliError("--from and --to stand instead of --year", CliErrorKind::kBadArguments);
  return SpanOfOptions(a.from, a.to);
}

int RunExport(CliContext& c, const ExportArgs& a, bool year_given, ExportFormat format) {
  RequireDirectory(c.dir);
  ExportRequest r;
  r.format = format;
  r.span = ExportSpan(a, year_given, c.clock);
  r.commodity = a.commodity;
  r.csv_text = a.raw ? CsvText::kRaw : CsvText::kGuarded;
  CliProgram cp(c.clock, c.dir);
  ReadSettingsUnchanged(cp.p);
  r.currency = cp.p.CurrencyChar.empty() ? ' ' : cp.p.CurrencyChar[0];
  // Every year is read and checked before anything is written, so that a
  // bad record writes nothing.
  const ExportPlan plan = PlanExport(cp.p, r);
  for (const std::string& y : plan.missing)
    c.err << "ledgerwise: no data of " << y << " in " << c.dir << ": the export has no entries of it\n";
  WriteExport(cp.p, plan, c.out);
  return kExitOk;
}

CommandRun AddExport(CLI::App& exporter) {
  exporter.require_subcommand(1);
  const std::pair<ExportFormat, CLI::App*> words[] = {
      {ExportFormat::kCsv,
       exporter.add_subcommand("csv", "CSV (RFC 4180): date, code, category, amount, note; oldest first")},
      {ExportFormat::kJournal,
       exporter.add_subcommand(
           "journal",
           "A plain-text accounting journal for ledger-cli and hledger: each entry one "
           "transaction between assets:cash and expenses:NAME or income:NAME")},
      {ExportFormat::kBeancount,
       exporter.add_subcommand(
           "beancount",
           "A beancount ledger (bean-check accepts it): each entry one transaction between "
           "Assets:Cash and Expenses:NAME or Income:NAME")},
  };
  auto a = std::make_shared<ExportArgs>();
  for (const auto& [format, word] : words) {
    AddYearOption(*word, a->year, "The year (default: this year)");
    // --from and --to stand instead of --year; that is checked after the
    // parse, as CLI11's own exclusion would list the options in an order
    // that changes from one run to the next.
    word->add_option("--from", a->from, "The first month, instead of --year (to December, without --to)")
        ->type_name("YYYY-MM");
    word->add_option("--to", a->to, "The last month, of this or a later year (from January, without --from)")
        ->type_name("YYYY-MM");
  }
  for (CLI::App* word : {words[1].second, words[2].second})
    word->add_option("--commodity", a->commodity,
                     "The money's name (such as EUR) instead of the currency character")
        ->check(Checked(CheckCommodityName))
        ->type_name("NAME");
  words[0].second->add_flag("--raw", a->raw,
                            "Text cells as they are, even one a spreadsheet would run as a formula");
  return [a, words](CliContext& c) {
    for (const auto& [format, word] : words)
      if (*word) return RunExport(c, *a, word->count("--year") > 0, format);
    throw CliError("export needs csv, journal or beancount");  // the parse requires one
  };
}

}  // namespace

const Command kExportCommand = {
    "export", "A year's entries, or any span of months, as CSV, as a journal or as a beancount ledger, on standard output",
    AddExport};
