// The command line, built on CLI11: the commands and their options, parse
// errors said in words a user can act on (with the nearest command or
// option to a mistyped one), help and completion made from the same table,
// and every failure of a command turned into one line on standard error and
// an exit status.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <iostream>

#include "cli/budget_command.h"
#include "cli/completion.h"
#include "cli/data_access.h"
#include "cli/demo.h"
#include "cli/export.h"
#include "cli/find_check.h"
#include "cli/history_commands.h"
#include "cli/import.h"
#include "cli/report_views.h"
#include "cli/schedule_commands.h"
#include "cli/standard_streams.h"
#include "cli/suggestion.h"
#include "platform/files.h"

namespace {

constexpr const char* kIntro =
    "Ledgerwise, the cash-flow ledger. Without arguments it starts the ledger screen\n"
    "on the current directory (with --dir DIR alone, on DIR); with a command it\n"
    "works on the data files without the screen. Exit status: 0 done, 1 failed (or\n"
    "check found problems, or find found nothing), 2 bad arguments.";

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

std::string CheckShell(const std::string& text) {
  return text == "bash" || text == "zsh" ? "" : "\"" + text + "\" is not bash or zsh";
}

std::vector<const CLI::App*> Subcommands(const CLI::App* app) {
  return app->get_subcommands([](const CLI::App*) { return true; });
}

const CLI::App* Named(const CLI::App* app, const std::string& name) {
  for (const CLI::App* sub : Subcommands(app))
    if (sub->get_name() == name) return sub;
  return nullptr;
}

// The options that may stand after the command app: its own and those of
// the commands above it.
const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  for (; app != nullptr; app = app->get_parent())
    for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return !o->get_positional(); }))
      if (o->check_name(name)) return o;
  return nullptr;
}

std::vector<std::string> OptionNames(const CLI::App* app) {
  std::vector<std::string> names;
  for (; app != nullptr; app = app->get_parent())
    for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return !o->get_positional(); })) {
      for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
      for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    }
  return names;
}

std::vector<std::string> CommandNames(const CLI::App* app) {
  std::vector<std::string> names;
  for (const CLI::App* sub : Subcommands(app)) names.push_back(sub->get_name());
  return names;
}

// "csv or journal".
std::string Alternatives(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i)
    text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
  return text;
}

// What the words of a command line lead to: the command they name (its
// words, "export csv"), or the first word that names no command or option.
struct Walked {
  const CLI::App* app = nullptr;
  std::string path;
  std::string problem;         // empty: every command and option is known
  bool value_missing = false;  // the last word is an option that takes a value
};

std::string NoCommand(const CLI::App* app, const std::string& path) {
  return path.empty() ? "no command given" : path + " needs " + Alternatives(CommandNames(app));
}

std::string UnknownCommand(const CLI::App* app, const std::string& path, const std::string& word) {
  const std::string text = path.empty() ? "unknown command \"" + word + "\""
                                        : NoCommand(app, path) + ", not \"" + word + "\"";
  return text + DidYouMean(word, CommandNames(app));
}

Walked WalkCommandLine(const CLI::App& top, const std::vector<std::string>& args) {
  Walked w;
  w.app = &top;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (word.size() > 1 && word[0] == '-') {
      const std::string name = word.substr(0, word.find('='));
      const CLI::Option* o = FindOption(w.app, name);
      if (o == nullptr) {
        w.problem = "unknown option \"" + name + "\"" + DidYouMean(name, OptionNames(w.app));
        return w;
      }
      if (o->get_items_expected_max() > 0 && name == word) {  // the next word is its value
        w.value_missing = i + 1 == args.size();
        ++i;
      }
      continue;
    }
    if (Subcommands(w.app).empty()) continue;  // an argument of the command
    const CLI::App* sub = Named(w.app, word);
    if (sub == nullptr) {
      w.problem = UnknownCommand(w.app, w.path, word);
      return w;
    }
    w.app = sub;
    w.path += (w.path.empty() ? "" : " ") + word;
  }
  return w;
}

// A parse error in words a user can act on: a command or option that does
// not exist, with the nearest that does, or a command that is missing; every
// other error is CLI11's own line. path is the command whose help to name.
std::string Explain(const CLI::ParseError& e, const std::vector<std::string>& args,
                    const CLI::App& app, std::string* path) {
  const Walked w = WalkCommandLine(app, args);
  *path = w.path;
  if (!w.problem.empty()) return w.problem;
  // A value missing after the last option is CLI11's to name.
  if (!w.value_missing && !Subcommands(w.app).empty() && w.app->get_subcommands().empty())
    return NoCommand(w.app, w.path);
  return e.what();
}

// help [COMMAND...]: the help of the top, or of the command named, exactly
// as --help after it shows it.
int RunHelp(const CLI::App& app, const std::vector<std::string>& topic, std::ostream& out,
            std::ostream& err) {
  const CLI::App* at = &app;
  std::string path;  // the words of the command so far: "export csv"
  for (const std::string& word : topic) {
    const CLI::App* sub = Named(at, word);
    if (sub == nullptr) {
      err << "ledgerwise: help: "
          << (Subcommands(at).empty() ? path + " has no command \"" + word + "\""
                                      : UnknownCommand(at, path, word))
          << " (see ledgerwise help)\n";
      return kExitUsage;
    }
    at = sub;
    path += (path.empty() ? "" : " ") + word;
  }
  if (at == &app) {
    out << app.get_formatter()->make_help(&app, "ledgerwise", CLI::AppFormatMode::Normal);
  } else {
    // help() puts the command's own name after the words given to it.
    const size_t last = path.rfind(' ');
    out << at->help(last == std::string::npos ? "ledgerwise" : "ledgerwise " + path.substr(0, last));
  }
  return kExitOk;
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
  std::vector<std::string> help_topic;
  std::string shell;
};

}  // namespace

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   Clock& clock) {
  Choices ch;
  CLI::App app(kIntro, "ledgerwise");
  app.fallthrough();  // --dir may stand after the command as well
  app.set_version_flag("-V,--version", kVersionLine, "Show the version and end");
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
  import_csv->add_option("FILE", ch.import.file, "The CSV statement; - reads standard input")
      ->required()
      ->type_name("FILE");
  AddYear(import_csv, ch.import.year,
          "The year of the entries (default: the year of each row's date, when the date form holds one)");
  import_csv->add_option("--rules", ch.import.rules, "The rules file (see below); - reads standard input")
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
      "the note or the category name, any case). Every word must match.\n"
      "\nExit status: 0 when an entry matched, 1 when none did (as grep), 2 for bad arguments.");
  CLI::Option* find_year = AddYear(find, ch.find.year, "The year (default: this year)");
  find->add_flag("--all-years", ch.find.all_years, "Every year of the directory")->excludes(find_year);

  CLI::App* check = app.add_subcommand(
      "check", "Verify the data files and name every problem with its record number; changes nothing");
  AddYear(check, ch.check_year, "Only this year (default: every year of the directory)");

  CLI::App* demo = app.add_subcommand("demo", "Create DIR with a sample year to try every screen on");
  demo->add_option("DIR", ch.demo_dir, "A new (or empty) directory")->required()->type_name("DIR");

  HistoryCommands history;
  AddHistoryCommands(app, &history);
  BudgetCommand budget;
  AddBudgetCommand(app, &budget);
  ScheduleCommands schedules;
  AddScheduleCommands(app, &schedules);

  CLI::App* help = app.add_subcommand("help", "This help, or the help of COMMAND (as COMMAND --help)");
  help->add_option("COMMAND", ch.help_topic, "A command, such as export or export csv")
      ->type_name("COMMAND");
  CLI::App* completion = app.add_subcommand(
      "completion", "The shell completion script for bash or zsh, on standard output");
  completion->add_option("SHELL", ch.shell, "bash or zsh")
      ->required()
      ->check(CheckShell, "")
      ->type_name("bash|zsh");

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
    std::string path;
    const std::string problem = Explain(e, args, app, &path);
    err << "ledgerwise: " << problem << " (see ledgerwise " << (path.empty() ? "" : path + " ")
        << "--help)\n";
    return kExitUsage;
  }
  if (*help) return RunHelp(app, ch.help_topic, out, err);
  if (*completion) {
    out << CompletionScript(app, ch.shell);
    return kExitOk;
  }
  if (IsStandardInput(ch.import.file) && IsStandardInput(ch.import.rules)) {
    err << "ledgerwise: import csv: the statement and the rules cannot both be standard input\n";
    return kExitUsage;
  }

  CliContext c{out, err, clock};
  try {
    if (*report && IsReportView(ch.report_view)) {
      ch.report_view.period_given = report->count("--year") + report->count("--months") > 0;
      return RunReportView(c, ch.dir, ch.report, ch.report_view);
    }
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
    if (const int status = RunScheduleCommands(c, ch.dir, schedules); status >= 0) return status;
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

bool ScreenDirectory(const std::vector<std::string>& args, std::string* dir) {
  if (args.size() == 2 && args[0] == "--dir" && !args[1].empty()) {
    *dir = args[1];
    return true;
  }
  if (args.size() == 1 && args[0].rfind("--dir=", 0) == 0 && args[0].size() > 6) {
    *dir = args[0].substr(6);
    return true;
  }
  return false;
}

int RunCommandLine(int argc, char** argv) {
  KeepStandardDescriptorsTaken();
  std::vector<std::string> args(argv + 1, argv + argc);
  SystemClock clock;
  CheckedOutput buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  const int status = RunCommandLine(args, out, std::cerr, clock);
  out.flush();
  const int error = buffer.Finish();
  if (error == 0) return status;
  // EPIPE arrives only where SIGPIPE is ignored by whoever started us: the
  // reader went away, and that is said by the status alone, as when SIGPIPE
  // ends the program.
  if (error != EPIPE) std::cerr << OutputFailureLine(error);
  return kExitFailed;
}
