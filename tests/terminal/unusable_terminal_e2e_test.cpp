// The screen program where no screen can be shown: standard input or output
// not a terminal, TERM unset, unknown or without cursor addressing. Each is
// refused with one line and status 1 before anything is written to the
// terminal or the data directory; the commands need no terminal at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_program.h"
#include "terminal/tmux_session.h"

namespace {

// The data directory is left as it was: no settings file, no lock file.
bool NothingWritten(const std::string& dir) {
  return std::filesystem::is_empty(dir);
}

// The lines of a pane that are not empty, without tmux's own notice of the
// program's end.
std::vector<std::string> PrintedLines(const std::string& pane) {
  std::vector<std::string> lines;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line.rfind("Pane is dead", 0) != 0) lines.push_back(line);
  return lines;
}

}  // namespace

TEST(UnusableTerminal, TerminalsThatCannotShowTheScreenAreRefusedWithOneLine) {
  struct Case {
    const char* term;
    bool stdout_to_file;
    const char* line;
  };
  for (const Case& c : {
           Case{"dumb", false, "ledgerwise: cannot show the screen: TERM=dumb cannot place the cursor"},
           Case{"", false, "ledgerwise: cannot show the screen: TERM is not set"},
           Case{"ledgerwise-no-such-terminal", false,
                "ledgerwise: cannot show the screen: unknown terminal TERM=ledgerwise-no-such-terminal"},
           Case{"tmux-256color", true, "ledgerwise: cannot show the screen: standard output is not a terminal"},
       }) {
    SCOPED_TRACE(c.term);
    TmuxOptions options;
    options.term = c.term;
    if (c.stdout_to_file) options.stdout_file = "out.txt";
    options.cols = 100;  // the longest line unwrapped
    TmuxSession s(options);
    ASSERT_EQ(s.error(), "");
    EXPECT_EQ(s.WaitForExit(), 1) << s.Capture();
    // The pane holds the one line and nothing the screen would have painted.
    EXPECT_EQ(PrintedLines(s.CaptureWithHistory()), std::vector<std::string>{c.line});
    if (c.stdout_to_file) {
      EXPECT_EQ(s.ControlFile("out.txt"), "");
    }
    EXPECT_TRUE(NothingWritten(s.data_dir()));
  }
}

TEST(UnusableTerminal, StandardInputNotATerminalIsRefusedButCommandsStillRun) {
  ScopedTempDir d;
  const std::string run = "cd '" + d.path + "' && TERM=xterm timeout 20 '" LEDGERWISE_BINARY "'";
  EXPECT_EQ(CommandOutput(run + " </dev/null 2>&1; echo status=$?"),
            "ledgerwise: cannot show the screen: standard input is not a terminal\nstatus=1\n");
  EXPECT_TRUE(NothingWritten(d.path));
  // Standard output into a pipe as well: the same refusal, nothing on it.
  EXPECT_EQ(CommandOutput(run + " </dev/null 2>/dev/null; echo status=$?"), "status=1\n");

  // Without a terminal, and with TERM=dumb, the commands work as ever.
  const std::string command =
      "cd '" + d.path + "' && TERM=dumb timeout 20 '" LEDGERWISE_BINARY "' demo sample </dev/null >/dev/null 2>&1 && "
      "TERM=dumb timeout 20 '" LEDGERWISE_BINARY "' --dir sample check </dev/null 2>&1; echo status=$?";
  const std::string out = CommandOutput(command);
  EXPECT_NE(out.find("status=0\n"), std::string::npos) << out;
}
