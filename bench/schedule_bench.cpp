// Benchmarks of the schedules at start-up: reading 200 schedules of every
// kind that have run for ten years, with their state, and finding what is
// due; once with everything before this month posted (the state of a
// directory in daily use, folded as posting folds it), once with every
// posting still undoable (one a year file: kept as runs), and once with nothing
// posted yet (every occurrence of the ten years due).
#include <benchmark/benchmark.h>

#include <set>
#include <stdexcept>
#include <string>

#include "bench_support.h"
#include "data/schedule_post.h"
#include "data/year_files.h"
#include "platform/files.h"

namespace {

constexpr const char* kToday = "03-15-2026";

/// 200 schedules from 2016 on: monthly, weekly, every 2 weeks, every 3
/// months and yearly, in the proportions of a household's bills.
std::string Schedules() {
  static const char* kDays[] = {"mon", "tue", "wed", "thu", "fri", "sat", "sun"};
  std::string text = "# ten years of bills\n";
  for (int i = 0; i < 200; ++i) {
    const std::string amount = " -" + std::to_string(10 + i) + ".50 bill " + std::to_string(i) + "\n";
    switch (i % 5) {
      case 0:
      case 1: text += "monthly " + std::to_string(1 + i % 31) + " from 2016-01-01 AA" + amount; break;
      case 2: text += std::string("weekly ") + kDays[i % 7] + " from 2016-01-01 AB" + amount; break;
      case 3: text += "every 2 weeks from 2016-01-0" + std::to_string(1 + i % 9) + " AC" + amount; break;
      default:
        text += i % 2 ? "every 3 months from 2016-02-10 AD" + amount : "yearly 0" + std::to_string(1 + i % 9) + "-15 AE" + amount;
    }
  }
  return text;
}

enum class Posted { kNothing, kFolded, kUndoable };

void Lay(BenchProgram& b, Posted posted) {
  WriteEntryFile(b.p, "2026BKL.DAT", {});
  CreateFileWith(b.p.data_dir, "2026CATS.DAT", FileBytes(GenerateCategories(10)));
  CreateFileWith(b.p.data_dir, kScheduleFile, Schedules());
  if (posted == Posted::kNothing) return;
  ScheduleBook book;
  ReadScheduleBook(b.p, &book, true);
  // Everything up to the end of last month posted, as daily use leaves it.
  for (const Occurrence& o : DueThrough(book.schedules, book.state, book.today, {2026, 2, 28})) {
    OccurrenceState s;
    s.kind = StateKind::kPosted;
    s.file = std::to_string(o.date.year) + "BKL.DAT";
    s.number = o.date.year;  // one posting per year file, each still undoable when unfolded
    s.last = o.date;
    book.state.occurrences[OccurrenceName(book.schedules[o.schedule].key, o.date)] = s;
  }
  // Folded as posting folds what undo can no longer reach.
  ResolveScheduleState(b.p.data_dir, &book.state);
  std::set<long> undoable;
  if (posted == Posted::kUndoable)
    for (long year = 2016; year <= 2026; ++year) undoable.insert(year);
  CompactScheduleState(book.schedules, &book.state, book.today, undoable);
  CreateFileWith(b.p.data_dir, kScheduleState, ScheduleStateBytes(book.state));
}

void Run(benchmark::State& state, Posted posted) {
  BenchProgram b(kToday);
  Lay(b, posted);
  size_t due = 0;
  for (auto _ : state) {
    ScheduleBook book;
    ReadScheduleBook(b.p, &book, true);
    if (!book.errors.empty()) throw std::runtime_error(book.errors.front());
    due = DueThrough(book.schedules, book.state, book.today, book.today).size();
    benchmark::DoNotOptimize(due);
  }
  state.counters["due"] = static_cast<double>(due);
  state.counters["state_bytes"] = static_cast<double>(FileLength(b.p.data_dir, kScheduleState));
}

void BM_ScheduleTenYearsInDailyUse(benchmark::State& state) { Run(state, Posted::kFolded); }
void BM_ScheduleTenYearsAllUndoable(benchmark::State& state) { Run(state, Posted::kUndoable); }
void BM_ScheduleTenYearsNothingPosted(benchmark::State& state) { Run(state, Posted::kNothing); }

}  // namespace

BENCHMARK(BM_ScheduleTenYearsInDailyUse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleTenYearsAllUndoable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScheduleTenYearsNothingPosted)->Unit(benchmark::kMillisecond);
