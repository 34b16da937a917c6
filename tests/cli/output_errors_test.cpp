// Every command that prints, run as the real program with its standard
// output on a file, on /dev/full and on a pipe whose reader is gone.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

// What a data directory holds before the command runs.
enum class Before { kDemo, kChanged, kUndone };

struct OutputCase {
  std::vector<std::string> args;  // "D" stands for the data directory, "S" for the scratch one
  Before before;
  int status;  // with its output on a file
};

// A demo year 1996 in data, then one entry imported (kChanged), then that
// import undone (kUndone).
void Prepare(const std::string& data, const std::string& scratch, Before before) {
  FixedClock clock("03-15-1996");
  ASSERT_EQ(RunCli({"demo", data}, clock).status, 0);
  std::ofstream(scratch + "/bank.csv") << "1996-03-20,-12.50,printer paper\n";
  std::ofstream(scratch + "/bank.rules") << "date 1 YYYY-MM-DD\namount 2\nnote 3\ndefault FD\n";
  if (before == Before::kDemo) return;
  const CliRun r = RunCli({"import", "csv", scratch + "/bank.csv", "--year", "1996", "--rules",
                           scratch + "/bank.rules", "--dir", data},
                          clock);
  ASSERT_EQ(r.status, 0) << r.err;
  if (before == Before::kUndone) {
    ASSERT_EQ(RunCli({"undo", "--dir", data}, clock).status, 0);
  }
}

std::vector<std::string> Substituted(const std::vector<std::string>& args, const std::string& data,
                                     const std::string& scratch) {
  std::vector<std::string> out;
  for (const std::string& a : args) {
    if (a == "D")
      out.push_back(data);
    else if (a.rfind("S/", 0) == 0)
      out.push_back(scratch + a.substr(1));
    else
      out.push_back(a);
  }
  return out;
}

TEST(OutputErrors, AFailedWriteIsOneLineAndStatusOneAndAGoneReaderEndsThePrintingQuietly) {
  const std::vector<OutputCase> cases = {
      {{"report", "--year", "1996", "--dir", "D"}, Before::kDemo, 0},
      {{"report", "--year", "1996", "--full", "--dir", "D"}, Before::kDemo, 0},
      {{"export", "csv", "--year", "1996", "--dir", "D"}, Before::kDemo, 0},
      {{"export", "journal", "--year", "1996", "--dir", "D"}, Before::kDemo, 0},
      {{"find", "rent", "--year", "1996", "--dir", "D"}, Before::kDemo, 0},
      {{"find", "no such note", "--year", "1996", "--dir", "D"}, Before::kDemo, 1},
      {{"check", "--dir", "D"}, Before::kDemo, 0},
      {{"import", "csv", "S/bank.csv", "--year", "1996", "--rules", "S/bank.rules", "--dry-run",
        "--dir", "D"},
       Before::kDemo,
       0},
      {{"import", "csv", "S/bank.csv", "--year", "1996", "--rules", "S/bank.rules", "--dir", "D"},
       Before::kDemo,
       0},
      {{"history", "--dir", "D"}, Before::kChanged, 0},
      {{"undo", "--dir", "D"}, Before::kChanged, 0},
      {{"redo", "--dir", "D"}, Before::kUndone, 0},
      {{"demo", "S/new"}, Before::kDemo, 0},
      {{"--help"}, Before::kDemo, 0},
      {{"help", "export", "csv"}, Before::kDemo, 0},
      {{"import", "csv", "--help"}, Before::kDemo, 0},
      {{"--version"}, Before::kDemo, 0},
      {{"-V"}, Before::kDemo, 0},
      {{"completion", "bash"}, Before::kDemo, 0},
      {{"completion", "zsh"}, Before::kDemo, 0},
  };
  const std::string no_space = std::string("ledgerwise: standard output: ") + std::strerror(ENOSPC) + "\n";
  for (const OutputCase& c : cases) {
    for (Output output : {Output::kFile, Output::kFull, Output::kClosedPipe, Output::kClosedPipeIgnored}) {
      ScopedTempDir data, scratch;
      Prepare(data.path, scratch.path, c.before);
      const std::vector<std::string> args = Substituted(c.args, data.path, scratch.path);
      const ProgramRun r = RunProgram(args, output, scratch.path);
      const std::string shown = testing::PrintToString(c.args) + " output " +
                                std::to_string(static_cast<int>(output)) + ": " + r.err;
      switch (output) {
        case Output::kFile:
          EXPECT_EQ(r.status, c.status) << shown;
          EXPECT_NE(r.out, "") << shown << " prints nothing, so the other runs prove nothing";
          EXPECT_EQ(r.err, "") << shown;
          break;
        case Output::kFull:
          EXPECT_EQ(r.status, 1) << shown;
          EXPECT_EQ(r.err, no_space) << shown;
          break;
        case Output::kClosedPipe:  // as cat: SIGPIPE ends it, nothing said
          EXPECT_EQ(r.signal, SIGPIPE) << shown;
          EXPECT_EQ(r.err, "") << shown;
          break;
        case Output::kClosedPipeIgnored:  // the write fails with EPIPE: status 1, nothing said
          EXPECT_EQ(r.status, 1) << shown;
          EXPECT_EQ(r.err, "") << shown;
          break;
      }
    }
  }
}

TEST(OutputErrors, ClosedStandardStreamsAreReportedAndNeverLendTheirNumbersToADataFile) {
  ScopedTempDir data, scratch;
  Prepare(data.path, scratch.path, Before::kDemo);
  const auto Sh = [&](const std::string& args, const std::string& redirections) {
    // sh closes the streams (>&-, 2>&-) before the program starts.
    return std::system(("'" + std::string(LEDGERWISE_BINARY) + "' " + args + " " + redirections).c_str());
  };
  const std::string err = scratch.path + "/err";
  EXPECT_NE(Sh("--version", ">&- 2>'" + err + "'"), 0);
  EXPECT_EQ(ReadFileBytes(err), std::string("ledgerwise: standard output: ") + std::strerror(EBADF) + "\n");

  // An import holds the lock file open while it names a bad row on standard
  // error; with standard error closed, the message must not land in a file
  // of the directory.
  std::ofstream(scratch.path + "/bank.csv", std::ios::app) << "1996-03-21,twelve,bad row\n";
  const std::string year = ReadFileBytes(data.path + "/1996BKL.DAT");
  EXPECT_EQ(Sh("import csv '" + scratch.path + "/bank.csv' --year 1996 --skip-bad --rules '" +
                   scratch.path + "/bank.rules' --dir '" + data.path + "'",
               ">'" + scratch.path + "/out' 2>&-"),
            0);
  EXPECT_EQ(ReadFileBytes(data.path + "/1996BKL.DAT").size(), year.size() + 58) << "one entry added";
  for (const auto& [name, bytes] : DirectoryFiles(data.path))
    EXPECT_EQ(bytes.find("ledgerwise"), std::string::npos) << name << ": " << bytes;
  FixedClock clock("03-15-1996");
  const CliRun check = RunCli({"check", "--dir", data.path}, clock);
  EXPECT_EQ(check.status, 0) << check.out;

  // A command that prints nothing has nothing to report about its output.
  EXPECT_NE(Sh("check --year 2001 --dir '" + data.path + "'", ">&- 2>'" + err + "'"), 0);
  EXPECT_EQ(ReadFileBytes(err).find("standard output"), std::string::npos) << ReadFileBytes(err);
}

}  // namespace
