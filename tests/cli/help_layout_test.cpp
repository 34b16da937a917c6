/*
 * Checks the layout of the help texts: how long text is wrapped, that each help page fits 80
 * columns, and that usage lines show which words may be left out. The pages are gathered from the
 * program's own command list, so a new command is covered once it is listed.
 */
#include <gtest/gtest.h>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/help_format.h"
#include "platform/clock.h"
#include "support/cli_run.h"

namespace {

// Counts characters of UTF-8 text, not bytes: bytes of the form 10xxxxxx continue a character and
// are skipped, so a two-byte accented letter counts as one.
size_t Columns(const std::string& line) {
  size_t n = 0;
  for (const char ch : line) n += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
  return n;
}

TEST(HelpLayout, WrapTextBreaksBetweenWordsIndentsAndKeepsLineEnds) {
  // The arguments are the indent of continued lines and the width. "one two three" would take 13
  // columns of 10, and "  three four" 12, so both break.
  EXPECT_EQ(WrapText("one two three four", 2, 10), "one two\n  three\n  four");
  EXPECT_EQ(WrapText("a\nb c", 4, 80), "a\n    b c");
  // A word wider than the line is left whole on a line of its own.
  EXPECT_EQ(WrapText("averyveryverylongword x", 0, 8), "averyveryverylongword\nx");
}

// The help of the program and of every command, asked both ways, fits 80
// columns and says nothing in the argument library's own words.
TEST(HelpLayout, EveryHelpFitsEightyColumnsInPlainWords) {
  FixedClock clock("03-15-1996");
  std::vector<std::vector<std::string>> asks = {{"--help"}, {"help"}};
  for (const CommandListing& c : CommandList()) {
    std::vector<std::string> words;
    std::istringstream in(c.words);
    for (std::string w; in >> w;) words.push_back(w);
    std::vector<std::string> help = {"help"};
    help.insert(help.end(), words.begin(), words.end());
    asks.push_back(help);
    words.push_back("--help");
    asks.push_back(words);
  }
  // Finds a capitalised value name printed twice in a row, as in "FILE FILE".
  const std::regex doubled(R"(\b([A-Z][A-Z_.,-]+) \1\b)");
  for (const std::vector<std::string>& args : asks) {
    std::string asked;
    for (const std::string& w : args) asked += w + " ";
    const CliRun r = RunCli(args, clock);
    ASSERT_EQ(r.status, 0) << asked << r.err;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_LE(Columns(line), 80u) << asked << ": " << line;
      for (const char* leftover : {"REQUIRED", "Excludes:", "Needs:", ":{", ":POSITIVE", "SUBCOMMAND",
                                   "Positionals:", "Subcommands:"})
        EXPECT_EQ(line.find(leftover), std::string::npos) << asked << ": " << line;
      EXPECT_FALSE(std::regex_search(line, doubled)) << asked << ": " << line;
    }
  }
}

TEST(HelpLayout, TheUsageLineShowsWhereACommandMayBeLeftOut) {
  FixedClock clock("03-15-1996");
  // Brackets mark what may be left out: the program runs without a command, while export needs
  // one.
  EXPECT_NE(RunCli({"--help"}, clock).out.find("Usage: ledgerwise [OPTIONS] [COMMAND]\n"), std::string::npos);
  EXPECT_NE(RunCli({"help", "export"}, clock).out.find("Usage: ledgerwise export [OPTIONS] COMMAND\n"),
            std::string::npos);
  const std::string find = RunCli({"find", "--help"}, clock).out;
  EXPECT_NE(find.find("Usage: ledgerwise find [OPTIONS] TEXT [QUERY...]\n"), std::string::npos) << find;
  EXPECT_NE(find.find("\n  TEXT                  A text to look for"), std::string::npos) << find;
  EXPECT_NE(find.find("\n  --format FORMAT       text (default) or json\n"), std::string::npos) << find;
}

}  // namespace
