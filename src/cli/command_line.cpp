// The command line, built on CLI11: the commands and their options, parse
// errors said in words a user can act on, and every failure of a command
// turned into one line on standard error and an exit status.
#include "cli/command_line.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <iostream>
#include <iterator>

#include "cli/budget_command.h"
#include "cli/data_access.h"
#include "cli/demo.h"
#include "cli/export.h"
#include "cli/find_check.h"
#include "cli/history_commands.h"
#include "cli/import.h"
#include "cli/report_views.h"
#include "platform/files.h"

namespace {

constexpr const char* kIntro =
    "Ledgerwise, the cash-flow ledger. Without arguments it starts the ledger screen\n"
    "on the current directory; with a command it works on the data files without\n"
    "the screen. Exit status: 0 done, 1 failed (or check found problems), 2 bad\n"
    "arguments.";

std::string CheckYear(const std::string& text) {
  return IsYearText(text) ? "" : "\"" + text + "\" is not a four-digit year";
}

std::string CheckMonths(const std::string& text) {
  std::string first, last;
  try {
    ParseMonths(text, &first, &last);
  } catch (const CliError&) {
    return "\"" + text + "\" is not a range of months such as 1-12 or 3-5";
  }
  return "";
}

CLI::Option* AddYear(CLI::App* app, std::string& year, const char* what) {
  return app->add_option("--year", year, what)->check(CheckYear, "")->type_name("YEAR");
}

// A parse error in words a user can act on: a command that does not exist
// or is missing is named as such; everything else is CLI11's own line.
std::string Explain(const CLI::ParseError& e, const std::vector<std::string>& args,
                    const CLI::App& exporter, const CLI::App& importer) {
  static const char* const kCommands[] = {"report", "export",  "import", "find", "check",
                                          "demo",   "history", "undo",   "redo", "budget"};
  std::string command;
  for (size_t i = 0; i < args.size() && command.empty(); ++i) {
    if (args[i] == "--dir")
      ++i;
    else if (args[i].empty() || args[i][0] != '-')
      command = args[i];
  }
  const bool known =
      std::find(std::begin(kCommands), std::end(kCommands), command) != std::end(kCommands);
  if (command.empty()) return "no command given";
  if (!known) return "unknown command \"" + command + "\"";
  if (exporter && exporter.get_subcommands().empty()) return "export needs csv, journal or beancount";
  if (importer && importer.get_subcommands().empty()) return "import needs csv";
  return e.what();
}

struct Choices {
  std::string dir = ".";
  ReportArgs report;
  ReportViewArgs report_view;
  std::string export_year;
  ImportArgs import;
  FindArgs find;
  std::string check_year;
  std::string demo_dir;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   Clock& clock) {
  Choices ch;
  CLI::App app(kIntro, "ledgerwise");
  app.fallthrough();  // --dir may stand after the command as well
  app.set_version_flag("--version", kVersionLine, "Show the version and end");
  app.set_help_flag("-h,--help", "Show this help (after a command: the command's help)");
  app.require_subcommand(1);
  app.add_option("--dir", ch.dir, "The data directory (default: the current one)")->type_name("DIR");

  CLI::App* report = app.add_subcommand(
      "report", "The report, as a report sent to a FILE holds it (UTF-8, CR LF), on standard output");
  AddYear(report, ch.report.year, "The year (default: this year)");
  report->add_option("--months", ch.report.months, "First and last month (default 1-12)")
      ->check(CheckMonths, "")
      ->type_name("A-B");
  report->add_flag("--full", ch.report.full, "Add every entry, by category (a full report)");
  report
      ->add_option("--categories", ch.report.categories,
                   "Only these, in this order (default: all, in category-file order)")
      ->type_name("CODE,...");
  report->add_option("--note", ch.report.note, "A one-line note at the top")->type_name("TEXT");
  AddReportViewOptions(report, &ch.report_view);  // --by month, --format

  CLI::App* exporter =
      app.add_subcommand("export", "A year's entries as CSV or as a journal, on standard output");
  exporter->require_subcommand(1);
  CLI::App* export_csv = exporter->add_subcommand(
      "csv", "CSV (RFC 4180): date, code, category, amount, note; oldest first");
  CLI::App* export_journal = exporter->add_subcommand(
      "journal",
      "A plain-text accounting journal for ledger-cli and hledger: each entry one "
      "transaction between assets:cash and expenses:NAME or income:NAME");
  CLI::App* export_beancount = exporter->add_subcommand(
      "beancount",
      "A beancount ledger (bean-check accepts it): each entry one transaction between "
      "Assets:Cash and Expenses:NAME or Income:NAME");
  for (CLI::App* leaf : {export_csv, export_journal, export_beancount})
    AddYear(leaf, ch.export_year, "The year (default: this year)");

  CLI::App* importer = app.add_subcommand("import", "Bank statement rows into a year file");
  importer->require_subcommand(1);
  CLI::App* import_csv = importer->add_subcommand(
      "csv",
      "A CSV statement into the year file: each new row at its ordered place, rows the "
      "file already holds skipped, the file replaced in one step");
  import_csv->add_option("FILE", ch.import.file, "The CSV statement")->required();
  AddYear(import_csv, ch.import.year, "The year of the entries")->required();
  import_csv->add_option("--rules", ch.import.rules, "The rules file (see below)")
      ->required()
      ->type_name("RULES");
  import_csv->add_flag("--dry-run", ch.import.dry_run, "Show what would be added; write nothing");
  import_csv->add_flag("--skip-bad", ch.import.skip_bad, "Import the good rows when some are bad");
  import_csv->footer(std::string("\n") + kRulesHelp);

  CLI::App* find = app.add_subcommand(
      "find", "Entries whose note or category name holds TEXT (any case), with count and total");
  find->add_option("TEXT", ch.find.text, "The text to look for, or a query word (see below)")->required();
  find->add_option("QUERY", ch.find.more, "More query words: every one must match");
  find->footer(
      "\nQuery words: code:FD (the category code), amount:>100 (also <, >=, <= and =;\n"
      "money out is below zero, as export csv signs it), date:2026-03 (a month; also a\n"
      "year, a day, or days such as date:2026-03-01..2026-03-31), and plain words (in\n"
      "the note or the category name, any case). Every word must match.\n");
  CLI::Option* find_year = AddYear(find, ch.find.year, "The year (default: this year)");
  find->add_flag("--all-years", ch.find.all_years, "Every year of the directory")->excludes(find_year);

  CLI::App* check = app.add_subcommand(
      "check", "Verify the data files and name every problem with its record number; changes nothing");
  AddYear(check, ch.check_year, "Only this year (default: every year of the directory)");

  CLI::App* demo = app.add_subcommand("demo", "Create DIR with a sample year to try every screen on");
  demo->add_option("DIR", ch.demo_dir, "A new (or empty) directory")->required();

  HistoryCommands history;
  AddHistoryCommands(app, &history);
  BudgetCommand budget;
  AddBudgetCommand(app, &budget);

  std::vector<std::string> words{"ledgerwise"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForVersion&) {
    out << kVersionLine << "\n";
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e, out, err);  // --help
    err << "ledgerwise: " << Explain(e, args, *exporter, *importer) << " (see ledgerwise --help)\n";
    return kExitUsage;
  }

  CliContext c{out, err, clock};
  try {
    if (*report && IsReportView(ch.report_view))
      return RunReportView(c, ch.dir, ch.report, ch.report_view);
    if (*report) return RunReport(c, ch.dir, ch.report);
    if (*export_csv) return RunExport(c, ch.dir, ch.export_year, "csv");
    if (*export_journal) return RunExport(c, ch.dir, ch.export_year, "journal");
    if (*export_beancount) return RunExport(c, ch.dir, ch.export_year, "beancount");
    if (*import_csv) return RunImport(c, ch.dir, ch.import);
    if (*find) return RunFind(c, ch.dir, ch.find);
    if (*check) return RunCheck(c, ch.dir, ch.check_year);
    if (*demo) return RunDemo(c, ch.demo_dir);
    if (const int status = RunHistoryCommands(c, ch.dir, history); status >= 0) return status;
    if (const int status = RunBudgetCommand(c, ch.dir, budget); status >= 0) return status;
  } catch (const CliError& e) {
    err << "ledgerwise: " << e.what() << "\n";
    return kExitFailed;
  } catch (const FileError& e) {
    err << "ledgerwise: " << e.file << ": " << e.reason << "\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    err << "ledgerwise: " << e.what() << "\n";
    return kExitFailed;
  }
  err << "ledgerwise: no command given (see ledgerwise --help)\n";
  return kExitUsage;
}

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  SystemClock clock;
  const int status = RunCommandLine(args, std::cout, std::cerr, clock);
  std::cout.flush();
  return std::cout.good() ? status : kExitFailed;
}
