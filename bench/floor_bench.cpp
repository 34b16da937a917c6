// The floor beside ours on the same generated year (32,767 entries in 40
// categories): the floor program's core loop (the sums by code over the
// year file read in chunks, bench/floor/floor_core.h) and ours, the summary
// of the same year from its files, so that one run compares them.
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
#include "reports/report_builder.h"

namespace {

constexpr size_t kChunkRecords = 18078;  // about 1 MiB a read, as the floor reads

struct FloorSums {
  FloorCodes codes;
  FloorWide out[65536];
  FloorWide in[65536];
};

// The floor's one-year sums: read the file in chunks, sum each chunk.
void SumYearFile(const std::string& path, std::vector<unsigned char>& chunk, FloorSums& sums) {
  FloorCodesClear(&sums.codes);
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) throw std::runtime_error("cannot open " + path);
  size_t held = 0;
  for (;;) {
    const ssize_t n = read(fd, chunk.data() + held, chunk.size() - held);
    if (n <= 0) break;
    held += static_cast<size_t>(n);
    const size_t whole = held / kFloorRecord;
    FloorSumRecords(chunk.data(), whole, &sums.codes, sums.out, sums.in);
    held -= whole * kFloorRecord;
    std::copy(chunk.begin() + static_cast<long>(whole * kFloorRecord),
              chunk.begin() + static_cast<long>(whole * kFloorRecord + held), chunk.begin());
  }
  close(fd);
}

void BM_FloorSumsOfYearFile(benchmark::State& state) {
  FullYear y;
  const std::string path = y.YearDataPath();
  std::vector<unsigned char> chunk(kFloorRecord * kChunkRecords);
  auto sums = std::make_unique<FloorSums>();
  for (auto _ : state) {
    for (int i = 0; i < sums->codes.count; ++i) sums->out[i] = sums->in[i] = 0;
    SumYearFile(path, chunk, *sums);
    benchmark::DoNotOptimize(sums->out[0]);
  }
  if (sums->codes.count != kFullYearCategories)
    state.SkipWithError("the floor met other codes than the year's");
  state.counters["entries"] = kFullYearEntries;
}

// The loop alone, on the year's bytes in memory.
void BM_FloorSumsOfYearBytes(benchmark::State& state) {
  FullYear y;
  const std::string bytes = FileBytes(LoadEntries(y.b.p, y.b.p.YearDataFile));
  auto sums = std::make_unique<FloorSums>();
  for (auto _ : state) {
    FloorCodesClear(&sums->codes);
    for (int i = 0; i < kFullYearCategories; ++i) sums->out[i] = sums->in[i] = 0;
    FloorSumRecords(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size() / kFloorRecord,
                    &sums->codes, sums->out, sums->in);
    benchmark::DoNotOptimize(sums->out[0]);
  }
  state.counters["entries"] = kFullYearEntries;
}

// Ours: the summary of the same year from its files (load, sums, lines).
void BM_OursSummaryOfYearFiles(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  for (auto _ : state) {
    const auto entries = LoadEntries(p, p.YearDataFile);
    const auto categories = LoadCategories(p, p.YearCategoryFile);
    benchmark::DoNotOptimize(ReportLines(entries, categories, MakeReportOptions(p, "1", "12", ReportKind::kSummary, ReportDestination::kPrinterOrFile)));
  }
  state.counters["entries"] = kFullYearEntries;
}

// Ours: the summary's lines alone, from the year in memory.
void BM_OursSummaryOfYearInMemory(benchmark::State& state) {
  FullYear y;
  Program& p = y.b.p;
  const auto entries = LoadEntries(p, p.YearDataFile);
  const auto categories = LoadCategories(p, p.YearCategoryFile);
  const ReportOptions options = MakeReportOptions(p, "1", "12", ReportKind::kSummary, ReportDestination::kPrinterOrFile);
  for (auto _ : state) benchmark::DoNotOptimize(ReportLines(entries, categories, options));
  state.counters["entries"] = kFullYearEntries;
}

BENCHMARK(BM_FloorSumsOfYearFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FloorSumsOfYearBytes)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSummaryOfYearFiles)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OursSummaryOfYearInMemory)->Unit(benchmark::kMicrosecond);

}  // namespace
