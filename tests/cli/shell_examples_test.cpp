#include <gtest/gtest.h>
#include <sys/wait.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "support/cli_run.h"
#include "support/test_program.h"

namespace {

constexpr Money kUnit = kMoneyUnit;

std::string Source(const std::string& name) {
  return ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/" + name);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// The command lines the documents show: the README's and the manual's
// indented examples, the manual page's example blocks (its escapes read),
// and the examples of every command's help; a line ending in | goes on in the next.
std::vector<std::string> Examples() {
  std::vector<std::string> found;
  auto take = [&](const std::vector<std::string>& lines, bool roff) {
    bool in_block = !roff;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (roff && lines[i] == ".EX") in_block = true;
      if (roff && lines[i] == ".EE") in_block = false;
      const size_t start = lines[i].find_first_not_of(' ');
      if (!in_block || start == std::string::npos || lines[i].compare(start, 11, "ledgerwise ") != 0)
        continue;
      if (!roff && start < 2) continue;  // prose, not an example
      std::string line = lines[i].substr(start);
      while (!line.empty() && line.back() == '|' && i + 1 < lines.size()) line += " " + lines[++i];
      if (roff)
        line =
            Replaced(Replaced(Replaced(Replaced(line, "\\-", "-"), "\\(aq", "'"), "\\(dq", "\""), "\\&", "");
      found.push_back(line);
    }
  };
  take(Lines(Source("README.md")), false);
  take(Lines(Source("docs/bkl.man")), false);
  take(Lines(Source("docs/ledgerwise.1")), true);
  FixedClock clock("03-15-1996");
  for (const CommandListing& c : CommandList()) {
    std::vector<std::string> args = {"help"};
    std::istringstream words(c.words);
    for (std::string w; words >> w;) args.push_back(w);
    take(Lines(RunCli(args, clock).out), false);
  }
  return found;
}

// The line without what stands in single quotes.
std::string Unquoted(const std::string& line) {
  std::string out;
  bool quoted = false;
  for (const char ch : line) {
    if (ch == '\'')
      quoted = !quoted;
    else if (!quoted)
      out += ch;
  }
  return out;
}

TEST(ShellExamples, EveryLessOrGreaterSignOrBarInAWordIsQuoted) {
  const std::vector<std::string> examples = Examples();
  ASSERT_GE(examples.size(), 30u);
  // A redirection (> file, <(command)) and a pipe stand apart from words;
  // amount:<-100 or note:/a|b/ unquoted would be taken by the shell.
  const std::regex attached(R"(\S[<>|]|[<>|][^\s(])");
  for (const std::string& e : examples) {
    std::string line = Unquoted(e);
    line = line.substr(0, line.find(" #"));  // the comment
    EXPECT_FALSE(std::regex_search(line, attached)) << e;
  }
}

// The examples of find and of JSON run as written, in bash, on a directory
// with entries of 1996, 2026 and this year: each ends with status 0, says
// nothing on standard error and leaves the directory as it was.
TEST(ShellExamples, TheFindAndJsonExamplesRunAsWrittenAndCreateNoFile) {
  TestProgram t;
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string this_year = std::to_string(1900 + local.tm_year);
  for (const std::string& year : {std::string("1996"), std::string("2026"), this_year}) {
    const std::string yy = year.substr(2);
    t.WriteCategories(year + "CATS.DAT",
                      {MakeCategory("FD", "Food"), MakeCategory("RE", "Rent"), MakeCategory("PY", "Pay")});
    t.WriteEntries(year + "BKL.DAT", {MakeEntry("03-10-" + yy, "FD", -150 * kUnit, "groceries"),
                                      MakeEntry("03-05-" + yy, "RE", -900 * kUnit, "rent"),
                                      MakeEntry("03-01-" + yy, "PY", 2000 * kUnit, "salary"),
                                      MakeEntry("02-01-" + yy, "FD", -20 * kUnit, "bakery")});
  }
  t.WriteBytes("budget.txt", "FD 10\n");
  const auto before = DirectoryFiles(t.dir.path);
  const std::string bin = std::filesystem::path(LEDGERWISE_BINARY).parent_path().string();
  ScopedTempDir scratch;
  size_t ran = 0;
  for (const std::string& e : Examples()) {
    if (e.rfind("ledgerwise find ", 0) != 0 && e.find("| jq") == std::string::npos) continue;
    ++ran;
    std::ofstream(scratch.path + "/example.sh") << e << "\n";
    const int status =
        std::system(("cd '" + t.dir.path + "' && PATH='" + bin + "':\"$PATH\" bash -o pipefail '" +
                     scratch.path + "/example.sh' >'" + scratch.path + "/out' 2>'" + scratch.path + "/err'")
                        .c_str());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << e << "\n"
                                                               << ReadFileBytes(scratch.path + "/err");
    EXPECT_EQ(ReadFileBytes(scratch.path + "/err"), "") << e;
    EXPECT_NE(ReadFileBytes(scratch.path + "/out"), "") << e;
    EXPECT_EQ(DirectoryFiles(t.dir.path), before) << e;
  }
  EXPECT_GE(ran, 10u);
}

}  // namespace
