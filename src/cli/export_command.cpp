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

int RunExport(CliContext& c, const std::string& year, ExportFormat format, CsvText csv_text) {
  RequireDirectory(c.dir);
  const std::string y = YearOrToday(year, c.clock);
  CliProgram cp(c.clock, c.dir);
  ReadSettingsUnchanged(cp.p);
  const YearData data = ReadYear(cp.p, y);
  // The whole text is built first, so that a bad record writes nothing.
  const char currency = cp.p.CurrencyChar.empty() ? ' ' : cp.p.CurrencyChar[0];
  c.out << ExportText(data, format, currency, csv_text);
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
  auto year = std::make_shared<std::string>();
  for (const auto& [format, word] : words)
    AddYearOption(*word, *year, "The year (default: this year)");
  auto raw = std::make_shared<bool>(false);
  words[0].second->add_flag("--raw", *raw,
                            "Text cells as they are, even one a spreadsheet would run as a formula");
  return [year, raw, words](CliContext& c) {
    for (const auto& [format, word] : words)
      if (*word) return RunExport(c, *year, format, *raw ? CsvText::kRaw : CsvText::kGuarded);
    throw CliError("export needs csv, journal or beancount");  // the parse requires one
  };
}

}  // namespace

const Command kExportCommand = {
    "export", "A year's entries as CSV, as a journal or as a beancount ledger, on standard output",
    AddExport};
