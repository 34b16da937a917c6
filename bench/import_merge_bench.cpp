// Benchmarks of the import's merge: 30,000 statement rows, oldest first as
// banks send them, into an empty year, by the merge and by the insert one
// row at a time that it replaced (each row then goes to the front of the
// year, moving every row before it); and, for scale, the rows made into
// distinct records read and written as a year file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "bench_support.h"
#include "data/ordering.h"
#include "data/records.h"
#include "data/year_files.h"
#include "platform/files.h"
#include "import/year_merge.h"

namespace {

constexpr int kRows = 30000;

std::vector<EntryRecord> OldestFirst() {
  std::vector<EntryRecord> rows = GenerateYear(kRows);
  std::reverse(rows.begin(), rows.end());
  return rows;
}

void BM_ImportMergeOldestFirst(benchmark::State& state) {
  const std::vector<EntryRecord> rows = OldestFirst();
  for (auto _ : state) benchmark::DoNotOptimize(MergeIntoYear({}, rows));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportMergeOldestFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ImportMergeNewestFirst(benchmark::State& state) {
  const std::vector<EntryRecord> rows = GenerateYear(kRows);
  for (auto _ : state) benchmark::DoNotOptimize(MergeIntoYear({}, rows));
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportMergeNewestFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// The merge before: every new row inserted in turn at its ordered place.
void BM_ImportInsertOneByOneOldestFirst(benchmark::State& state) {
  const std::vector<EntryRecord> rows = OldestFirst();
  for (auto _ : state) {
    std::vector<EntryRecord> entries;
    std::vector<SortKey> keys;
    for (const EntryRecord& e : rows) InsertIntoOrder(entries, e, &keys);
    benchmark::DoNotOptimize(entries.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows);
}
BENCHMARK(BM_ImportInsertOneByOneOldestFirst)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the import costs around the merge at the least: the year file of
// those rows written and read back.
void BM_ImportYearFileWriteAndRead(benchmark::State& state) {
  BenchProgram b;
  const std::vector<EntryRecord> rows = GenerateYear(kRows);
  for (auto _ : state) {
    WriteEntryFile(b.p, b.p.YearDataFile, rows);
    std::string bytes;
    benchmark::DoNotOptimize(ReadFileIfExists(b.p.data_dir, b.p.YearDataFile, &bytes));
    benchmark::DoNotOptimize(EntryRecordsOf(bytes));
  }
}
BENCHMARK(BM_ImportYearFileWriteAndRead)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
