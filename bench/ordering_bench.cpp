// Benchmarks of the entry ordering on a full year: inserting one entry into
// 32,766 entries, and re-sorting a file with one misplaced entry and a file
// in reverse order (no key is pressed, so every pass runs).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "bench_support.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"

namespace {

void BM_InsertInOrder(benchmark::State& state) {
  BenchProgram b;
  const std::vector<EntryRecord> year = GenerateYear(static_cast<int>(kMaxRecords) - 1);
  const EntryRecord fresh = MakeEntry("07-01-96", "FD", -123400, "inserted in the middle");
  for (auto _ : state) {
    state.PauseTiming();
    WriteEntryFile(b.p, b.p.YearDataFile, year);
    b.p.EntryBuffer = fresh;
    state.ResumeTiming();
    benchmark::DoNotOptimize(InsertInOrder(b.p));
  }
}
BENCHMARK(BM_InsertInOrder)->Unit(benchmark::kMillisecond)->UseRealTime();

void RunResort(benchmark::State& state, const std::vector<EntryRecord>& file) {
  BenchProgram b;
  for (auto _ : state) {
    state.PauseTiming();
    WriteEntryFile(b.p, b.p.YearDataFile, file);
    state.ResumeTiming();
    ResortEntries(b.p);
  }
  state.counters["passes"] = static_cast<double>(b.console.polls) / static_cast<double>(state.iterations());
}

// An edited entry that became older than all: it sinks to the end in one pass.
void BM_ResortOneMisplacedSinks(benchmark::State& state) {
  std::vector<EntryRecord> file = GenerateYear(static_cast<int>(kMaxRecords));
  file.front() = MakeEntry("01-01-95", "FD", -10000, "misplaced");
  RunResort(state, file);
}
BENCHMARK(BM_ResortOneMisplacedSinks)->Unit(benchmark::kMillisecond)->UseRealTime();

// An edited entry that became newer than all, standing last: it rises one
// place per pass, so every pass exchanges.
void BM_ResortOneMisplacedRises(benchmark::State& state) {
  std::vector<EntryRecord> file = GenerateYear(static_cast<int>(kMaxRecords));
  file.back() = MakeEntry("12-31-97", "FD", -10000, "misplaced");
  RunResort(state, file);
}
BENCHMARK(BM_ResortOneMisplacedRises)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResortReversed(benchmark::State& state) {
  std::vector<EntryRecord> file = GenerateYear(static_cast<int>(kMaxRecords));
  std::reverse(file.begin(), file.end());
  RunResort(state, file);
}
BENCHMARK(BM_ResortReversed)->Unit(benchmark::kMillisecond)->UseRealTime();

// The order after half the passes, computed directly.
void BM_ApplyHalfThePasses(benchmark::State& state) {
  std::vector<EntryRecord> reversed = GenerateYear(static_cast<int>(kMaxRecords));
  std::reverse(reversed.begin(), reversed.end());
  for (auto _ : state) {
    std::vector<EntryRecord> entries = reversed;
    ApplyResortPasses(entries, kMaxRecords / 2);
    benchmark::DoNotOptimize(entries.data());
  }
}
BENCHMARK(BM_ApplyHalfThePasses)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
