// The import of a bank statement (CSV, OFX, CAMT or QIF) into its year
// files. The format's reader hands each row to the one import pipeline
// (import/import_pipeline), which makes its entry; only when every row and
// every year is sound, and the statement adds up, are the year files
// replaced, one after the other, each in one step with its history kept, and
// the index of bank ids after them. Unless it is a dry run, the directory is
// locked before the first year file is read.
#include "cli/import_command.h"

#include <CLI/CLI.hpp>
#include <fstream>
#include <memory>

#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/entry_line.h"
#include "cli/history_warning.h"
#include "cli/option_checks.h"
#include "cli/period_options.h"
#include "cli/standard_streams.h"
#include "data/settings.h"
#include "data/year_files.h"
#include "import/camt_reader.h"
#include "import/csv_reader.h"
#include "import/import_pipeline.h"
#include "import/ofx_reader.h"
#include "import/qif_reader.h"
#include "import/statement_mark.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/lock.h"

namespace {

// AddImport registers one subcommand per statement format, each parsing into an ImportArgs of its
// own, and the function it returns hands the chosen one to RunImport. RunImport carries one
// ImportRun through a fixed order: rules, lock, StartImport, the reader of the format,
// SettleImport, then the dry run's lines or WriteImport. The readers differ, but their rows all go
// through TakeStatementRow, and refused rows gather in one BadRows whose count decides whether the
// import goes on. Only a CSV statement may come from standard input, and only its rows may be
// taken twice, when its cells settle another decimal mark than the one tried first.
enum class Format { kCsv, kOfx, kCamt, kQif };

// The names match the subcommands AddImport registers, so a usage error reads as the command was
// typed, such as "import csv".
const char* FormatName(Format f) {
  switch (f) {
    case Format::kCsv: return "csv";
    case Format::kOfx: return "ofx";
    case Format::kCamt: return "camt";
    case Format::kQif: return "qif";
  }
  return "";
}

// One struct serves the four formats. A field whose option a subcommand does not add keeps its
// default: year stays empty for all but csv, date_order for all but qif.
struct ImportArgs {
  Format format = Format::kCsv;
  std::string file;   // the statement
  std::string year;   // csv: empty, each row by the year of its date
  std::string rules;  // empty: none (not for csv)
  std::string code;   // the category of a row nothing else places
  std::string date_order;  // qif
  bool dry_run = false;
  bool skip_bad = false;
  bool force = false;
};

/// Bad rows named one by one; the rest are counted.
constexpr long kNamedBadRows = 100;

/// The dry run's lines are written in blocks of about this many bytes.
constexpr size_t kOutputBlock = 64 * 1024;

// Only 1 takes the singular, so 0 gives "0 entries". The caller passes both whole phrases, which
// lets the verb change too, as in "1 row shares" and "2 rows share".
std::string Plural(long n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Listed(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

// The total comes first and the bank ids are a part of it: 3 by id and 2 by content give "5
// already there (3 by bank id)".
std::string AlreadyThere(long by_id, long by_content) {
  std::string text = std::to_string(by_id + by_content) + " already there";
  if (by_id > 0) text += " (" + std::to_string(by_id) + " by bank id)";
  return text;
}

std::string YearLine(const ImportYear& plan, bool dry_run) {
  std::string line = (dry_run ? "would add " : "added ") +
                     Plural(static_cast<long>(plan.added_count), "entry", "entries") + " to " + plan.data_file;
  // A new year that copies no other year starts with the defined categories alone, so they are
  // listed here as its whole set.
  if (plan.is_new && plan.copied_from.empty())
    line += ", a new year with the defined categories " + Listed(plan.defined);
  else if (plan.is_new)
    line += ", a new year with the categories of " + plan.copied_from;
  // Leaves out the one case where the defined categories were already listed above. A new year
  // copied from another still gets both clauses.
  if (!plan.defined.empty() && !(plan.is_new && plan.copied_from.empty()))
    line += (dry_run ? ", would define " : ", defined ") + Listed(plan.defined) + " in " + plan.category_file;
  return line + "; " + AlreadyThere(plan.by_id, plan.by_content);
}

// Bad rows as the reading meets them: named up to a limit, all counted.
// While held, the names wait to be told or dropped (a row read before the
// statement's decimal mark is settled may be read again).
struct BadRows {
  // The context and the file name are references, so both must outlive this object; RunImport
  // declares them before it.
  CliContext& c;
  const std::string& file;
  bool skip;
  long count = 0;
  bool holding = false;
  std::string held;
  void Note(long line, const std::string& problem) {
    // Counting comes before the test, so rows beyond the limit still count: the 101st bad row
    // brings count to 101 and is not named, and RunImport reports it as 1 more bad row.
    if (++count > kNamedBadRows) return;
    std::string text = "ledgerwise: " + file + " line " + std::to_string(line) +
                       (problem.starts_with("column") ? " " : ": ") + problem + (skip ? " (skipped)" : "") + "\n";
    if (holding)
      held += text;
    else
      c.err << text;
  }
  // Ends the holding as well, so a row noted later is named at once.
  void Tell() {
    c.err << held;
    held.clear();
    holding = false;
  }
  // As if no row had been read.
  void Forget() {
    held.clear();
    holding = false;
    // The same rows are read again after this. With the old count kept, a row bad in both passes
    // would count twice and the naming limit would be reached too early.
    count = 0;
  }
};

// Takes the rows with a provisional mark while gathering evidence, then either keeps them or
// empties the run and takes them all again. mark_text is set on every normal return, blank_text
// only when there were empty lines.
void ReadCsv(const ImportArgs& a, ImportRun& run, BadRows& bad, int fixed_year, std::string* mark_text,
             std::string* blank_text) {
  const ImportRules& rules = run.rules;
  CsvReader csv;
  csv.name = run.settings.file_name;
  csv.separator = rules.separator;
  csv.skip = rules.skip;
  csv.keep = static_cast<size_t>(WidestColumn(rules));
  if (IsStandardInput(a.file)) {
    OpenCsvStandardInput(csv);
  } else {
    if (!FileExists(".", a.file)) throw CliError(a.file + ": no such file");
    OpenCsvFile(csv, ResolvePath(".", a.file));
  }
  // One pass reads the rows with the mark a statement that shows none
  // gets, and gathers the evidence of its own. The statement's own faults
  // (not UTF-8, a quote never closed, marks that disagree) come before
  // any of its rows': a row's bad name waits, and a failure that stops the
  // rows waits for the end of the statement. When the cells settle the
  // other mark, the rows are read again with it.
  RowReading how;
  how.encoding = rules.encoding;
  how.year = fixed_year;
  // A decimal of 0 means that the rules name no mark; only then does the provisional one stand in.
  how.mark = rules.decimal != 0 ? rules.decimal : kMarkUntilSettled;
  run.expected_rows = MostRecords(csv);
  MarkReading marks = StartMarkReading(rules);
  CsvRow row;
  StatementRow srow;
  std::string problem;
  // Both passes use this. It holds how by reference, so changing how.mark below changes how the
  // second pass reads. A row that cannot become a StatementRow never reaches the pipeline, and
  // either failure leaves its reason in problem.
  const auto take = [&]() {
    if (!CsvStatementRow(row, rules, how, &srow, &problem) || !TakeStatementRow(run, srow, &problem))
      bad.Note(row.line, problem);
  };
  std::exception_ptr stopped;
  bad.holding = true;
  while (NextCsvRow(csv, &row)) {
    // Done before the test of stopped, so that rows after a failure still add their evidence and
    // the mark rests on the whole statement.
    NoteMarkOfRow(marks, rules, row);
    if (stopped) continue;
    try {
      take();
    } catch (...) {
      // Rethrown only when the tried mark stands. When another mark is settled this failure is
      // dropped, because the second pass meets the same rows afresh.
      stopped = std::current_exception();
    }
  }
  std::string why;
  const char mark = SettledMark(marks, csv, rules, run.settings.file_name, &why);
  *mark_text = std::string("decimal mark \"") + mark + "\" " + why;
  if (mark == how.mark) {
    // Told before the rethrow, so the bad rows met so far are named even when the command then
    // fails.
    bad.Tell();
    if (stopped) std::rethrow_exception(stopped);
  } else {
    // This also ends the holding: in the second pass a bad row is named at once, and a failure
    // goes straight to the caller.
    bad.Forget();
    ForgetRows(run);
    // RunImport planned this year before the reading; it is planned again after ForgetRows, so
    // that --year holds for the second pass as it did for the first.
    if (fixed_year != 0) PlanYear(run, fixed_year);
    how.mark = mark;
    // The first pass ran to the end of the statement, so without the rewind the second would find
    // no rows.
    RewindCsv(csv);
    while (NextCsvRow(csv, &row)) take();
  }
  if (csv.blank_count > 0) {
    std::string lines;
    for (int line : csv.blank_lines) lines += (lines.empty() ? "" : ", ") + std::to_string(line);
    // Fewer line numbers may be kept than lines counted: with 12 empty lines and 10 numbers kept,
    // the list ends in dots while the count still says 12.
    if (csv.blank_count > static_cast<long>(csv.blank_lines.size())) lines += ", ...";
    *blank_text = Plural(csv.blank_count, "empty line", "empty lines") + " skipped (line" +
                  (csv.blank_count == 1 ? " " : "s ") + lines + ")";
  }
}

// The rows of a statement reader into the pipeline, its bad rows noted.
RowSink PipelineSink(ImportRun& run, BadRows& bad) {
  // The sink holds run and bad by reference and must not outlive them. It returns nothing to the
  // reader, so a bad row does not stop the reading; an exception from the pipeline does pass
  // through.
  return [&run, &bad](const StatementRow& row) {
    std::string problem;
    if (!TakeStatementRow(run, row, &problem)) bad.Note(row.line, problem);
  };
}

// Errors name the file as it was typed; only the reader gets the resolved path.
std::string StatementPath(const std::string& file) {
  if (IsStandardInput(file)) throw CliError("this format is read from a file, not from standard input");
  if (!FileExists(".", file)) throw CliError(file + ": no such file");
  return ResolvePath(".", file);
}

// Fixes the date order before the first row is taken, from the option or else from the dates
// themselves, and leaves in order_text which of the two decided, for the summary.
void ReadQifStatement(const ImportArgs& a, ImportRun& run, BadRows& bad, std::vector<StatementPart>* parts,
                      std::string* order_text) {
  const std::string path = StatementPath(a.file);
  // Binary mode hands over the bytes as they are, with no line end translation on Windows.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CliError(a.file + ": cannot be read");
  QifOptions options;
  options.file = run.settings.file_name;
  // Without a mark in the rules, the default of QifOptions stays.
  if (run.rules.decimal != 0) options.decimal = run.rules.decimal;
  options.encoding = run.rules.encoding;
  options.bad = [&bad](long line, const std::string& why) { bad.Note(line, why); };
  if (!a.date_order.empty()) {
    if (!ParseDateOrder(a.date_order, &options.order))
      throw CliError("--date-order takes mdy, dmy or ymd", CliErrorKind::kBadArguments);
    *order_text = std::string("date order ") + DateOrderName(options.order) + " as --date-order says";
  } else {
    // The same open file is scanned for its dates and then read.
    std::string err;
    // A date such as 03/04 fits both month first and day first. When the order cannot be decided
    // the import is refused, and the message points to the option that settles it.
    if (!DecideQifDateOrder(ScanQifDates(in), run.settings.file_name, &options.order, &err))
      throw CliError(err + " with --date-order");
    *order_text = std::string("date order ") + DateOrderName(options.order) + " as the dates show";
    // Reading to the end leaves the stream in a failed state, and a seek on a failed stream does
    // nothing, so the state is cleared before going back to the start.
    in.clear();
    in.seekg(0);
  }
  std::string err;
  if (!ReadQif(in, options, PipelineSink(run, bad), parts, &err)) throw CliError(err);
}

// Returns kExitOk, or kExitUsage when two inputs claim standard input; other failures are thrown.
// What needs no year file, such as the rules and the option checks, is dealt with before the lock
// is taken.
int RunImport(CliContext& c, const ImportArgs& a) {
  const std::string command = std::string("import ") + FormatName(a.format);
  // Standard input can be read through only once, so the second of the two would find nothing
  // left.
  if (IsStandardInput(a.file) && IsStandardInput(a.rules)) {
    c.err << "ledgerwise: " << command << ": the statement and the rules cannot both be standard input\n";
    return kExitUsage;
  }
  // CSV is left out because its --rules option is required, and QIF because its records can carry
  // a category of their own.
  if (a.format != Format::kCsv && a.format != Format::kQif && a.rules.empty() && a.code.empty())
    throw CliError("--rules or --code is needed: an " + std::string(a.format == Format::kOfx ? "OFX" : "CAMT") +
                       " statement names no categories",
                   CliErrorKind::kBadArguments);
  const std::string& dir = c.dir;
  RequireDirectory(dir);
  CliProgram cp(c.clock, dir);
  Program& p = cp.p;
  ReadSettingsUnchanged(p);

  ImportSettings settings;
  settings.file_name = InputLabel(a.file);
  settings.rules_name = a.rules.empty() ? "" : InputLabel(a.rules);
  settings.code = a.code;
  settings.dry_run = a.dry_run;
  settings.force = a.force;
  ImportRules rules =
      a.rules.empty() ? ImportRules{}
                      : ParseRules(ReadInputLines(a.rules), settings.rules_name,
                                   a.format != Format::kCsv ? RulesUse::kStatement
                                   : a.code.empty()         ? RulesUse::kCsv
                                                            : RulesUse::kCsvWithCode);
  // A CSV statement has balances to compare only when the rules name a balance column; 0 means
  // none.
  settings.rows_for_balances = a.format != Format::kCsv || rules.balance_column != 0;
  // Set after the parse, so that --code wins over a default line in the rules file.
  if (!a.code.empty()) rules.default_code = a.code;
  // 0 stands for no fixed year: each row then goes by the year of its own date, which is why the
  // next check asks for a date form that holds one.
  const int fixed_year = a.year.empty() ? 0 : std::stoi(YearOrToday(a.year, c.clock));
  if (a.format == Format::kCsv && fixed_year == 0 && !DateFormHasYear(rules))
    throw CliError("--year is needed: the date form " + EscapeControlsCp437(rules.date_form.text) + " of " +
                   settings.rules_name + " holds no four-digit year");

  // Taken before a year file is read, so that no running program can change
  // one between the reading and the replacing.
  DataLock lock;
  std::string lock_error;
  // A dry run writes nothing and takes no lock. The lock variable belongs to the whole function,
  // not to a block, so that it spans both the reading and WriteImport.
  if (!a.dry_run && !LockDataDirectory(dir, &lock, &lock_error)) throw CliError(lock_error);
  // Built only now, when default_code and rows_for_balances have their final values.
  ImportRun run(p, rules, settings);
  StartImport(run);
  if (fixed_year != 0) PlanYear(run, fixed_year);

  BadRows bad{c, settings.file_name, a.skip_bad, 0, false, {}};
  std::vector<StatementPart> parts;
  std::string read_text;   // how the statement was read, for the summary
  std::string blank_text;  // the empty lines of a CSV statement
  std::string err;
  switch (a.format) {
    case Format::kCsv: {
      ReadCsv(a, run, bad, fixed_year, &read_text, &blank_text);
      StatementPart whole;
      // Known only after ReadCsv has taken the rows. A CSV file counts as a single part that spans
      // all of them, where the other readers fill parts themselves.
      whole.rows = run.statement_rows.amounts.size();
      parts.push_back(whole);
      break;
    }
    case Format::kOfx: {
      OfxOptions options;
      options.file = settings.file_name;
      if (!ReadOfxFile(StatementPath(a.file), options, PipelineSink(run, bad), &parts, &err)) throw CliError(err);
      break;
    }
    case Format::kCamt: {
      CamtOptions options;
      options.file = settings.file_name;
      // Bad rows arrive by two ways, the reader's own complaints here and the pipeline's through
      // the sink; both end in the same count.
      options.bad = [&bad](long line, const std::string& why) { bad.Note(line, why); };
      if (!ReadCamtFile(StatementPath(a.file), options, PipelineSink(run, bad), &parts, &err)) throw CliError(err);
      break;
    }
    case Format::kQif:
      ReadQifStatement(a, run, bad, &parts, &read_text);
      break;
  }
  if (bad.count > kNamedBadRows)
    c.err << "ledgerwise: " << settings.file_name << ": "
          << Plural(bad.count - kNamedBadRows, "more bad row", "more bad rows") << " not named\n";
  // Tested after the whole statement is read, so one run names the bad rows up to the limit
  // instead of stopping at the first, and before anything is written.
  if (bad.count > 0 && !a.skip_bad)
    throw CliError("nothing imported: " + Plural(bad.count, "bad row", "bad rows") +
                   " (--skip-bad imports the others)");

  // Stands before the two branches below, so a dry run passes the same checks as a real import and
  // fails where that would fail.
  SettleImport(run, parts);
  for (const std::string& why : run.not_adding_up)
    c.err << "ledgerwise: " << settings.file_name << ": " << why << "; imported anyway (--force)\n";

  // WriteImport fills this as it goes, so that after a failure the catch below knows which files
  // were already replaced.
  std::vector<std::string> written;
  if (a.dry_run) {
    // The lines gathered and written a block at a time.
    std::string lines;
    // Writes only when the text is longer than above: 65,536 bytes wait and 65,537 go out. The
    // last call passes 0, which writes any remainder and nothing when the text is empty.
    const auto flush = [&](size_t above) {
      if (lines.size() <= above) return;
      c.out << lines;
      lines.clear();
    };
    for (const auto& [year, plan] : run.years) {
      const ListedCategories listed(plan.categories);
      for (const EntryRecord& e : plan.added) {
        lines += std::string_view("would add  ");
        AppendEntryLine(&lines, e, listed.Find(e.category), p.CurrencyChar);
        lines += '\n';
        flush(kOutputBlock);
      }
      for (const SkippedRow& s : plan.skipped) {
        lines += std::string_view("would skip ");
        AppendEntryLine(&lines, s.entry, listed.Find(s.entry.category), p.CurrencyChar);
        lines += s.reason == SkipReason::kBankId ? "  (bank id " + EscapeControls(s.bank_id) + " imported before)"
                                                 : std::string("  (an entry of the same date, amount and note is there)");
        lines += '\n';
        flush(kOutputBlock);
      }
    }
    flush(0);
  } else {
    try {
      WriteImport(run, &written);
    } catch (const std::exception& e) {
      // With nothing written the exception goes on unchanged, keeping its type. Otherwise the
      // files already replaced stay as they are, so the message must name them.
      if (written.empty()) throw;
      std::string done;
      for (const std::string& name : written) done += (done.empty() ? "" : ", ") + name;
      throw CliError(std::string(e.what()) + "; written before that: " + done);
    }
  }
  // Comes after the writing, so that it can tell of a version those very writes did not keep.
  WarnIfHistoryLost(c, HistoryWarningOf(p));

  long added = 0, by_id = 0, by_content = 0;
  for (const auto& [year, plan] : run.years) {
    added += static_cast<long>(plan.added_count);
    by_id += plan.by_id;
    by_content += plan.by_content;
  }
  std::string summary;
  // A single year's line serves as the summary. With several, each year gets its line first and
  // the totals follow. With none, the total reads "0 entries to 0 years".
  if (run.years.size() == 1) {
    summary = YearLine(run.years.begin()->second, a.dry_run);
  } else {
    for (const auto& [year, plan] : run.years) c.out << YearLine(plan, a.dry_run) << "\n";
    summary = (a.dry_run ? "would add " : "added ") + Plural(added, "entry", "entries") + " to " +
              Plural(static_cast<long>(run.years.size()), "year", "years") + "; " + AlreadyThere(by_id, by_content);
  }
  // Bad rows get this far only with --skip-bad; without it the import has already been refused.
  if (bad.count > 0) summary += ", " + Plural(bad.count, "bad row", "bad rows") + " skipped";
  if (!blank_text.empty()) summary += ", " + blank_text;
  if (run.unbooked > 0) summary += ", " + Plural(run.unbooked, "entry not booked", "entries not booked") + " skipped";
  if (run.shared_ids > 0)
    summary += ", " + Plural(run.shared_ids, "row shares", "rows share") +
               " a bank id with a row of another day or amount (kept)";
  if (run.unmappable > 0)
    summary += ", " + Plural(run.unmappable, "character", "characters") + " shown as ? (none in CP437)";
  if (!run.not_adding_up.empty()) summary += ", imported with --force although it does not add up";
  // Set for CSV (the decimal mark) and QIF (the date order); for OFX and CAMT it stays empty and
  // the clause is left out.
  if (!read_text.empty()) summary += "; " + read_text;
  if (a.dry_run) summary += " (dry run: nothing written)";
  c.out << summary << "\n";
  return kExitOk;
}

// The options are bound to the fields of a, which the parse fills later, so a must stay in place
// until the command has run.
void AddCommonOptions(CLI::App& sub, ImportArgs& a) {
  sub.add_option("--code", a.code, "The category of a row that nothing else places (instead of the rules' default)")
      ->type_name("CODE");
  sub.add_flag("--dry-run", a.dry_run, "Show what would be added and what is skipped, and why; write nothing");
  sub.add_flag("--skip-bad", a.skip_bad, "Import the good rows when some are bad");
  sub.add_flag("--force", a.force, "Import a statement even when its balances do not add up");
}

CommandRun AddImport(CLI::App& importer) {
  importer.require_subcommand(1);
  // Shared pointers, because the parse fills these after AddImport has returned. The returned
  // function holds copies, which keep them alive until it runs.
  auto csv_args = std::make_shared<ImportArgs>();
  auto ofx_args = std::make_shared<ImportArgs>();
  auto camt_args = std::make_shared<ImportArgs>();
  auto qif_args = std::make_shared<ImportArgs>();
  csv_args->format = Format::kCsv;
  ofx_args->format = Format::kOfx;
  camt_args->format = Format::kCamt;
  qif_args->format = Format::kQif;

  CLI::App* csv = importer.add_subcommand(
      "csv",
      "A CSV statement into the year file: each new row at its ordered place, rows the "
      "file already holds skipped, the file replaced in one step");
  csv->add_option("FILE", csv_args->file, "The CSV statement; - reads standard input")
      ->required()
      ->type_name("FILE");
  AddYearOption(*csv, csv_args->year,
                "The year of the entries (default: the year of each row's date, when the date form holds one)");
  csv->add_option("--rules", csv_args->rules, "The rules file (see below); - reads standard input")
      ->required()
      ->type_name("RULES");
  AddCommonOptions(*csv, *csv_args);
  csv->footer("\n" + RulesHelp());

  const char* const rules_help =
      "The rules file: category, default and define lines (see import csv --help); optional";
  CLI::App* ofx = importer.add_subcommand(
      "ofx", "An OFX or QFX statement (1.x SGML or 2.x XML): rows imported before found by their FITID");
  ofx->add_option("FILE", ofx_args->file, "The OFX statement")->required()->type_name("FILE");
  ofx->add_option("--rules", ofx_args->rules, rules_help)->type_name("RULES");
  AddCommonOptions(*ofx, *ofx_args);

  CLI::App* camt = importer.add_subcommand(
      "camt",
      "An ISO 20022 CAMT.053 statement or CAMT.052 report: booked entries only, the opening and closing "
      "balances checked");
  camt->add_option("FILE", camt_args->file, "The CAMT statement")->required()->type_name("FILE");
  camt->add_option("--rules", camt_args->rules, rules_help)->type_name("RULES");
  AddCommonOptions(*camt, *camt_args);

  CLI::App* qif = importer.add_subcommand(
      "qif", "A QIF statement's banking records: the category from L when it is a category code");
  qif->add_option("FILE", qif_args->file, "The QIF statement")->required()->type_name("FILE");
  qif->add_option("--rules", qif_args->rules, rules_help)->type_name("RULES");
  qif->add_option("--date-order", qif_args->date_order,
                  "mdy, dmy or ymd; without it the dates must read one way only")
      ->type_name("ORDER")
      ->check(CLI::IsMember({"mdy", "dmy", "ymd"}));
  AddCommonOptions(*qif, *qif_args);

  return [=](CliContext& c) {
    // A subcommand tests true when the parse met it, so the loop finds the chosen one and runs it
    // with its own arguments.
    for (const auto& [app, args] : {std::pair{csv, csv_args}, std::pair{ofx, ofx_args},
                                    std::pair{camt, camt_args}, std::pair{qif, qif_args}})
      if (*app) return RunImport(c, *args);
    // Reached only when no subcommand was parsed, which require_subcommand(1) already turns into a
    // parse error.
    return kExitUsage;
  };
}

}  // namespace

// The one name defined outside the unnamed namespace: the rest of the program reaches the import
// through it, AddImport setting up the options and returning what runs.
const Command kImportCommand = {"import", "Bank statement rows into a year file", AddImport};
