// The parser is built with only the command a line names when nothing but
// --dir stands before it, and with every command otherwise: the lines on
// either side of that choice answer as the whole command line does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

struct Line {
  std::vector<std::string> args;
  int status;
  std::string out_has;  // a part of standard output
  std::string err_has;  // a part of standard error
};

}  // namespace

TEST(CommandBuild, LinesAroundTheChosenCommandAnswerAsTheWholeCommandLine) {
  ScopedTempDir d;
  FixedClock clock("03-15-1996");
  const Line lines[] = {
      // Help before the command is still the command's; alone, the program's.
      {{"--help", "report"}, 0, "--year", ""},
      {{"--dir", d.path, "--help"}, 0, "completion", ""},
      // The version alone, after --dir, or before a command.
      {{"--version"}, 0, "ledgerwise (Ledgerwise) 1.1\n", ""},
      {{"--dir", d.path, "-V"}, 0, "ledgerwise (Ledgerwise) 1.1\n", ""},
      {{"--version", "report"}, 0, "ledgerwise (Ledgerwise) 1.1\n", ""},
      // A command's own help, and its options mistyped, after --dir.
      {{"--dir", d.path, "report", "--help"}, 0, "--year", ""},
      {{"--dir=" + d.path, "report", "--yeer", "1996"}, 2, "", "did you mean \"--year\""},
      // A mistyped command is told the nearest of all of them.
      {{"--dir", d.path, "repor"}, 2, "", "did you mean \"report\""},
      // help and completion see every command.
      {{"help", "export", "csv"}, 0, "CSV", ""},
      {{"completion", "bash"}, 0, "schedule", ""},
  };
  for (const Line& line : lines) {
    std::string words;
    for (const std::string& w : line.args) words += w + " ";
    const CliRun r = RunCli(line.args, clock);
    EXPECT_EQ(r.status, line.status) << words << r.err;
    EXPECT_NE(r.out.find(line.out_has), std::string::npos) << words << r.out;
    EXPECT_NE(r.err.find(line.err_has), std::string::npos) << words << r.err;
  }
}
