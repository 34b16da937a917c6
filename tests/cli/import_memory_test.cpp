// The import of a 100 MB statement runs in a child process whose address
// space is limited to 64 MB above its shared libraries: a statement of
// commas only, one of valid rows that cannot fit in a year and one of valid
// rows over a hundred years are each refused with their message and never
// run out of memory. The child is the program itself, so the limit holds for
// everything it maps.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/large_input.h"
#include "support/test_program.h"


namespace {

constexpr long kStatementBytes = 100L * 1024 * 1024;
constexpr rlim_t kAddressLimit = 64UL * 1024 * 1024;

struct LimitedRun {
  int status = -1;  // the exit status, or -1 when ended by a signal
  int signal = 0;
  long peak_kb = 0;  // the largest resident size the child reached
  std::string err;
};

// The address space the shared libraries of this process take. The
// program maps the same ones (the statement readers' libraries bring ICU's
// data, tens of MB that are never read), so the limit stands above them:
// the statement must be read within 64 MB of the program's own memory.
rlim_t SharedLibraryBytes() {
  std::ifstream maps("/proc/self/maps");
  rlim_t total = 0;
  for (std::string line; std::getline(maps, line);) {
    if (line.find(".so") == std::string::npos) continue;
    unsigned long low = 0, high = 0;
    if (std::sscanf(line.c_str(), "%lx-%lx", &low, &high) == 2) total += high - low;
  }
  return total;
}

// Runs the program in dir under the address-space limit, its standard
// error in a file.
LimitedRun RunLimited(const std::vector<std::string>& args, const std::string& dir) {
  LimitedRun run;
  const std::string err_path = dir + "/err.txt";
  const rlim_t bytes = kAddressLimit + SharedLibraryBytes();
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(119);
    const int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int null = open("/dev/null", O_WRONLY);
    if (err < 0 || null < 0 || dup2(err, 2) < 0 || dup2(null, 1) < 0) _exit(120);
    const rlimit limit{bytes, bytes};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(121);
    std::vector<char*> argv;
    std::vector<std::string> words = args;
    words.insert(words.begin(), LEDGERWISE_BINARY);
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(122);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
  run.peak_kb = usage.ru_maxrss;
  std::ifstream in(err_path);
  std::getline(in, run.err, '\0');
  return run;
}

TEST(ImportMemory, A100MegabyteStatementIsReadWithinA64MegabyteAddressSpace) {
#ifdef LEDGERWISE_ADDRESS_SANITIZER
  GTEST_SKIP() << "the address sanitizer reserves far more address space than the limit";
#endif
  TestProgram t;
  t.WriteCategories("1996CATS.DAT", {MakeCategory("MI", "Misc")});
  t.WriteBytes("bank.rules", "separator ;\ndate 1 DD.MM.YYYY\namount 3\nnote 2\ndefault MI\n");
  t.WriteBytes("commas.rules", "date 1 DD.MM.YYYY\namount 3\nnote 2\ndefault MI\n");
  // Rows spread over a hundred years, none of them full.
  std::string years;
  for (int year = 1996; year < 2096; ++year)
    years += "05.03." + std::to_string(year) + ";Card payment " + std::string(200, 'x') + ";-25,50\n";
  struct Case {
    std::string name, piece, rules, message;
  };
  const std::vector<Case> cases = {
      {"commas.csv", std::string(1024, ','), "commas.rules",
       "ledgerwise: commas.csv line 1 column 1: date \"\" is not a date of the form DD.MM.YYYY\n"
       "ledgerwise: nothing imported: 1 bad row (--skip-bad imports the others)\n"},
      {"valid.csv", "05.03.1996;Card payment " + std::string(200, 'x') + ";-25,50\n", "bank.rules",
       "ledgerwise: nothing imported: valid.csv holds more than 32,767 rows of 1996; a year file "
       "holds at most 32,767\n"},
      {"years.csv", years, "bank.rules",
       "ledgerwise: nothing imported: years.csv holds more than 131,068 rows; import a year at a "
       "time (--year with --skip-bad)\n"},
  };
  for (const Case& c : cases) {
    const std::string path = t.dir.path + "/" + c.name;
    ASSERT_TRUE(WriteRepeatedFile(path, c.piece, kStatementBytes));
    const std::string before = t.ReadBytes("1996CATS.DAT");
    const LimitedRun run = RunLimited({"import", "csv", c.name, "--rules", c.rules}, t.dir.path);
    EXPECT_EQ(run.signal, 0) << c.name;
    EXPECT_EQ(run.status, 1) << c.name << ": " << run.err;
    EXPECT_EQ(run.err, c.message) << c.name;
    EXPECT_FALSE(t.Exists("1996BKL.DAT")) << c.name;
    EXPECT_FALSE(t.Exists("1997CATS.DAT")) << c.name;
    EXPECT_EQ(t.ReadBytes("1996CATS.DAT"), before);
    RecordProperty(c.name + "_peak_kb", std::to_string(run.peak_kb));
    std::cout << c.name << ": peak resident " << run.peak_kb << " KB under a " << (kAddressLimit >> 20)
              << " MB address-space limit above the shared libraries\n";
    std::filesystem::remove(path);
  }
}

}  // namespace
