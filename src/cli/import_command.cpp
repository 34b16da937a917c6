// The import of a bank statement into its year files, in three steps: a
// first pass over the statement settles its encoding and decimal mark, a
// second turns its rows into entries of their years, and only when every
// row and every year is sound are the year files replaced, one after the
// other, each in one step with its history kept. Unless it is a dry run, the
// directory is locked before the first year file is read.
#include "cli/import_command.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <map>
#include <memory>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "data/settings.h"
#include "data/year_categories.h"
#include "cli/entry_line.h"
#include "cli/history_warning.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "cli/standard_streams.h"
#include "data/money.h"
#include "data/year_files.h"
#include "import/csv_reader.h"
#include "import/import_rules.h"
#include "import/statement_mark.h"
#include "import/year_merge.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/lock.h"

namespace {

struct ImportArgs {
  std::string file;  // the CSV statement
  std::string year;  // empty: each row by the year of its date
  std::string rules;
  bool dry_run = false;
  bool skip_bad = false;
};

/// The most rows one import holds: four full years.
constexpr long kMaxImportRows = 4 * 32767;

/// Bad rows named one by one; the rest are counted.
constexpr long kNamedBadRows = 100;

// A count with commas between thousands, as the messages write 32,767.
std::string Grouped(long n) {
  std::string digits = std::to_string(n);
  for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// One year the statement reaches: its files as they stand and its rows.
struct YearPlan {
  int year = 0;
  std::string data_file, category_file;
  bool is_new = false;      // no file of the year exists: both are made
  std::string copied_from;  // for a new year: the year whose categories it takes
  std::vector<CategoryRecord> categories;
  std::vector<EntryRecord> entries;  // the year file's entries; after the merge, its new content
  std::vector<EntryRecord> rows;     // the entries the rows make, statement order
  long duplicates = 0;
};

// The year's files as they are, or the plan of a new year with the
// categories of the nearest earlier year that has any.
YearPlan PlanYear(Program& p, int year, const ImportRules& rules, const std::string& rules_name) {
  YearPlan plan;
  plan.year = year;
  SetDataYear(p, std::to_string(year));
  plan.data_file = p.YearDataFile;
  plan.category_file = p.YearCategoryFile;
  std::string bytes;
  const bool has_entries = ReadFileIfExists(p.data_dir, plan.data_file, &bytes);
  if (has_entries && bytes.size() % sizeof(EntryRecord) != 0)
    throw CliError(plan.data_file + " is not a whole number of records; ledgerwise check shows more");
  if (has_entries) plan.entries = EntryRecordsOf(bytes);
  const bool has_categories = ReadFileIfExists(p.data_dir, plan.category_file, &bytes);
  if (has_categories) plan.categories = CategoryRecordsOf(bytes);
  if (has_entries || has_categories) {
    if (plan.categories.empty()) throw CliError(plan.category_file + " holds no categories: add them first");
  } else {
    plan.is_new = true;
    int from_year = 0;
    if (CategoriesOfNearestEarlierYear(p.data_dir, year, &plan.categories, &from_year))
      plan.copied_from = std::to_string(from_year);
    else
      throw CliError("no year before " + std::to_string(year) + " has categories to start it with: open " +
                     std::to_string(year) + " in ledgerwise (F9) and add its categories, then import again");
  }
  CheckRuleCodes(rules, rules_name, plan.categories, plan.category_file);
  return plan;
}

std::string YearLine(const YearPlan& plan, bool dry_run) {
  std::string line = (dry_run ? "would add " : "added ") +
                     Plural(static_cast<long>(plan.rows.size()), "entry", "entries") + " to " +
                     plan.data_file;
  if (plan.is_new) line += ", a new year with the categories of " + plan.copied_from;
  return line + "; " + std::to_string(plan.duplicates) + " already there";
}

int RunImport(CliContext& c, const ImportArgs& a) {
  if (IsStandardInput(a.file) && IsStandardInput(a.rules)) {
    c.err << "ledgerwise: import csv: the statement and the rules cannot both be standard input\n";
    return kExitUsage;
  }
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  CliProgram cp(c.clock, dir);
  Program& p = cp.p;
  ReadSettingsUnchanged(p);

  const std::string rules_name = InputLabel(a.rules), file_name = InputLabel(a.file);
  const ImportRules rules = ParseRules(ReadInputLines(a.rules), rules_name);
  const int fixed_year = a.year.empty() ? 0 : std::stoi(YearOrToday(a.year, c.clock));
  if (fixed_year == 0 && !DateFormHasYear(rules))
    throw CliError("--year is needed: the date form " + EscapeControlsCp437(rules.date_format) + " of " +
                   rules_name + " holds no four-digit year");

  // Taken before a year file is read, so that no running program can change
  // one between the reading and the replacing.
  DataLock lock;
  std::string lock_error;
  if (!a.dry_run && !LockDataDirectory(dir, &lock, &lock_error)) throw CliError(lock_error);
  std::map<int, YearPlan> plans;
  if (fixed_year != 0) plans.emplace(fixed_year, PlanYear(p, fixed_year, rules, rules_name));

  CsvReader csv;
  csv.name = file_name;
  csv.separator = rules.separator;
  csv.skip = rules.skip;
  csv.keep = static_cast<size_t>(WidestColumn(rules));
  if (IsStandardInput(a.file)) {
    OpenCsvStandardInput(csv);
  } else {
    if (!FileExists(".", a.file)) throw CliError(a.file + ": no such file");
    OpenCsvFile(csv, ResolvePath(".", a.file));
  }
  RowReading how;
  std::string why;
  how.mark = SettleMark(csv, rules, file_name, &why);
  how.encoding = rules.encoding;
  how.year = fixed_year;

  // The second pass: every row to an entry of its year, or a bad row.
  RewindCsv(csv);
  CsvRow row;
  long bad = 0, held = 0, unmappable = 0;
  while (NextCsvRow(csv, &row)) {
    int year = 0;
    EntryRecord e;
    StatementRow statement_row;
    std::string problem;
    bool good = RowYear(row, rules, how, &year, &problem);
    if (good) {
      auto it = plans.find(year);
      if (it == plans.end()) it = plans.emplace(year, PlanYear(p, year, rules, rules_name)).first;
      good = CsvStatementRow(row, rules, how, &statement_row, &problem) &&
             StatementRowToEntry(statement_row, rules, it->second.categories, &e, &unmappable, &problem);
      if (good) {
        it->second.rows.push_back(e);
        if (static_cast<long>(it->second.rows.size()) > kMaxRecords)
          throw CliError("nothing imported: " + file_name + " holds more than " + Grouped(kMaxRecords) +
                         " rows of " + std::to_string(year) + "; a year file holds at most " +
                         Grouped(kMaxRecords));
        if (++held > kMaxImportRows)
          throw CliError("nothing imported: " + file_name + " holds more than " + Grouped(kMaxImportRows) +
                         " rows; import a year at a time (--year with --skip-bad)");
      }
    }
    if (good) continue;
    if (++bad <= kNamedBadRows)
      c.err << "ledgerwise: " << file_name << " line " << row.line
            << (problem.starts_with("column") ? " " : ": ") << problem << (a.skip_bad ? " (skipped)" : "")
            << "\n";
  }
  if (bad > kNamedBadRows)
    c.err << "ledgerwise: " << file_name << ": " << Plural(bad - kNamedBadRows, "more bad row", "more bad rows")
          << " not named\n";
  if (bad > 0 && !a.skip_bad)
    throw CliError("nothing imported: " + Plural(bad, "bad row", "bad rows") +
                   " (--skip-bad imports the others)");

  // Each year's new rows, and whether they fit, before anything is written.
  for (auto& [year, plan] : plans) {
    YearMerge m = MergeIntoYear(plan.entries, plan.rows);
    plan.entries = std::move(m.entries);
    plan.rows = std::move(m.added);
    plan.duplicates = m.duplicates;
    if (static_cast<long>(plan.entries.size()) > kMaxRecords)
      throw CliError("the import would make " + std::to_string(plan.entries.size()) + " entries in " +
                     plan.data_file + "; a year file holds at most " + Grouped(kMaxRecords));
  }

  std::vector<std::string> written;
  for (auto& [year, plan] : plans) {
    if (a.dry_run) {
      for (const EntryRecord& e : plan.rows)
        c.out << "would add  " << EntryLine(e, plan.categories, p.CurrencyChar) << "\n";
      continue;
    }
    if (plan.rows.empty()) continue;
    try {
      // A changed file kept its old version, which undo puts back; a new
      // file has none.
      const char* const back = plan.is_new ? " (new)" : " (ledgerwise undo takes it back)";
      if (plan.is_new) {
        SaveCategories(p, plan.category_file, plan.categories);
        written.push_back(plan.category_file + back);
      }
      SaveEntries(p, plan.data_file, plan.entries);
      written.push_back(plan.data_file + back);
    } catch (const std::exception& e) {
      if (written.empty()) throw;
      std::string done;
      for (const std::string& name : written) done += (done.empty() ? "" : ", ") + name;
      throw CliError(std::string(e.what()) + "; written before that: " + done);
    }
  }
  WarnIfHistoryLost(c, HistoryWarningOf(p));

  long added = 0, duplicates = 0;
  for (const auto& [year, plan] : plans) {
    added += static_cast<long>(plan.rows.size());
    duplicates += plan.duplicates;
  }
  std::string summary;
  if (plans.size() == 1) {
    summary = YearLine(plans.begin()->second, a.dry_run);
  } else {
    for (const auto& [year, plan] : plans) c.out << YearLine(plan, a.dry_run) << "\n";
    summary = (a.dry_run ? "would add " : "added ") + Plural(added, "entry", "entries") + " to " +
              Plural(static_cast<long>(plans.size()), "year", "years") + "; " + std::to_string(duplicates) +
              " already there";
  }
  if (bad > 0) summary += ", " + Plural(bad, "bad row", "bad rows") + " skipped";
  if (csv.blank_count > 0) {
    std::string lines;
    for (int line : csv.blank_lines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    if (csv.blank_count > static_cast<long>(csv.blank_lines.size())) lines += ", ...";
    summary += ", " + Plural(csv.blank_count, "empty line", "empty lines") + " skipped (line" +
               (csv.blank_count == 1 ? " " : "s ") + lines + ")";
  }
  if (unmappable > 0)
    summary += ", " + Plural(unmappable, "character", "characters") + " shown as ? (none in CP437)";
  summary += std::string("; decimal mark \"") + how.mark + "\" " + why;
  if (a.dry_run) summary += " (dry run: nothing written)";
  c.out << summary << "\n";
  return kExitOk;
}

CommandRun AddImport(CLI::App& importer) {
  importer.require_subcommand(1);
  CLI::App* csv = importer.add_subcommand(
      "csv",
      "A CSV statement into the year file: each new row at its ordered place, rows the "
      "file already holds skipped, the file replaced in one step");
  auto a = std::make_shared<ImportArgs>();
  csv->add_option("FILE", a->file, "The CSV statement; - reads standard input")
      ->required()
      ->type_name("FILE");
  AddYearOption(*csv, a->year,
                "The year of the entries (default: the year of each row's date, when the date form holds one)");
  csv->add_option("--rules", a->rules, "The rules file (see below); - reads standard input")
      ->required()
      ->type_name("RULES");
  csv->add_flag("--dry-run", a->dry_run, "Show what would be added; write nothing");
  csv->add_flag("--skip-bad", a->skip_bad, "Import the good rows when some are bad");
  csv->footer("\n" + RulesHelp());
  return [a](CliContext& c) { return RunImport(c, *a); };
}

}  // namespace

const Command kImportCommand = {"import", "Bank statement rows into a year file", AddImport};
