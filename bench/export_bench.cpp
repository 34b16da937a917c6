// The exports of a year of the format's full size (32,767 entries over 40
// categories) beside the full report of the same year, each read from its
// file as the command does (PlanExport, WriteExport in chunks); the order
// of the entries that the journal and beancount write, of a year file and
// of a shuffled year; and the peak resident memory of the program
// exporting one year and thirty, each run in a child process of its own.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <random>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/dates.h"
#include "data/year_files.h"
#include "data/year_read.h"
#include "export/ledger_entries.h"
#include "export/year_export.h"
#include "platform/cp437.h"
#include "reports/report_builder.h"

namespace {

constexpr int kEntries = 32767;
constexpr int kCategories = 40;
constexpr int kFirstYear = 1997, kLastYear = 2026;  // thirty years

// A program whose 1996 holds the generated entries and categories.
struct ExportYear {
  ExportYear() {
    WriteEntryFile(b.p, b.p.YearDataFile, GenerateYear(kEntries, kCategories));
    SaveCategories(b.p, b.p.YearCategoryFile, GenerateCategories(kCategories));
  }
  BenchProgram b;
};

// What the export command does with the year: read and check it, gather
// the declarations, write the text out in chunks.
void ExportCommandOfAYear(benchmark::State& state, ExportFormat format) {
  ExportYear y;
  NullBuffer discard;
  std::ostream out(&discard);
  ExportRequest r;
  r.format = format;
  r.span = {1996, 1, 1996, 12};
  r.currency = '$';
  for (auto _ : state) WriteExport(y.b.p, PlanExport(y.b.p, r), out);
}

void BM_ExportJournalCommandOfAYear(benchmark::State& state) { ExportCommandOfAYear(state, ExportFormat::kJournal); }
void BM_ExportBeancountCommandOfAYear(benchmark::State& state) {
  ExportCommandOfAYear(state, ExportFormat::kBeancount);
}
void BM_ExportCsvCommandOfAYear(benchmark::State& state) { ExportCommandOfAYear(state, ExportFormat::kCsv); }

// What report --full does with the year: read it, build the lines, make the text.
void BM_FullReportTextOfAYear(benchmark::State& state) {
  ExportYear y;
  Program& p = y.b.p;
  const ReportOptions options = MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile);
  for (auto _ : state) {
    const YearData data = ReadYear(p, "1996");
    const std::string text = OutputText(ReportLines(data.entries, data.categories, options), kReportFormFeed);
    benchmark::DoNotOptimize(text.data());
  }
}

// The order of a year's entries alone (LedgerEntries: dates, the order of
// each day, codes): of the year as the program writes it (newest first,
// then by code), and of the same entries shuffled, each day far from its
// order.
void LedgerOrderOfAYear(benchmark::State& state, bool shuffled) {
  YearData y;
  y.year = "1996";
  y.entries = GenerateYear(kEntries, kCategories);
  if (shuffled) std::shuffle(y.entries.begin(), y.entries.end(), std::mt19937(7));
  for (auto _ : state) {
    const std::vector<LedgerEntry> list = LedgerEntries(y);
    benchmark::DoNotOptimize(list.data());
  }
}

void BM_LedgerOrderOfAYearFile(benchmark::State& state) { LedgerOrderOfAYear(state, false); }
void BM_LedgerOrderOfAShuffledYear(benchmark::State& state) { LedgerOrderOfAYear(state, true); }

// The program beside this benchmark in the build directory.
std::string ProgramPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ledgerwise").string();
}

// The peak resident memory (KiB) of the program run with args in dir, its
// output thrown away; -1 when it failed.
long PeakOfRun(const std::string& dir, std::vector<std::string> args) {
  args.insert(args.begin(), {ProgramPath(), "--dir", dir});
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(120);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(121);
  }
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return usage.ru_maxrss;
}

// Thirty full years, each its own dates (February 29 only in leap years)
// and its own year in the date field, so that the years share no entry.
void WriteThirtyYears(Program& p) {
  const std::vector<EntryRecord> year = GenerateYear(kEntries, kCategories);
  for (int number = kFirstYear; number <= kLastYear; ++number) {
    std::vector<EntryRecord> entries = year;
    const std::string yy = std::to_string(number).substr(2);
    for (EntryRecord& e : entries) {
      if (std::memcmp(e.date, "02-29", 5) == 0 && DaysInMonth(number, 2) == 28) std::memcpy(e.date, "02-28", 5);
      std::memcpy(e.date + 6, yy.data(), 2);
    }
    SetDataYear(p, std::to_string(number));
    WriteEntryFile(p, p.YearDataFile, entries);
    SaveCategories(p, p.YearCategoryFile, GenerateCategories(kCategories));
  }
}

void PeakOfSpan(benchmark::State& state, const std::string& format) {
  BenchProgram b;
  WriteThirtyYears(b.p);
  long one = 0, thirty = 0;
  for (auto _ : state) {
    one = PeakOfRun(b.dir.path, {"export", format, "--year", std::to_string(kLastYear)});
    thirty = PeakOfRun(b.dir.path, {"export", format, "--from", std::to_string(kFirstYear) + "-01", "--to",
                                    std::to_string(kLastYear) + "-12"});
    if (one < 0 || thirty < 0) state.SkipWithError(("cannot run " + ProgramPath()).c_str());
  }
  state.counters["peak_kib_1_year"] = static_cast<double>(one);
  state.counters["peak_kib_30_years"] = static_cast<double>(thirty);
  state.counters["ratio"] = one > 0 ? static_cast<double>(thirty) / static_cast<double>(one) : 0;
}

void BM_ExportJournalPeakMemoryOfThirtyYears(benchmark::State& state) { PeakOfSpan(state, "journal"); }
void BM_ExportCsvPeakMemoryOfThirtyYears(benchmark::State& state) { PeakOfSpan(state, "csv"); }

BENCHMARK(BM_FullReportTextOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerOrderOfAYearFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LedgerOrderOfAShuffledYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJournalCommandOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportBeancountCommandOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvCommandOfAYear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportJournalPeakMemoryOfThirtyYears)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportCsvPeakMemoryOfThirtyYears)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
