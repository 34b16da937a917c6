// Benchmarks of the main entry list on a full year: from start-up to the
// first painted screen, and one page flip.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "core/entry_lines.h"
#include "core/start_up.h"
#include "data/settings.h"
#include "data/year_files.h"

namespace {

// Start-up and the first main screen: the settings, the count, the total,
// the category panel and the first page, up to the first key wait.
void BM_StartUpToFirstScreen(benchmark::State& state) {
  BenchProgram b;
  WriteYearFiles(b.p, GeneratedYear{});
  LoadSettings(b.p);  // reminders off, so the run goes straight to the list
  SetInt16(b.p.settings.reminder_mode, kRemindNever);
  WriteSettings(b.p);
  for (auto _ : state) {
    try {
      RunProgram(b.p);
    } catch (const KeysExhausted&) {
    }
  }
}
BENCHMARK(BM_StartUpToFirstScreen)->Unit(benchmark::kMillisecond);

// One Page Down on the main list: the box repainted, twenty lines read and printed.
void BM_PageFlip(benchmark::State& state) {
  BenchProgram b;
  WriteYearFiles(b.p, GeneratedYear{});
  SetDefaultColors(b.p);
  long first = 1;
  for (auto _ : state) {
    int row = 3;
    first = first + 20 > kMaxRecords ? 1 : first + 20;
    long last = first + 19;
    ShowEntryLines(b.p, b.p.YearDataFile, row, 5, first, last);
  }
}
BENCHMARK(BM_PageFlip)->Unit(benchmark::kMicrosecond);

}  // namespace
