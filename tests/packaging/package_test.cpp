// Two builds of the same sources in different directories give the same
// program, byte for byte; and the Debian package of the first, made as the
// README says (a Release build of the program alone in a fresh build
// directory, then cpack), passes lintian without an error or warning, and
// unpacked into a scratch root with dpkg -x (no superuser needed) the program
// runs from there: its version, its man page, and its manual found beside it
// in share/ledgerwise by the help screen of the real program in tmux.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "support/shell_words.h"
#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

/// Runs a shell command; its exit status, and its output (stderr included).
int Shell(const std::string& command, std::string* out = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) text.append(chunk, n);
  const int status = ::pclose(pipe);
  if (out) *out = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Architecture() {
  std::string arch;
  Shell("dpkg --print-architecture", &arch);
  return arch.substr(0, arch.find('\n'));
}

/// Compile jobs for a build inside a test: half the machine, as the other
/// tests run beside it.
unsigned BuildJobs() { return std::max(2u, std::thread::hardware_concurrency() / 2); }

/// Builds the program alone (Release, no tests or benchmarks) from source in
/// build, as the README's package command does; false with the output in out.
bool BuildProgram(const std::string& source, const std::string& build, const std::string& target,
                  std::string* out) {
  return Shell("cmake -S " + ShellQuote(source) + " -B " + ShellQuote(build) +
                   " -DLEDGERWISE_TESTS=OFF -DLEDGERWISE_BENCH=OFF -DCMAKE_BUILD_TYPE=Release && "
                   "cmake --build " + ShellQuote(build) + " -j" + std::to_string(BuildJobs()) +
                   (target.empty() ? "" : " --target " + target),
               out) == 0;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string Tail(const std::string& text) { return text.size() > 4000 ? text.substr(text.size() - 4000) : text; }

/// The installed program on a private tmux server, in an empty data directory.
struct InstalledProgram {
  InstalledProgram(const std::string& program, const std::string& data)
      : socket("ledgerwise-package-" + std::to_string(::getpid())) {
    const std::string run = "cd " + ShellQuote(data) + " && TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                            "ASAN_OPTIONS=detect_leaks=0 exec " + ShellQuote(program);
    started = Tmux("new-session -d -s main -x 80 -y 25 " + ShellQuote(run)) == 0;
  }
  ~InstalledProgram() { Tmux("kill-server"); }
  int Tmux(const std::string& args, std::string* out = nullptr) {
    return Shell("tmux -L " + socket + " -f /dev/null " + args, out);
  }
  std::string Capture() {
    std::string text;
    Tmux("capture-pane -p -t main", &text);
    return text;
  }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 200; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  std::string socket;
  bool started = false;
};

}  // namespace

// The package is made from the first of two builds of the same sources in
// different directories, so that the three builds these checks need cost two:
// the two programs are the same, byte for byte, and the package of the first
// passes lintian, installs and runs.
TEST(Package, TwoBuildsInDifferentDirectoriesGiveTheSameProgramAndItsDebPassesLintianInstallsAndRuns) {
  std::string out;
  ASSERT_EQ(Shell("command -v cmake && command -v cpack && command -v dpkg-deb && command -v lintian && "
                  "command -v tmux", &out), 0)
      << "cmake, cpack, dpkg-deb, lintian and tmux are needed: " << out;
  ScopedTempDir scratch;
  // Copies of the source tree (its build directories and .git left out) at
  // paths of different lengths, each built in a build directory of its own.
  const std::string first = scratch.path + "/a/ledgerwise";
  const std::string second = scratch.path + "/another-place/deeper/ledgerwise";
  for (const std::string& source : {first, second})
    ASSERT_EQ(Shell("mkdir -p " + ShellQuote(source) + " && tar -C " + ShellQuote(LEDGERWISE_SOURCE_DIR) +
                        " --exclude=./.git --exclude='./build*' -cf - . | tar -C " + ShellQuote(source) + " -xf -",
                    &out), 0) << out;
  // The two builds run side by side: the test waits for the slower only.
  std::string out_first, out_second;
  bool built_first = false, built_second = false;
  std::thread other([&] { built_second = BuildProgram(second, second + "/build", "ledgerwise", &out_second); });
  built_first = BuildProgram(first, first + "/build", "", &out_first);
  other.join();
  ASSERT_TRUE(built_first) << Tail(out_first);
  ASSERT_TRUE(built_second) << Tail(out_second);
  const std::string a = ReadFile(first + "/build/ledgerwise"), b = ReadFile(second + "/build/ledgerwise");
  ASSERT_FALSE(a.empty());
  Shell("cmp " + ShellQuote(first + "/build/ledgerwise") + " " + ShellQuote(second + "/build/ledgerwise"), &out);
  EXPECT_TRUE(a == b) << "the two programs differ: " << out;
  EXPECT_EQ(a.find(scratch.path), std::string::npos);
  EXPECT_EQ(b.find(scratch.path), std::string::npos);
  // The build ID is part of what is compared: it is there, and the same.
  ASSERT_EQ(Shell("readelf -n " + ShellQuote(first + "/build/ledgerwise"), &out), 0) << out;
  EXPECT_NE(out.find("Build ID: "), std::string::npos) << out;

  // The first build is the README's package build (every target of the
  // program alone); its package is the one checked.
  const std::string build = first + "/build", root = scratch.path + "/root";
  ASSERT_EQ(Shell("cd " + ShellQuote(build) + " && cpack -G DEB", &out), 0) << out;
  const std::string deb = build + "/ledgerwise_1.1_" + Architecture() + ".deb";
  ASSERT_TRUE(fs::exists(deb)) << out;

  // Errors and warnings fail; the informational tags are only shown.
  const int lintian = Shell("lintian --display-info --fail-on error,warning " + ShellQuote(deb), &out);
  EXPECT_EQ(lintian, 0) << out;
  for (const char* level : {"E: ", "W: "}) EXPECT_EQ(out.find(level), std::string::npos) << out;
  std::cout << "lintian:\n" << out;

  ASSERT_EQ(Shell("dpkg-deb -f " + ShellQuote(deb) + " Package Version Maintainer Depends Recommends", &out), 0) << out;
  EXPECT_NE(out.find("Recommends: bash-completion\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Package: ledgerwise\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Version: 1.1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Maintainer: Ledgerwise developers <ledgerwise@example.org>\n"), std::string::npos) << out;
  EXPECT_NE(out.find("libncursesw6"), std::string::npos) << out;
  EXPECT_NE(out.find("libc6"), std::string::npos) << out;
  // The statement libraries, which the imports load at run time.
  EXPECT_NE(out.find("libofx7 (>= "), std::string::npos) << out;
  EXPECT_NE(out.find("libxml2 (>= "), std::string::npos) << out;

  ASSERT_EQ(Shell("dpkg -x " + ShellQuote(deb) + " " + ShellQuote(root), &out), 0) << out;
  const std::string program = root + "/usr/bin/ledgerwise";
  const std::string share = root + "/usr/share/ledgerwise";
  EXPECT_EQ(::access(program.c_str(), X_OK), 0);
  for (const char* doc : {"bkl.man", "aboutbkl.txt", "standard.mcr"})
    EXPECT_EQ(fs::file_size(share + "/" + doc), fs::file_size(std::string(LEDGERWISE_SOURCE_DIR) + "/docs/" + doc))
        << doc;
  EXPECT_FALSE(fs::exists(share + "/ledgerwise.1")) << "the man page goes to share/man only";
  const std::string doc = root + "/usr/share/doc/ledgerwise";
  EXPECT_EQ(ReadFile(doc + "/copyright"), ReadFile(std::string(LEDGERWISE_SOURCE_DIR) + "/packaging/copyright"));
  ASSERT_EQ(Shell("gzip -dc " + ShellQuote(doc + "/changelog.gz"), &out), 0) << out;
  EXPECT_EQ(out, ReadFile(std::string(LEDGERWISE_SOURCE_DIR) + "/packaging/changelog"));

  // Neither the source tree's nor the build directory's path is in the program.
  for (const std::string& binary : {program, build + "/ledgerwise"}) {
    const std::string bytes = ReadFile(binary);
    EXPECT_EQ(bytes.find(LEDGERWISE_SOURCE_DIR), std::string::npos) << binary;
    EXPECT_EQ(bytes.find(scratch.path), std::string::npos) << binary;
  }

  ASSERT_EQ(Shell(ShellQuote(program) + " --version", &out), 0) << out;
  EXPECT_EQ(out.substr(0, out.find('\n')), "ledgerwise (Ledgerwise) 1.1");

  const std::string man_page = root + "/usr/share/man/man1/ledgerwise.1.gz";
  ASSERT_TRUE(fs::exists(man_page));
  ASSERT_EQ(Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + ShellQuote(man_page), &out), 0) << out;
  EXPECT_NE(out.find("ledgerwise - keyboard-driven personal cash-flow ledger"), std::string::npos) << out;
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  for (const char* section : {"SYNOPSIS", "KEYS", "COMMANDS", "FILES", "ENVIRONMENT"})
    EXPECT_NE(out.find(std::string("\n") + section + "\n"), std::string::npos) << section;

  // The help screen shows the manual beside the installed program: its first
  // line, marked here, proves that copy is the one found (before the build's
  // own docs, which this machine has too).
  const std::string manual = ReadFile(share + "/bkl.man");
  std::ofstream(share + "/bkl.man", std::ios::binary | std::ios::trunc)
      << "  INSTALLED COPY OF THE MANUAL\r\n" << manual.substr(manual.find('\n') + 1);
  ScopedTempDir data;
  InstalledProgram run(program, data.path);
  ASSERT_TRUE(run.started);
  ASSERT_TRUE(run.WaitFor("Press any key to clear this screen")) << run.Capture();
  run.Tmux("send-keys -t main Enter");
  ASSERT_TRUE(run.WaitFor("records for all categories")) << run.Capture();
  run.Tmux("send-keys -t main F1");
  ASSERT_TRUE(run.WaitFor("Function Keys")) << run.Capture();
  run.Tmux("send-keys -t main M");
  EXPECT_TRUE(run.WaitFor("INSTALLED COPY OF THE MANUAL")) << run.Capture();
}
