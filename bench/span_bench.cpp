// Spans of 1, 10 and 30 full years (32,767 entries in 40 categories each):
// ours, the table by month and by week of the span read from its files (the
// category files, then each year's entries a chunk at a time folded in),
// beside the floor's core loop over the same files (sums by code, read in
// chunks of about 1 MiB). Peak resident memory of the whole commands, ours
// and the floor program's, is bench/span.sh's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "data/year_files.h"
#include "floor/floor_core.h"
#include "reports/month_table.h"

namespace {

constexpr int kLastYear = 2026;

// A data directory of the span's years, each the same generated year.
struct SpanOfYears {
  explicit SpanOfYears(int years) : span{kLastYear - years + 1, 1, kLastYear, 12} {
    const GeneratedYear generated;
    for (int year = span.first_year; year <= kLastYear; ++year) {
      SetDataYear(b.p, std::to_string(year));
      WriteYearFiles(b.p, generated);
      paths.push_back(b.dir.path + "/" + b.p.YearDataFile);
    }
  }
  BenchProgram b;
  MonthSpan span;
  std::vector<std::string> paths;
};

void SpanTable(benchmark::State& state, ReportPeriod by) {
  SpanOfYears y(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    const SpanYears years = ReadSpanYears(y.b.p, y.span, SpanEntries::kLeftInFiles);
    benchmark::DoNotOptimize(ReadPeriodTable(y.b.p, years, SpanCategories(years), y.span, by));
  }
  state.counters["entries"] = static_cast<double>(kFullYearEntries * state.range(0));
}

void BM_OursTableByMonthOverSpan(benchmark::State& state) { SpanTable(state, ReportPeriod::kMonth); }
void BM_OursTableByWeekOverSpan(benchmark::State& state) { SpanTable(state, ReportPeriod::kWeek); }

struct FloorSums {
  FloorCodes codes;
  FloorWide out[65536];
  FloorWide in[65536];
};

void BM_FloorSumsOverSpan(benchmark::State& state) {
  SpanOfYears y(static_cast<int>(state.range(0)));
  std::vector<unsigned char> chunk(kFloorRecord * 18078);
  auto sums = std::make_unique<FloorSums>();
  for (auto _ : state) {
    FloorCodesClear(&sums->codes);
    std::fill(std::begin(sums->out), std::begin(sums->out) + kFullYearCategories, 0);
    std::fill(std::begin(sums->in), std::begin(sums->in) + kFullYearCategories, 0);
    for (const std::string& path : y.paths) {
      const int fd = open(path.c_str(), O_RDONLY);
      if (fd < 0) throw std::runtime_error("cannot open " + path);
      for (;;) {
        const ssize_t n = read(fd, chunk.data(), chunk.size());
        if (n <= 0) break;
        FloorSumRecords(chunk.data(), static_cast<size_t>(n) / kFloorRecord, &sums->codes, sums->out, sums->in);
      }
      close(fd);
    }
    benchmark::DoNotOptimize(sums->out[0]);
  }
  state.counters["entries"] = static_cast<double>(kFullYearEntries * state.range(0));
}

BENCHMARK(BM_OursTableByMonthOverSpan)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursTableByWeekOverSpan)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorSumsOverSpan)->Arg(1)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

}  // namespace
