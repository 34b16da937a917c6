// A write error in the real program on a real terminal (tmux): the program
// restores the terminal, prints "ledgerwise: FILE: reason" and ends with
// status 1, and the year file is the one it had.
//
// The pane runs a script of its own: the shell's file size limit and an
// ignored SIGXFSZ pass on to the program, and the pane stays open after the
// program, so its last line of output is there to read.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "data/records.h"
#include "support/shell_words.h"
#include "support/test_program.h"
#include "terminal/tmux_session.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

/// A tmux server of its own with one pane running a script.
struct Pane {
  explicit Pane(const std::string& script_path) {
    socket = "ledgerwise-fault-" + std::to_string(getpid());
    ok = Tmux("new-session -d -s main -x 80 -y 25 " + ShellQuote("sh " + ShellQuote(script_path)));
  }
  ~Pane() { Tmux("kill-server"); }
  bool Tmux(const std::string& args) {
    const std::string command =
        "env -u TMUX tmux -u -L " + socket + " -f /dev/null " + args + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
  }
  std::string Capture() { return CommandOutput("env -u TMUX tmux -u -L " + socket + " capture-pane -p -t main"); }
  bool WaitFor(const std::string& text) {
    for (int i = 0; i < 1000; ++i) {
      if (Capture().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  std::string socket;
  bool ok = false;
};

bool Installed(const char* tool) {
  return std::system(("command -v " + std::string(tool) + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace

TEST(IoFaultTest, RealProgramEndsWithTheFileAndCauseAndRestoresTheTerminal) {
  ASSERT_TRUE(Installed("tmux")) << "tmux is missing";
  ASSERT_FALSE(FakeTimePrefix("1996-03-15 10:00:00").empty()) << "libfaketime is missing";
  char root_template[] = "/tmp/ledgerwise-fault-XXXXXX";
  ASSERT_NE(mkdtemp(root_template), nullptr);
  const std::string root = root_template, data = root + "/data", ctl = root + "/ctl";
  fs::create_directory(data);
  fs::create_directory(ctl);

  // A year of 200 entries in rising order, so that F5 has to write it anew
  // (11,600 bytes); the program may write no file longer than 4,096 bytes.
  std::vector<EntryRecord> entries;
  for (int i = 0; i < 200; ++i) {
    char date[9];
    std::snprintf(date, sizeof date, "%02d-%02d-96", 1 + i / 28 % 12, 1 + i % 28);
    entries.push_back(MakeEntry(date, "AB", -10000 * (i + 1), "entry " + std::to_string(i)));
  }
  const std::string year(reinterpret_cast<const char*>(entries.data()),
                         entries.size() * sizeof(EntryRecord));
  std::ofstream(data + "/1996BKL.DAT", std::ios::binary) << year;
  std::ofstream(ctl + "/run.sh")
      << "cd " << ShellQuote(data) << " || exit 1\n"
      << "stty -g > " << ShellQuote(ctl + "/stty.before") << "\n"
      << "export TERM=tmux-256color LANG=C.UTF-8 LC_ALL=C.UTF-8\n"
      << "export ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0\"\n"
      << "trap '' XFSZ\n"
      << "ulimit -f 8\n"  // blocks of 512 bytes
      << FakeTimePrefix("1996-03-15 10:00:00") << " " << ShellQuote(LEDGERWISE_BINARY) << "\n"
      << "rc=$?\n"
      << "stty -g > " << ShellQuote(ctl + "/stty.after") << "\n"
      << "echo $rc > " << ShellQuote(ctl + "/status") << "\n"
      << "exec sleep 600\n";

  {
    Pane pane(ctl + "/run.sh");
    ASSERT_TRUE(pane.ok);
    ASSERT_TRUE(pane.WaitFor("Press any key to clear this screen")) << pane.Capture();
    pane.Tmux("send-keys -t main Enter");
    ASSERT_TRUE(pane.WaitFor("records for all categories")) << pane.Capture();
    pane.Tmux("send-keys -t main F5");
    EXPECT_TRUE(pane.WaitFor("ledgerwise: tempsort.$$$: File too large")) << pane.Capture();
    for (int i = 0; i < 500 && !fs::exists(ctl + "/status"); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(ReadFile(ctl + "/status"), "1\n");
    EXPECT_EQ(ReadFile(ctl + "/stty.after"), ReadFile(ctl + "/stty.before"));
    EXPECT_TRUE(ReadFile(data + "/1996BKL.DAT") == year) << "the year file changed";
  }
  std::error_code ignored;
  fs::remove_all(root, ignored);
}
