// The report and find commands as a user runs them, whole and in-process
// (argument parsing, the settings, reading the files, the text, writing it
// out to nowhere), on full years: 32,767 entries over 40 categories each.
// One year (1996) for the summary, the full report, the table by month and
// find; thirty years (1967 to 1996) for find --all-years and the table by
// month over the span. What a process adds to these (the loader, the
// command table) is measured by bench/compare.sh against the floor program.
#include <benchmark/benchmark.h>

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "bench_support.h"
#include "cli/command_line.h"
#include "data/year_files.h"

namespace {

constexpr int kEntries = 32767;
constexpr int kCategories = 40;
constexpr int kLastYear = 1996;

// A data directory of the years up to 1996, each the same generated year.
struct Years {
  explicit Years(int count) {
    const auto entries = GenerateYear(kEntries, kCategories);
    const auto categories = GenerateCategories(kCategories);
    for (int year = kLastYear - count + 1; year <= kLastYear; ++year) {
      WriteEntryFile(b.p, std::to_string(year) + "BKL.DAT", entries);
      SaveCategories(b.p, std::to_string(year) + "CATS.DAT", categories);
    }
  }
  BenchProgram b;
};

// One data directory per span, made once for every benchmark of the span.
Years& SpanOf(int count) {
  static std::unique_ptr<Years> one, thirty;
  std::unique_ptr<Years>& span = count == 1 ? one : thirty;
  if (!span) span = std::make_unique<Years>(count);
  return *span;
}

// Runs the command over the span; find's exit status 1 (nothing found) would
// be a wrong benchmark, as the word looked for is in every year.
void Run(benchmark::State& state, int years, std::vector<std::string> args) {
  Years& y = SpanOf(years);
  args.insert(args.end(), {"--dir", y.b.dir.path});
  NullBuffer nothing;
  std::ostream out(&nothing), err(&nothing);
  for (auto _ : state)
    if (RunCommandLine(args, out, err, y.b.clock) != 0) state.SkipWithError("the command failed");
  state.counters["entries"] = static_cast<double>(kEntries) * years;
}

void BM_ReportSummaryCommand(benchmark::State& state) { Run(state, 1, {"report", "--year", "1996"}); }
void BM_ReportFullCommand(benchmark::State& state) { Run(state, 1, {"report", "--year", "1996", "--full"}); }
void BM_ReportByMonthCommand(benchmark::State& state) {
  Run(state, 1, {"report", "--by", "month", "--from", "1996-01", "--to", "1996-12"});
}
void BM_ReportByMonthCommandThirtyYears(benchmark::State& state) {
  Run(state, 30, {"report", "--by", "month", "--from", "1967-01", "--to", "1996-12"});
}
void BM_FindCommand(benchmark::State& state) { Run(state, 1, {"find", "--year", "1996", "7774"}); }
void BM_FindCommandAllYears(benchmark::State& state) { Run(state, 30, {"find", "--all-years", "7774"}); }
// A word that every category name holds, so that each entry's category is
// looked at too.
void BM_FindCommandCategoryName(benchmark::State& state) { Run(state, 1, {"find", "--year", "1996", "category a"}); }
// The same find as JSON: every entry of the year written as a document.
void BM_FindCommandCategoryNameJson(benchmark::State& state) {
  Run(state, 1, {"find", "--year", "1996", "category a", "--format", "json"});
}

BENCHMARK(BM_ReportSummaryCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportFullCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportByMonthCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReportByMonthCommandThirtyYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCommand)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCommandAllYears)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCommandCategoryName)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindCommandCategoryNameJson)->Unit(benchmark::kMillisecond);

}  // namespace
