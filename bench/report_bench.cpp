// The report on a year of the format's full size: 32,767 entries over 40
// categories, all categories, months 1 to 12, full kind. BuildReport to a
// file is the whole job (note question, load, scratch files, text, one
// append); the pure text building and its UTF-8 form are timed on their own,
// and so are the summary's sums of each code and the full report's text as
// the command writes it.
#include <benchmark/benchmark.h>

#include <ostream>
#include <streambuf>

#include "bench_support.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "reports/report_builder.h"

namespace {

constexpr const char* kReportFile = "report.txt";

void BM_FullReportToFile(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  for (auto _ : state) {
    y.b.console.keys.push_back('n');  // no note
    BuildReport(p, p.YearCategoryFile, "1", "12", ReportKind::kFull, kReportFile);
    state.PauseTiming();
    DeleteFile(p.data_dir, kReportFile);  // each report starts a fresh file
    state.ResumeTiming();
  }
  state.counters["entries"] = kFullYearEntries;
}

void BM_ReportLines(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  const auto entries = LoadEntries(p, p.YearDataFile);
  const auto categories = LoadCategories(p, p.YearCategoryFile);
  const ReportOptions options = MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile);
  for (auto _ : state) benchmark::DoNotOptimize(ReportLines(entries, categories, options));
}

void BM_ReportText(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  const auto lines = ReportLines(LoadEntries(p, p.YearDataFile),
                                 LoadCategories(p, p.YearCategoryFile),
                                 MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile));
  for (auto _ : state) benchmark::DoNotOptimize(OutputText(lines, kReportFormFeed));
}

// The summary's one pass over a year's records: the sums of each code.
void BM_ReportCodeSums(benchmark::State& state) {
  FullYear y;
  const auto entries = LoadEntries(y.b.p, y.b.p.YearDataFile);
  for (auto _ : state) {
    ReportCodeSums sums(1, 12);
    AddReportCodeSums(&sums, entries);
    benchmark::DoNotOptimize(sums.in_sum.data());
  }
  state.counters["entries"] = kFullYearEntries;
}

// The full report's text as the command writes it, a block at a time, to
// a stream that keeps nothing.
void BM_FullReportWritten(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  const auto entries = LoadEntries(p, p.YearDataFile);
  const auto categories = LoadCategories(p, p.YearCategoryFile);
  const ReportOptions options = MakeReportOptions(p, "1", "12", ReportKind::kFull, ReportDestination::kPrinterOrFile);
  NullBuffer nothing;
  std::ostream out(&nothing);
  for (auto _ : state) WriteReportText(out, ExtractReport(entries, categories, 1, 12), entries, categories, options);
  state.counters["entries"] = kFullYearEntries;
}

BENCHMARK(BM_FullReportToFile)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReportLines)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportCodeSums)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullReportWritten)->Unit(benchmark::kMillisecond);

}  // namespace
