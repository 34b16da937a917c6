// The report on a year of the format's full size: 32,767 entries over 40
// categories, all categories, months 1 to 12, full kind. BuildReport to a
// file is the whole job (note question, load, scratch files, text, one
// append); the pure text building and its UTF-8 form are timed on their own.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reports/report_builder.h"

namespace {

constexpr int kEntries = 32767;
constexpr int kCategories = 40;
constexpr const char* kReportFile = "report.txt";

// A program whose year holds the generated entries and categories.
struct ReportYear {
  ReportYear() {
    WriteEntryFile(b.p, b.p.YearDataFile, GenerateYear(kEntries, kCategories));
    SaveCategories(b.p, b.p.YearCategoryFile, GenerateCategories(kCategories));
  }
  BenchProgram b;
};

void BM_FullReportToFile(benchmark::State& state) {
  ReportYear y;
  Program& p = y.b.p;
  for (auto _ : state) {
    y.b.console.keys.push_back('n');  // no note
    BuildReport(p, p.YearCategoryFile, "1", "12", ReportKind::kFull, kReportFile);
    state.PauseTiming();
    DeleteFile(p.data_dir, kReportFile);  // each report starts a fresh file
    state.ResumeTiming();
  }
  state.counters["entries"] = kEntries;
}

void BM_ReportLines(benchmark::State& state) {
  ReportYear y;
  Program& p = y.b.p;
  const auto entries = LoadEntries(p, p.YearDataFile);
  const auto categories = LoadCategories(p, p.YearCategoryFile);
  const ReportOptions options = MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile);
  for (auto _ : state) benchmark::DoNotOptimize(ReportLines(entries, categories, options));
}

void BM_ReportText(benchmark::State& state) {
  ReportYear y;
  Program& p = y.b.p;
  const auto lines = ReportLines(LoadEntries(p, p.YearDataFile),
                                 LoadCategories(p, p.YearCategoryFile),
                                 MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile));
  for (auto _ : state) benchmark::DoNotOptimize(OutputText(lines, kReportFormFeed));
}

BENCHMARK(BM_FullReportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);

}  // namespace
