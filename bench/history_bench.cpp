// Benchmarks of the history on a full year: a hundred one-entry changes
// (each an entry inserted in order, its version kept first), with the size
// of the history folder they leave; the undo of the newest of them; and the
// restore of the oldest, rebuilt through every version after it.
#include <benchmark/benchmark.h>

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <ostream>
#include <streambuf>
#include <string>

#include "bench_support.h"
#include "cli/command_line.h"
#include "data/history/history.h"
#include "data/ordering.h"
#include "data/year_files.h"
#include "entries/ordering_screens.h"

namespace {

namespace fs = std::filesystem;

constexpr int kChanges = 100;

/// A year that the changes fill up to the format's limit, 32,767 entries.
void WriteYearBeforeChanges(BenchProgram& b) {
  WriteEntryFile(b.p, b.p.YearDataFile, GenerateYear(static_cast<int>(kMaxRecords) - kChanges));
}

/// The one-entry changes: each inserts an entry in the middle of the year.
void MakeChanges(BenchProgram& b, int changes = kChanges) {
  for (int i = 0; i < changes; ++i) {
    b.p.EntryBuffer = MakeEntry("07-01-96", "FD", -1000 * (i + 1), "change " + std::to_string(i + 1));
    if (!InsertInOrder(b.p)) throw std::runtime_error("the insert did not happen");
  }
}

/// What the files of the history folder take: their bytes, and the disk
/// blocks they hold.
void CountFolder(const std::string& dir, double* bytes, double* disk) {
  *bytes = *disk = 0;
  for (const auto& f : fs::directory_iterator(dir + "/" + kHistoryFolder)) {
    struct stat st;
    if (::lstat(f.path().c_str(), &st) != 0) continue;
    *bytes += static_cast<double>(st.st_size);
    *disk += static_cast<double>(st.st_blocks) * 512;
  }
}

void BM_HistoryOfAHundredChanges(benchmark::State& state) {
  double bytes = 0, disk = 0;
  for (auto _ : state) {
    state.PauseTiming();
    BenchProgram b;
    WriteYearBeforeChanges(b);
    state.ResumeTiming();
    MakeChanges(b);
    state.PauseTiming();
    CountFolder(b.dir.path, &bytes, &disk);
    state.ResumeTiming();
  }
  state.counters["folder_bytes"] = bytes;
  state.counters["folder_disk_bytes"] = disk;
}
BENCHMARK(BM_HistoryOfAHundredChanges)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

/// A directory after the hundred changes, copied afresh before each run of
/// an operation that changes it.
struct AfterChanges {
  AfterChanges() {
    WriteYearBeforeChanges(made);
    MakeChanges(made);
  }
  void CopyInto(BenchProgram& b) const {
    fs::remove_all(b.dir.path);
    fs::copy(made.dir.path, b.dir.path, fs::copy_options::recursive);
  }
  BenchProgram made;
};

void BM_UndoOfTheNewestChange(benchmark::State& state) {
  const AfterChanges after;
  BenchProgram b;
  for (auto _ : state) {
    state.PauseTiming();
    after.CopyInto(b);
    state.ResumeTiming();
    HistoryEvent made;
    std::string err;
    if (!UndoLastChange(b.dir.path, &made, &err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_UndoOfTheNewestChange)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RestoreOfTheOldestVersion(benchmark::State& state) {
  const AfterChanges after;
  BenchProgram b;
  for (auto _ : state) {
    state.PauseTiming();
    after.CopyInto(b);
    std::vector<HistoryEvent> events;
    std::string err;
    if (!ReadHistory(b.dir.path, &events, &err) || events.size() != kChanges) {
      state.SkipWithError("the history does not hold the hundred changes");
      break;
    }
    state.ResumeTiming();
    HistoryEvent made;
    if (!RestoreVersion(b.dir.path, events.front().number, &made, &err)) state.SkipWithError(err.c_str());
  }
}
BENCHMARK(BM_RestoreOfTheOldestVersion)->Unit(benchmark::kMillisecond)->UseRealTime();

/// The history command's listing of a full year after one change and after
/// a hundred: each change is described from its patch, so the hundred cost
/// about what the one does, not a hundred rebuilt versions.
void ListHistory(benchmark::State& state, int changes) {
  BenchProgram b;
  WriteYearBeforeChanges(b);
  MakeChanges(b, changes);
  NullBuffer nothing;
  std::ostream out(&nothing), err(&nothing);
  for (auto _ : state)
    if (RunCommandLine({"history", "--dir", b.dir.path}, out, err, b.clock) != 0)
      state.SkipWithError("the history command failed");
  state.counters["changes"] = changes;
}
void BM_HistoryListingAfterOneChange(benchmark::State& state) { ListHistory(state, 1); }
void BM_HistoryListingAfterAHundredChanges(benchmark::State& state) { ListHistory(state, kChanges); }
BENCHMARK(BM_HistoryListingAfterOneChange)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_HistoryListingAfterAHundredChanges)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
