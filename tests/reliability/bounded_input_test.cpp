// Input that is far larger than anything the program can use costs no more
// than what it can use: a 100 MB macro file and 100 MB browsed texts, each
// worked in a forked child that may have at most 64 MB of address space and
// write no file larger than 64 MB. The child reports its figures, which the
// test prints: its peak resident size and the size of the line store.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "data/year_files.h"
#include "entries/macros.h"
#include "platform/text_reader.h"
#include "platform/unique_fd.h"
#include "screen/browser.h"
#include "support/large_input.h"
#include "support/screen_checks.h"


namespace {

constexpr rlim_t kLimit = 64L * 1024 * 1024;
constexpr long kInputBytes = 100L * 1000 * 1000;

/// The virtual size of this process in kB, from /proc.
long VirtualKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmSize:", 0) == 0) return std::stol(line.substr(7));
  return 0;
}

struct Outcome {
  bool ok = false;
  std::string report;  // the child's figures, or what went wrong
  long peak_kb = 0;
};

/// Runs work in a child under the limits; work returns its figures as text
/// and throws when the operation did not do what it should.
Outcome RunLimited(const std::function<std::string()>& work) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return {false, "no pipe", 0};
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(pipe_fds[0]);
    ::signal(SIGXFSZ, SIG_IGN);  // a file over the limit fails to write instead
    const long before_kb = VirtualKb();
    const rlimit limit{kLimit, kLimit};
    std::string report;
    int status = 0;
    if (::setrlimit(RLIMIT_AS, &limit) != 0 || ::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
      report = "setrlimit failed";
      status = 2;
    } else {
      try {
        report = "address space at the start " + std::to_string(before_kb) + " kB; " + work();
      } catch (const std::exception& e) {
        report = std::string("failed: ") + e.what();
        status = 1;
      }
    }
    (void)!::write(pipe_fds[1], report.data(), report.size());
    ::_exit(status);
  }
  ::close(pipe_fds[1]);
  Outcome outcome;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pipe_fds[0], buffer, sizeof buffer)) > 0;)
    outcome.report.append(buffer, static_cast<size_t>(n));
  ::close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  ::wait4(pid, &status, 0, &usage);
  outcome.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  outcome.peak_kb = usage.ru_maxrss;
  if (!WIFEXITED(status)) outcome.report += " (ended by signal " + std::to_string(WTERMSIG(status)) + ")";
  return outcome;
}

void Print(const char* what, const Outcome& o) {
  std::printf("[ figures  ] %s: peak resident %ld kB; %s\n", what, o.peak_kb, o.report.c_str());
}

long SizeOr0(const std::string& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  return ec ? 0 : static_cast<long>(size);
}

struct BoundedInput : ::testing::Test {
  void SetUp() override {
#ifdef LEDGERWISE_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer reserves more address space than the limit";
#endif
    t.StartAsUsual();
  }
  TestProgram t;
};

}  // namespace

TEST_F(BoundedInput, AHundredMegabyteMacroKeepsOnlyTheLinesTheYearCanTake) {
  ASSERT_TRUE(WriteRepeatedFile(t.dir.path + "/standard.mcr", "1\n", kInputBytes));  // 50 million lines of "1"
  const Outcome o = RunLimited([&] {
    const UniqueFd macro{OpenTextFile(t.p.data_dir, "standard.mcr")};
    const long lines = StoreMacroLines(t.p, macro.fd, "standard.mcr", kMaxRecords);
    const long store = SizeOr0(t.dir.path + "/" + kMacroStore);
    if (lines != 3 * (kMaxRecords + 1) || store != lines * 80)
      throw std::runtime_error("store of " + std::to_string(lines) + " lines");
    return "an empty year: " + std::to_string(lines) + " lines, line store " + std::to_string(store) +
           " bytes";
  });
  Print("macro line store", o);
  EXPECT_TRUE(o.ok) << o.report;
  EXPECT_LT(o.peak_kb, 64 * 1024);
}

TEST_F(BoundedInput, AHundredMegabyteMacroPlaysIntoANearlyFullYear) {
  t.WriteEntries(t.p.YearDataFile,
                 std::vector<EntryRecord>(kMaxRecords - 7, MakeEntry("01-01-96", "FD", -1, "x")));
  ASSERT_TRUE(WriteRepeatedFile(t.dir.path + "/standard.mcr", "1\n", kInputBytes));
  const Outcome o = RunLimited([&] {
    long store = 0;
    t.console.on_key_wait = [&](const TextScreen&) {
      store = std::max(store, SizeOr0(t.dir.path + "/" + kMacroStore));
    };
    t.Keys({kKeyEnter, kKeyEnter, kKeyEnter, 'x'});  // name, date, continue, the full-file notice
    if (!t.Run([&] { MacroUtility(t.p); })) throw std::runtime_error("the play did not end");
    const long count = RecordCount(t.p, t.p.YearDataFile, kEntryLength);
    if (count != kMaxRecords) throw std::runtime_error(std::to_string(count) + " entries");
    return "7 entries added, the year full; line store at most " + std::to_string(store) + " bytes";
  });
  Print("macro play", o);
  EXPECT_TRUE(o.ok) << o.report;
  EXPECT_LT(o.peak_kb, 64 * 1024);
}

TEST_F(BoundedInput, AHundredMegabyteTextIsBrowsedWithinTheLimits) {
  struct Case {
    const char* what;
    const char* repeat;
    const char* last_row;  // row 23 at the end of the text
  };
  const Case cases[] = {
      {"50 million lines", "1\n", "... only the first 400000 lines are shown"},
      {"1.25 million lines of 79 characters", "The quick brown fox jumps over the lazy dog, "
                                              "then sleeps under the old oak tree.\n",
       "... only the first 400000 lines are shown"},
      {"one line", "x", ""},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(WriteRepeatedFile(t.dir.path + "/big.txt", c.repeat, kInputBytes));
    const Outcome o = RunLimited([&] {
      long store = 0;
      std::string last_row;
      t.console.on_key_wait = [&](const TextScreen& s) {
        store = SizeOr0(t.dir.path + "/temptext.$$$");
        last_row = RowText(s, 23);
      };
      t.Keys({kKeyEnd, kKeyEsc});
      if (!t.Run([&] { BrowseFile(t.p, "big.txt", 22); })) throw std::runtime_error("no end");
      if (t.console.beeps != 0) throw std::runtime_error("an error was shown");
      last_row.erase(last_row.find_last_not_of(std::string(" \0", 2)) + 1);
      if (last_row != c.last_row) throw std::runtime_error("last row '" + last_row + "'");
      return "line store " + std::to_string(store) + " bytes";
    });
    Print(c.what, o);
    EXPECT_TRUE(o.ok) << c.what << ": " << o.report;
    EXPECT_LT(o.peak_kb, 64 * 1024) << c.what;
  }
}
