// The Debian package of this build: made by cpack, unpacked into a scratch
// root with dpkg -x (no superuser needed), and the program run from there:
// its version, its man page, and its manual found beside it in
// share/ledgerwise by the help screen of the real program in tmux.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "support/test_program.h"

namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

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

std::string BuildDir() {
#ifdef LEDGERWISE_BUILD_DIR
  return LEDGERWISE_BUILD_DIR;
#else
  return fs::path(LEDGERWISE_BINARY).parent_path().string();
#endif
}

/// The installed program on a private tmux server, in an empty data directory.
struct InstalledProgram {
  InstalledProgram(const std::string& program, const std::string& data)
      : socket("ledgerwise-package-" + std::to_string(::getpid())) {
    const std::string run = "cd " + Quote(data) + " && TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                            "ASAN_OPTIONS=detect_leaks=0 exec " + Quote(program);
    started = Tmux("new-session -d -s main -x 80 -y 25 " + Quote(run)) == 0;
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

TEST(Package, TheDebInstallsIntoAScratchRootAndTheProgramRunsAndFindsItsManual) {
  std::string out;
  ASSERT_EQ(Shell("command -v cpack && command -v dpkg-deb && command -v tmux", &out), 0)
      << "cpack, dpkg-deb and tmux are needed: " << out;
  ASSERT_TRUE(fs::exists(BuildDir() + "/CPackConfig.cmake")) << BuildDir();
  ScopedTempDir scratch;
  const std::string packages = scratch.path + "/packages", root = scratch.path + "/root";
  ASSERT_EQ(Shell("cpack -G DEB --config " + Quote(BuildDir() + "/CPackConfig.cmake") + " -B " +
                      Quote(packages), &out), 0) << out;
  const std::string deb = packages + "/ledgerwise_1.1_" + [] {
    std::string arch;
    Shell("dpkg --print-architecture", &arch);
    return arch.substr(0, arch.find('\n'));
  }() + ".deb";
  ASSERT_TRUE(fs::exists(deb)) << out;

  ASSERT_EQ(Shell("dpkg-deb -f " + Quote(deb) + " Package Version Maintainer Depends", &out), 0) << out;
  EXPECT_NE(out.find("Package: ledgerwise\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Version: 1.1\n"), std::string::npos) << out;
  EXPECT_NE(out.find("Maintainer: Ledgerwise developers\n"), std::string::npos) << out;
  EXPECT_NE(out.find("libncursesw6"), std::string::npos) << out;
  EXPECT_NE(out.find("libc6"), std::string::npos) << out;

  ASSERT_EQ(Shell("dpkg -x " + Quote(deb) + " " + Quote(root), &out), 0) << out;
  const std::string program = root + "/usr/bin/ledgerwise";
  const std::string share = root + "/usr/share/ledgerwise";
  EXPECT_EQ(::access(program.c_str(), X_OK), 0);
  for (const char* doc : {"bkl.man", "aboutbkl.txt", "standard.mcr"})
    EXPECT_EQ(fs::file_size(share + "/" + doc), fs::file_size(std::string(LEDGERWISE_SOURCE_DIR) + "/docs/" + doc))
        << doc;
  EXPECT_FALSE(fs::exists(share + "/ledgerwise.1")) << "the man page goes to share/man only";

  ASSERT_EQ(Shell(Quote(program) + " --version", &out), 0) << out;
  EXPECT_EQ(out, "Ledgerwise 1.1(E)\n");

  const std::string man_page = root + "/usr/share/man/man1/ledgerwise.1.gz";
  ASSERT_TRUE(fs::exists(man_page));
  ASSERT_EQ(Shell("MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l " + Quote(man_page), &out), 0) << out;
  EXPECT_NE(out.find("ledgerwise - keyboard-driven personal cash-flow ledger"), std::string::npos) << out;
  EXPECT_EQ(out.find("warning"), std::string::npos) << out;
  for (const char* section : {"SYNOPSIS", "KEYS", "COMMANDS", "FILES", "ENVIRONMENT"})
    EXPECT_NE(out.find(std::string("\n") + section + "\n"), std::string::npos) << section;

  // The help screen shows the manual beside the installed program: its first
  // line, marked here, proves that copy is the one found (before the build's
  // own docs, which this machine has too).
  std::string manual;
  {
    std::ifstream in(share + "/bkl.man", std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    manual = ss.str();
  }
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
