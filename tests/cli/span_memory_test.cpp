// The commands that read every year of a span hold one year's worth of
// memory however long the span: the program itself runs in a child over one
// full year and over thirty. Holding every year would add 55 MiB (thirty
// times a year's 1.9 MB); what may grow is the output of the longer span.
// Without the address sanitizer the peak resident size of the thirty is
// within half again of the one; with it (whose shadow and start-up take
// some 100 MiB, its quarantine of freed memory turned off in the child),
// the thirty take less than 16 MiB more. Memory is measured here; time is
// the benchmarks'.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/large_input.h"
#include "support/test_program.h"

namespace {

// The largest resident size in KiB of the program run with args, its
// output thrown away; the exit status in *status. The child's own
// ru_maxrss would count the test process it was forked from, so the child
// is traced and its VmHWM read as it is about to exit, when its memory is
// still its own program's.
long PeakKb(const std::vector<std::string>& args, int* status) {
  const pid_t pid = fork();
  if (pid == 0) {
    const int null = open("/dev/null", O_WRONLY);
    if (null < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0) _exit(120);
#ifdef LEDGERWISE_ADDRESS_SANITIZER
    // Freed memory is held back from reuse otherwise, so every allocation
    // ever made would count as resident; the leak check cannot run traced.
    const char* options = std::getenv("ASAN_OPTIONS");
    const std::string all =
        std::string(options != nullptr ? options : "") + ":quarantine_size_mb=0:detect_leaks=0";
    setenv("ASAN_OPTIONS", all.c_str(), 1);
#endif
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(121);
    std::vector<std::string> words = args;
    words.insert(words.begin(), LEDGERWISE_BINARY);
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(122);
  }
  long peak = 0;
  int raw = 0;
  bool options_set = false;
  while (waitpid(pid, &raw, 0) == pid && WIFSTOPPED(raw)) {
    int pass = 0;  // a signal to hand on
    if (!options_set) {  // the stop at the exec
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
      options_set = true;
    } else if (raw >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      std::ifstream in("/proc/" + std::to_string(pid) + "/status");
      for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) peak = std::stol(line.substr(6));
    } else {
      pass = WSTOPSIG(raw);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(static_cast<long>(pass)));
  }
  *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return peak;
}

TEST(SpanMemory, ThirtyFullYearsTakeTheMemoryOfOne) {
  TestProgram one, thirty;
  std::vector<EntryRecord> entries;
  for (int i = 0; i < 32767; ++i) {
    char date[9];
    std::snprintf(date, sizeof date, "%02d-%02d-00", 12 - i % 12, 28 - i % 28);
    entries.push_back(MakeEntry(date, i % 3 == 0 ? "PY" : "FD", (i % 3 == 0 ? 100 : -7) * kMoneyUnit,
                                "entry " + std::to_string(i)));
  }
  const std::vector<CategoryRecord> categories = {MakeCategory("FD", "Food"), MakeCategory("PY", "Pay")};
  one.WriteEntries("2026BKL.DAT", entries);
  one.WriteCategories("2026CATS.DAT", categories);
  for (int year = 1997; year <= 2026; ++year) {
    thirty.WriteEntries(std::to_string(year) + "BKL.DAT", entries);
    thirty.WriteCategories(std::to_string(year) + "CATS.DAT", categories);
  }
  const struct {
    const char* name;
    std::vector<std::string> one, thirty;
    bool ratio;  // false: the output itself is thirty times larger
  } cases[] = {
      {"report --by month", {"report", "--by", "month", "--year", "2026"},
       {"report", "--by", "month", "--from", "1997-01", "--to", "2026-12"}, true},
      {"report --by week", {"report", "--by", "week", "--year", "2026", "--format", "csv"},
       {"report", "--by", "week", "--from", "1997-01", "--to", "2026-12", "--format", "csv"}, false},
      {"find --all-years", {"find", "--all-years", "entry 77"}, {"find", "--all-years", "entry 77"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto with_dir = [](std::vector<std::string> args, const std::string& dir) {
      args.insert(args.begin(), {"--dir", dir});
      return args;
    };
    int status_one = -1, status_thirty = -1;
    const long kb_one = PeakKb(with_dir(c.one, one.dir.path), &status_one);
    const long kb_thirty = PeakKb(with_dir(c.thirty, thirty.dir.path), &status_thirty);
    EXPECT_EQ(status_one, 0);
    EXPECT_EQ(status_thirty, 0);
    ASSERT_GT(kb_one, 0) << "the child's peak could not be read";
    EXPECT_LT(kb_thirty - kb_one, 16 * 1024) << "one year " << kb_one << " KiB, thirty " << kb_thirty << " KiB";
#ifndef LEDGERWISE_ADDRESS_SANITIZER
    if (c.ratio) {
      EXPECT_LE(kb_thirty * 2, kb_one * 3) << "one year " << kb_one << " KiB, thirty " << kb_thirty << " KiB";
    }
#endif
  }
}

}  // namespace
