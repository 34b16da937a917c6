// The report commands as a user runs them, whole and in-process (argument
// parsing, reading the files, building the text, writing it out), on years
// of the format's full size: 32,767 entries over 40 categories each. The
// full report of one year is the yardstick for the table by month and the
// budget, over one year and over three.
#include <benchmark/benchmark.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <streambuf>

#include "bench_support.h"
#include "cli/command_line.h"
#include "data/year_files.h"

namespace {

// A data directory of 1995, 1996 and 1997, each a full year, with a budget
// for every category.
struct FullYears {
  FullYears() {
    const GeneratedYear generated;
    for (const char* year : {"1995", "1996", "1997"}) {
      SetDataYear(b.p, year);
      WriteYearFiles(b.p, generated);
    }
    std::ofstream budget(b.dir.path + "/budget.txt");
    for (const CategoryRecord& c : generated.categories) budget << std::string(c.code, 2) << " 250.00\n";
  }
  BenchProgram b;
};

void RunCommand(benchmark::State& state, std::vector<std::string> args) {
  FullYears y;
  args.insert(args.end(), {"--dir", y.b.dir.path});
  NullBuffer nothing;
  std::ostream out(&nothing), err(&nothing);
  for (auto _ : state)
    if (RunCommandLine(args, out, err, y.b.clock) != 0) state.SkipWithError("the command failed");
  state.counters["entries"] = kFullYearEntries;
}

void BM_CommandReportFull(benchmark::State& state) {
  RunCommand(state, {"report", "--full", "--year", "1996"});
}
void BM_CommandReportByMonth(benchmark::State& state) {
  RunCommand(state, {"report", "--by", "month", "--year", "1996"});
}
void BM_CommandReportByMonthCsv(benchmark::State& state) {
  RunCommand(state, {"report", "--by", "month", "--year", "1996", "--format", "csv"});
}
void BM_CommandBudget(benchmark::State& state) { RunCommand(state, {"budget", "--year", "1996"}); }
void BM_CommandReportByMonthThreeYears(benchmark::State& state) {
  RunCommand(state, {"report", "--by", "month", "--from", "1995-01", "--to", "1997-12"});
}

BENCHMARK(BM_CommandReportFull)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandReportByMonth)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandReportByMonthCsv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandBudget)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CommandReportByMonthThreeYears)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
