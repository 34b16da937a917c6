// The completion scripts at work: the bash one sourced in a bash that
// completes a half-typed command line, the zsh one in a zsh whose
// completion functions are stand-ins that print what they are offered, and
// both as the build installs them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "data/records.h"
#include "support/cli_run.h"
#include "support/shell_words.h"
#include "support/test_program.h"

namespace {

std::string Script(const std::string& shell) {
  FixedClock clock("03-15-1996");
  const CliRun r = RunCli({"completion", shell}, clock);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

bool Have(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

struct Completion : ::testing::Test {
  // A data directory of two years, their categories told apart, and one
  // more below it; the program the scripts ask for values is the build's.
  Completion() {
    ::mkdir((dir.path + "/money").c_str(), 0700);
    std::ofstream(dir.path + "/bank.csv") << "x\n";
    std::ofstream(dir.path + "/1995CATS.DAT") << FileBytes(std::vector<CategoryRecord>{
        MakeCategory("FD", "Food"), MakeCategory("OL", "Old: before 1996")});
    std::ofstream(dir.path + "/1996CATS.DAT") << FileBytes(std::vector<CategoryRecord>{
        MakeCategory("DI", "Dining"), MakeCategory("FD", "Food"), MakeCategory("PY", "Pay"),
        MakeCategory("$(", "Not offered")});
    std::ofstream(dir.path + "/money/2001CATS.DAT") << FileBytes(std::vector<CategoryRecord>{MakeCategory("MO", "Money")});
  }
  // The words offered for line (the cursor at its end), one per line,
  // sorted, by a shell run in dir with the script sourced.
  std::string Offered(const std::string& shell, const std::string& driver, const std::string& line) {
    const std::string script = dir.path + "/script." + shell;
    std::ofstream(script) << Script(shell);
    const std::string bin = std::filesystem::path(LEDGERWISE_BINARY).parent_path().string();
    const std::string command = "cd " + ShellQuote(dir.path) + " && PATH=" + ShellQuote(bin) +
                                ":\"$PATH\" ASAN_OPTIONS=detect_leaks=0 " + shell + " " +
                                (shell == "bash" ? "--norc --noprofile" : "-f") + " -c " +
                                ShellQuote(driver) + " _ " + ShellQuote(script) + " " + ShellQuote(line) + " | sort";
    return CommandOutput(command);
  }
  ScopedTempDir dir;
};

// The words of the line as bash splits them, the last one empty after a
// blank, then the completion function as bash calls it on Tab.
constexpr const char* kBashDriver =
    "source \"$1\"; read -ra COMP_WORDS <<< \"$2\"; [[ \"$2\" == *' ' ]] && COMP_WORDS+=('');"
    "COMP_CWORD=$((${#COMP_WORDS[@]} - 1)); COMP_LINE=\"$2\"; COMP_POINT=${#2};"
    "_ledgerwise ledgerwise; ((${#COMPREPLY[@]})) && printf '%s\\n' \"${COMPREPLY[@]}\"";

struct Case {
  std::string line;
  std::string offered;  // sorted, one a line
};

TEST_F(Completion, BashCompletesCommandsOptionsAndTheirValuesFromTheCommandTable) {
  ASSERT_TRUE(Have("bash"));
  const std::vector<Case> cases = {
      {"ledgerwise ex", "export\n"},
      {"ledgerwise ", "add\nbudget\ncategory\ncheck\ncompletion\ndemo\ndue\nexport\nfind\nhelp\nhistory\nimport\npost\nredo\nreport\nschedule\nundo\n"},
      {"ledgerwise --dir money re", "redo\nreport\n"},
      {"ledgerwise export ", "beancount\ncsv\njournal\n"},
      {"ledgerwise export csv --", "--dir\n--from\n--help\n--raw\n--to\n--year\n"},
      {"ledgerwise report --m", "--months\n"},
      {"ledgerwise report --year ", "1995\n1996\n"},  // the years of the data directory
      {"ledgerwise report --year 199", "1995\n1996\n"},
      {"ledgerwise --dir money report --year ", "2001\n"},
      {"ledgerwise report --format ", "csv\nhtml\njson\ntext\n"},
      {"ledgerwise budget --format ", "html\njson\ntext\n"},  // each command its own choices
      {"ledgerwise report --by ", "month\nquarter\nweek\nyear\n"},
      {"ledgerwise report --categories ", "DI\nFD\nPY\n"},  // this year starts with 1996's
      {"ledgerwise report --year 1995 --categories ", "FD\nOL\n"},
      {"ledgerwise report --categories DI,", "DI,DI\nDI,FD\nDI,PY\n"},
      {"ledgerwise add --date 1995-02-01 --code ", "FD\nOL\n"},
      {"ledgerwise add --code P", "PY\n"},
      {"ledgerwise category rename --year 1995 ", "FD\nOL\n"},
      {"ledgerwise category add ", "--dir\n--help\n--year\n-h\n"},  // a new code is typed, not chosen
      {"ledgerwise find code:", "code:DI\ncode:FD\ncode:PY\n"},
      {"ledgerwise find --year 1995 Code:O", "Code:OL\n"},
      {"ledgerwise --dir money find code:", "code:MO\n"},
      // Bash splits code:F at the colon (COMP_WORDBREAKS); the codes then stand alone.
      {"ledgerwise find code :", "DI\nFD\nPY\n"},
      {"ledgerwise find code : P", "PY\n"},
      {"ledgerwise report --year 1996 --f", "--forecast\n--format\n--from\n--full\n"},
      {"ledgerwise --dir ", "money\n"},
      {"ledgerwise import csv ba", "bank.csv\n"},
      {"ledgerwise import csv bank.csv --rules b", "bank.csv\n"},
      {"ledgerwise help ex", "export\n"},
      {"ledgerwise completion ", "bash\nzsh\n"},
      {"ledgerwise find --all", "--all-years\n"},
      {"ledgerwise -", "--dir\n--help\n--version\n-V\n-h\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered("bash", kBashDriver, c.line), c.offered) << c.line;
}

// zsh's completion functions stand in as printers of what they are given
// (_describe's names up to their first colon that is not escaped);
// words and CURRENT are set as zsh sets them on Tab, PREFIX being the word
// under the cursor, which zsh would match the offers against.
constexpr const char* kZshDriver =
    "compdef() { :; }; source \"$1\";"
    "_describe() { local -a items; local x; items=(\"${(@P)4}\"); for x in \"${items[@]}\"; do"
    " x=${x//\\\\:/$'\\1'}; x=${x%%:*}; x=${x//$'\\1'/:}; [[ $x == ${PREFIX}* ]] && print -r -- $x; done; };"
    "_files() { print -r -- '(files)'; }; _directories() { print -r -- '(directories)'; };"
    "_message() { print -r -- \"($1)\"; }; compadd() { shift; print -rl -- \"$@\"; };"
    "words=(${=2}); [[ \"$2\" == *' ' ]] && words+=('');"
    "CURRENT=${#words}; PREFIX=${words[CURRENT]}; _ledgerwise";

TEST_F(Completion, ZshOffersTheSameCommandsOptionsAndValues) {
  if (!Have("zsh")) GTEST_SKIP() << "zsh is not installed";
  const std::vector<Case> cases = {
      {"ledgerwise ex", "export\n"},
      {"ledgerwise export ", "beancount\ncsv\njournal\n"},
      {"ledgerwise --dir money re", "redo\nreport\n"},
      {"ledgerwise report --m", "--months\n"},
      {"ledgerwise report --year ", "1995\n1996\n"},
      {"ledgerwise report --format ", "csv\nhtml\njson\ntext\n"},
      {"ledgerwise find code:", "code:DI\ncode:FD\ncode:PY\n"},
      {"ledgerwise report --year 1995 --categories FD,", "FD,FD\nFD,OL\n"},
      {"ledgerwise --dir ", "(directories)\n"},
      {"ledgerwise import csv ", "(files)\n"},
      {"ledgerwise import csv bank.csv --rules ", "(files)\n"},
      {"ledgerwise help ex", "export\n"},
      {"ledgerwise completion ", "bash\nzsh\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(Offered("zsh", kZshDriver, c.line), c.offered) << c.line;
  // A menu shows each description whole.
  EXPECT_NE(Script("zsh").find("'--through:Post through this day (default: today)'"), std::string::npos);
}

TEST_F(Completion, TheValuesTheScriptsAskForOnlyReadAndStayOutOfTheHelp) {
  FixedClock clock("03-15-1996");
  const auto before = DirectoryFiles(dir.path);
  CliRun r = RunCli({"completion", "--values", "years", "--dir", dir.path}, clock);
  EXPECT_EQ(r.out, "1995\n1996\n");
  r = RunCli({"completion", "--values", "codes", "--dir", dir.path}, clock);
  EXPECT_EQ(r.out, "DI\tDining\nFD\tFood\nPY\tPay\n") << "a code a shell would read is not offered";
  r = RunCli({"completion", "--values", "codes", "--year", "1995", "--dir", dir.path}, clock);
  EXPECT_EQ(r.out, "FD\tFood\nOL\tOld: before 1996\n");
  EXPECT_EQ(RunCli({"completion", "--values", "years", "--dir", dir.path + "/nowhere"}, clock).out, "");
  EXPECT_EQ(DirectoryFiles(dir.path), before);
  r = RunCli({"completion", "--help"}, clock);
  EXPECT_EQ(r.out.find("--values"), std::string::npos) << r.out;
  EXPECT_EQ(RunCli({"completion"}, clock).status, 2);
}

TEST(CompletionInstall, TheInstallPutsBothScriptsWhereBashAndZshLookForThem) {
#ifdef LEDGERWISE_BUILD_DIR
  ScopedTempDir prefix;
  const std::string out = CommandOutput("cmake --install " + ShellQuote(LEDGERWISE_BUILD_DIR) + " --prefix " +
                                        ShellQuote(prefix.path) + " 2>&1");
  EXPECT_EQ(ReadFileBytes(prefix.path + "/share/bash-completion/completions/ledgerwise"), Script("bash"))
      << out;
  EXPECT_EQ(ReadFileBytes(prefix.path + "/share/zsh/vendor-completions/_ledgerwise"), Script("zsh")) << out;
#else
  GTEST_SKIP() << "no build directory known";
#endif
}

}  // namespace
