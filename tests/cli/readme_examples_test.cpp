// The README's examples as a new user runs them: the walk-through of the
// first hour and every line of the command-line examples, in that order,
// in bash on a demo made that day by the walk-through's own first line.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/statement_files.h"
#include "support/cli_run.h"
#include "support/shell_words.h"
#include "support/test_program.h"

namespace {

/// The command lines of the README section that starts at heading: each
/// line of its indented code blocks that runs ledgerwise, or prepares for
/// the line after it (cd, mkdir, echo ... > FILE).
std::vector<std::string> Examples(const std::string& readme, const std::string& heading) {
  const size_t start = readme.find(heading);
  const size_t end = readme.find("\n## ", start + heading.size());
  std::istringstream in(readme.substr(start, end - start));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    const size_t text = line.find_first_not_of(' ');
    if (text == std::string::npos || text < 4) continue;
    const std::string command = line.substr(text);
    const bool runs = command.rfind("ledgerwise ", 0) == 0 || command.find("| ledgerwise ") != std::string::npos ||
                      command.find("<(ledgerwise ") != std::string::npos;
    const bool prepares =
        command.rfind("cd ", 0) == 0 || command.rfind("echo ", 0) == 0 || command.rfind("mkdir ", 0) == 0;
    if (runs || prepares) lines.push_back(command);
  }
  return lines;
}

/// A line that starts the screen (ledgerwise --dir DIR alone) is for a person.
bool StartsTheScreen(const std::string& line) {
  std::istringstream words(line);
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  return w.size() == 3 && w[0] == "ledgerwise" && w[1] == "--dir";
}

int LastYear() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_year + 1900 - 1;
}

TEST(ReadmeExamples, EveryExampleRunsOnTheDemoAsTheWalkThroughMakesIt) {
  const std::string readme = ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/README.md");
  std::vector<std::string> lines = Examples(readme, "## Your first hour");
  const std::vector<std::string> command_line = Examples(readme, "## Command line");
  ASSERT_GE(lines.size(), 5u);
  ASSERT_GE(command_line.size(), 20u);
  lines.insert(lines.end(), command_line.begin(), command_line.end());

  ScopedTempDir home;
  const std::string bin = std::filesystem::path(LEDGERWISE_BINARY).parent_path().string();
  // What the user brings: a statement, its rules, and a tool that prints it.
  const std::string last = std::to_string(LastYear());
  std::ofstream(home.path + "/bank.csv") << "Date;Text;Amount\n15.06." << last << ";market;-12,50\n16.06." << last
                                         << ";salary;2000,00\n";
  std::ofstream(home.path + "/bank.rules") << "separator ;\nskip 1\ndate 1 DD.MM.YYYY\namount 3\ndecimal ,\nnote 2\n"
                                              "category PY salary\ndefault FD\n";
  // And statements as banks send them, moved to last year, which the demo holds.
  for (const auto& [fixture, name] : {std::pair{"ofx2_xml_utf8.ofx", "bank.ofx"}, {"camt053_v08.xml", "statement.xml"}}) {
    std::string bytes = StatementBytes(fixture);
    for (size_t at = bytes.find("2026"); at != std::string::npos; at = bytes.find("2026", at + 4))
      bytes.replace(at, 4, last);
    std::ofstream(home.path + "/" + name, std::ios::binary) << bytes;
  }
  std::string script = "export HOME=" + ShellQuote(home.path) + " PATH=" + ShellQuote(bin) +
                       ":\"$PATH\"\nunset XDG_DATA_HOME\n" + "some-bank-tool() { cat " +
                       ShellQuote(home.path + "/bank.csv") + "; }\ncd \"$HOME\"\n";
  std::vector<std::string> run;
  for (const std::string& line : lines) {
    if (StartsTheScreen(line)) continue;
    const std::string k = std::to_string(run.size());
    // The user's files stand where the example is run.
    if (line.find("bank.rules") != std::string::npos)
      script += "cp -n \"$HOME\"/bank.csv \"$HOME\"/bank.rules . 2>/dev/null\n";
    for (const char* statement : {"bank.ofx", "statement.xml"})
      if (line.find(statement) != std::string::npos)
        script += std::string("cp -n \"$HOME\"/") + statement + " . 2>/dev/null\n";
    script += "{ " + line + "\n} 2>\"$HOME/err." + k + "\" >>\"$HOME/out\"; echo $? >\"$HOME/status." + k + "\"\n";
    run.push_back(line);
  }
  std::ofstream(home.path + "/examples.sh") << script;
  CommandOutput("ASAN_OPTIONS=detect_leaks=0 bash --norc --noprofile " + ShellQuote(home.path + "/examples.sh") +
                " </dev/null");

  for (size_t k = 0; k < run.size(); ++k) {
    const std::string status = ReadFileBytes(home.path + "/status." + std::to_string(k));
    const std::string err = ReadFileBytes(home.path + "/err." + std::to_string(k));
    // Done, or (as the README says of find and due) an empty result: 1 without a complaint.
    const bool works = status == "0\n" || (status == "1\n" && err.empty());
    EXPECT_TRUE(works) << run[k] << "\nstatus " << status << err;
  }
  EXPECT_TRUE(std::filesystem::exists(home.path + "/.local/share/ledgerwise-demo/PERSONAL.DAT"));
}

// The start script and the README name the same place for the demo.
TEST(ReadmeExamples, TheStartScriptMakesTheDemoWhereTheWalkThroughLooksForIt) {
  const std::string start = ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/scripts/start");
  EXPECT_NE(start.find("dir=${1:-$data_home/ledgerwise-demo}"), std::string::npos);
  EXPECT_NE(start.find("data_home=$HOME/.local/share"), std::string::npos);
  const std::string readme = ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/README.md");
  EXPECT_NE(readme.find("ledgerwise demo ~/.local/share/ledgerwise-demo"), std::string::npos);
  EXPECT_EQ(readme.find("~/ledgerwise-demo"), std::string::npos);
}

}  // namespace
