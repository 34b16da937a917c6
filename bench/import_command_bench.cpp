// The CSV import as a user runs it, in process and step by step: a
// statement of 30,000 rows, oldest first as banks send them, into a year
// that has its categories and no entries (a leap year, as the generated
// years are). The whole command (with and
// without --dry-run), the one pass of the reader alone, the rows made
// into entries without the merge and the write, the SHA-256 of a full year
// file, and the replace of a full year file through the history.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>

#include "bench_support.h"
#include "cli/command_line.h"
#include "data/history/history.h"
#include "data/history/sha256.h"
#include "data/year_files.h"
#include "import/csv_reader.h"
#include "import/import_pipeline.h"
#include "import/import_rules.h"
#include "import/statement_mark.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRows = 30000;
const char* const kRules = "skip 1\ndate 1 YYYY-MM-DD\ncode 2\namount 4\nnote 5\n";

/// The statement the CSV export of a generated year gives, oldest first,
/// cut to kRows rows; the year's categories; the rules that read it.
struct ImportFixture {
  ImportFixture() {
    std::vector<EntryRecord> year = GenerateYear(32767);
    std::reverse(year.begin(), year.end());
    year.resize(kRows);
    std::string csv = "date,code,category,amount,note\r\n";
    for (const EntryRecord& e : year) {
      const std::string date = FieldText(e.date);
      const std::string code = FieldText(e.category);
      csv += "1996-" + date.substr(0, 2) + "-" + date.substr(3, 2) + "," + code + ",Category " + code + "," +
             MoneyText(GetAmount(e)) + "," + TrimRight(FieldText(e.note)) + "\r\n";
    }
    statement = dir.path + "/statement.csv";
    rules = dir.path + "/rules.txt";
    data = dir.path + "/data";
    std::ofstream(statement, std::ios::binary) << csv;
    std::ofstream(rules, std::ios::binary) << kRules;
    fs::create_directory(data);
    std::ofstream(data + "/1996CATS.DAT", std::ios::binary) << FileBytes(GenerateCategories(40));
  }
  // The data directory as it was before the import.
  void Reset() const {
    std::error_code ignored;
    fs::remove(data + "/1996BKL.DAT", ignored);
    fs::remove_all(data + "/.ledgerwise-history", ignored);
  }
  int Run(bool dry_run) const {
    NullBuffer sink;
    std::ostringstream err;
    std::ostream out(&sink);
    FixedClock clock("03-01-1996");
    std::vector<std::string> args = {"--dir", data, "import", "csv", "--rules", rules, statement};
    if (dry_run) args.push_back("--dry-run");
    const int status = RunCommandLine(args, out, err, clock);
    if (status != 0) std::fprintf(stderr, "%s", err.str().c_str());
    return status;
  }
  BenchTempDir dir;
  std::string statement, rules, data;
};

void RunCommand(benchmark::State& state, bool dry_run) {
  const ImportFixture f;
  for (auto _ : state) {
    state.PauseTiming();
    f.Reset();
    state.ResumeTiming();
    if (f.Run(dry_run) != 0) state.SkipWithError("the import failed");
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_ImportCsvCommand(benchmark::State& state) { RunCommand(state, false); }
BENCHMARK(BM_ImportCsvCommand)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportCsvCommandDryRun(benchmark::State& state) { RunCommand(state, true); }
BENCHMARK(BM_ImportCsvCommandDryRun)->Unit(benchmark::kMillisecond)->UseRealTime();

ImportRules FixtureRules(const ImportFixture& f) {
  return ParseRules({"skip 1", "date 1 YYYY-MM-DD", "code 2", "amount 4", "note 5"}, f.rules);
}

// The reader's one pass: every record, its amount cells noted for the
// decimal mark.
void BM_ImportCsvRead(benchmark::State& state) {
  const ImportFixture f;
  const ImportRules rules = FixtureRules(f);
  for (auto _ : state) {
    CsvReader csv;
    csv.name = "statement.csv";
    csv.skip = rules.skip;
    csv.keep = static_cast<size_t>(WidestColumn(rules));
    OpenCsvFile(csv, f.statement);
    MarkReading marks = StartMarkReading(rules);
    CsvRow row;
    long fields = 0;
    while (NextCsvRow(csv, &row)) {
      NoteMarkOfRow(marks, rules, row);
      fields += static_cast<long>(row.fields.size());
    }
    std::string why;
    benchmark::DoNotOptimize(SettledMark(marks, csv, rules, csv.name, &why));
    benchmark::DoNotOptimize(fields);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportCsvRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Every record made into its statement row and its entry, held for the merge.
void BM_ImportCsvRowsToEntries(benchmark::State& state) {
  const ImportFixture f;
  const ImportRules rules = FixtureRules(f);
  BenchProgram b;
  b.p.data_dir = f.data;
  f.Reset();
  for (auto _ : state) {
    ImportSettings settings;
    settings.file_name = "statement.csv";
    settings.rules_name = "rules.txt";
    settings.rows_for_balances = false;
    ImportRun run(b.p, rules, settings);
    StartImport(run);
    CsvReader csv;
    csv.name = settings.file_name;
    csv.skip = rules.skip;
    csv.keep = static_cast<size_t>(WidestColumn(rules));
    OpenCsvFile(csv, f.statement);
    run.expected_rows = MostRecords(csv);
    MarkReading marks = StartMarkReading(rules);
    RowReading how;
    CsvRow row;
    StatementRow srow;
    std::string problem;
    while (NextCsvRow(csv, &row)) {
      NoteMarkOfRow(marks, rules, row);
      if (!CsvStatementRow(row, rules, how, &srow, &problem) || !TakeStatementRow(run, srow, &problem))
        state.SkipWithError("a row is bad");
    }
    benchmark::DoNotOptimize(run.held);
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportCsvRowsToEntries)->Unit(benchmark::kMillisecond)->UseRealTime();

// The hash the history notes for every version of a full year file, with
// the CPU's SHA instructions where it has them, and portably.
void HashFullYear(benchmark::State& state, Sha256Way way) {
  const std::string bytes = FileBytes(GenerateYear(32767));
  for (auto _ : state) {
    Sha256 h(way);
    h.Add(bytes);
    benchmark::DoNotOptimize(h.HexDigest());
  }
  state.SetBytesProcessed(state.iterations() * static_cast<long>(bytes.size()));
}
void BM_Sha256OfFullYearFile(benchmark::State& state) { HashFullYear(state, Sha256Way::kFastest); }
BENCHMARK(BM_Sha256OfFullYearFile)->Unit(benchmark::kMillisecond)->UseRealTime();
void BM_Sha256OfFullYearFilePortably(benchmark::State& state) { HashFullYear(state, Sha256Way::kPortable); }
BENCHMARK(BM_Sha256OfFullYearFilePortably)->Unit(benchmark::kMillisecond)->UseRealTime();

// A full year file replaced by one that differs in one entry: the version
// kept (its hash, its flush), the replace, the version before made a patch.
void BM_ReplaceFullYearKeepingHistory(benchmark::State& state) {
  BenchProgram b;
  std::vector<EntryRecord> year = GenerateYear(32767);
  SaveEntries(b.p, b.p.YearDataFile, year);
  long n = 0;
  for (auto _ : state) {
    ++n;
    year[16000] = MakeEntry("07-01-96", "FD", -100 * n, "change " + std::to_string(n));
    SaveEntries(b.p, b.p.YearDataFile, year);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReplaceFullYearKeepingHistory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(50);

}  // namespace
