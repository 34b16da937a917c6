// The documents against the program: every command of the command table
// has its entry in section 21 of the manual, in the man page and in the
// README's command list, the help lists the table's commands, the README's
// source tour names every module, and the manual keeps the form the browser
// shows (78 columns, the contents list naming each section, each heading
// between two rules).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/cli_run.h"

namespace {

std::string Readme() { return ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/README.md"); }

std::string Doc(const std::string& name) {
  return ReadFileBytes(std::string(LEDGERWISE_SOURCE_DIR) + "/docs/" + name);
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The commands, as "export csv", from the help of each command in turn.
void AddCommands(const std::vector<std::string>& above, std::vector<std::string>& commands) {
  FixedClock clock("03-15-1996");
  std::vector<std::string> args = {"help"};
  args.insert(args.end(), above.begin(), above.end());
  const CliRun r = RunCli(args, clock);
  ASSERT_EQ(r.status, 0) << r.err;
  bool listed = false;
  for (const std::string& line : Lines(r.out)) {
    if (line == "Commands:") {
      listed = true;
    } else if (listed && line.rfind("  ", 0) == 0 && line.size() > 2 && line[2] != ' ') {
      std::vector<std::string> path = above;
      path.push_back(line.substr(2, line.find(' ', 2) - 2));
      std::string joined;
      for (const std::string& word : path) joined += (joined.empty() ? "" : " ") + word;
      commands.push_back(joined);
      AddCommands(path, commands);
    } else if (listed && line.empty()) {
      listed = false;
    }
  }
}

TEST(Manual, TheHelpListsTheCommandsOfTheCommandTable) {
  std::vector<std::string> helped;
  AddCommands({}, helped);
  std::vector<std::string> table;
  for (const CommandListing& c : CommandList()) table.push_back(c.words);
  EXPECT_EQ(helped, table);
}

TEST(Manual, EveryCommandHasItsEntryInSectionTwentyOneAndInTheManPage) {
  std::vector<std::string> commands;
  for (const CommandListing& c : CommandList()) commands.push_back(c.words);
  ASSERT_GE(commands.size(), 14u);
  const std::string manual = Doc("bkl.man");
  const size_t start = manual.find(" 21. THE COMMAND LINE"), end = manual.find(" 22. ", start);
  ASSERT_NE(start, std::string::npos);
  const std::string section = manual.substr(start, end - start);
  const std::string page = Doc("ledgerwise.1");
  for (const std::string& command : commands) {
    if (command == "export" || command == "import") continue;  // only the words under them stand alone
    const bool in_manual = section.find("\n  " + command + "\n") != std::string::npos ||
                           section.find("\n  " + command + " ") != std::string::npos;
    EXPECT_TRUE(in_manual) << command << " has no entry in section 21";
    EXPECT_NE(page.find(".B " + command), std::string::npos) << command << " is not in the man page";
  }
}

// The README's list is a table of `words` and help lines: every command that
// runs (not export or import alone), in the order of the help, each with
// the help's own line.
TEST(Manual, TheReadmeListsEveryCommandWithItsHelpLine) {
  const std::string readme = Readme();
  const size_t start = readme.find("| command | what it does |");
  ASSERT_NE(start, std::string::npos) << "the README has no command list";
  std::vector<std::pair<std::string, std::string>> listed;
  std::istringstream in(readme.substr(start));
  std::string line;
  std::getline(in, line);
  std::getline(in, line);  // |---|---|
  while (std::getline(in, line) && line.rfind("| `", 0) == 0) {
    const size_t tick = line.find('`', 3), bar = line.find(" | ", tick);
    ASSERT_NE(bar, std::string::npos) << line;
    listed.emplace_back(line.substr(3, tick - 3), line.substr(bar + 3, line.size() - bar - 5));
  }
  std::vector<std::pair<std::string, std::string>> table;
  for (const CommandListing& c : CommandList())
    if (!c.has_commands) table.emplace_back(c.words, c.help);
  EXPECT_EQ(listed, table);
}

// Each row of the source tour is a folder; it names every module of that
// folder in backticks (`console_ncurses*` stands for those it starts).
TEST(Manual, TheSourceTourNamesEveryModuleOfEveryFolder) {
  namespace fs = std::filesystem;
  const std::string readme = Readme();
  const size_t tour = readme.find("## Source tour");
  ASSERT_NE(tour, std::string::npos);
  std::map<std::string, std::string> rows;  // "src/data/" -> its row
  std::istringstream in(readme.substr(tour));
  for (std::string line; std::getline(in, line);)
    if (line.rfind("| `src/", 0) == 0) rows[line.substr(3, line.find('`', 3) - 3)] = line;
  const fs::path src = fs::path(LEDGERWISE_SOURCE_DIR) / "src";
  std::set<std::string> folders;
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const fs::path rel = fs::relative(entry.path(), src);
    if (rel.parent_path().empty()) continue;  // main.cpp
    const std::string folder = "src/" + rel.parent_path().string() + "/";
    folders.insert(folder);
    ASSERT_TRUE(rows.count(folder)) << folder << " has no row in the source tour";
    const std::string& row = rows[folder];
    const std::string module = rel.stem().string();
    bool named = row.find("`" + module + "`") != std::string::npos;
    for (size_t star = row.find("*`"); !named && star != std::string::npos; star = row.find("*`", star + 1)) {
      const size_t open = row.rfind('`', star);
      named = module.rfind(row.substr(open + 1, star - open - 1), 0) == 0;
    }
    EXPECT_TRUE(named) << module << " of " << folder << " is not named in the source tour";
  }
  for (const auto& [folder, row] : rows)
    EXPECT_TRUE(folders.count(folder)) << folder << " is in the source tour but not in src/";
}

TEST(Manual, KeepsTheFormTheBrowserShows) {
  const std::vector<std::string> lines = Lines(Doc("bkl.man"));
  const std::string rule(78, '=');
  std::vector<std::string> headings;
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_LE(lines[i].size(), 78u) << "line " << i + 1 << ": " << lines[i];
    for (unsigned char c : lines[i]) EXPECT_TRUE(c >= 32 && c < 127) << "line " << i + 1;
    if (i > 0 && i + 1 < lines.size() && lines[i - 1] == rule && lines[i + 1] == rule)
      headings.push_back(lines[i]);
  }
  // " 7. CATEGORIES (F8 or Right)" stands in the contents as
  // "7. Categories (F8)": the number and the first word, in any case.
  ASSERT_EQ(headings.size(), 22u);
  const std::string contents = Doc("bkl.man").substr(0, Doc("bkl.man").find(rule));
  for (size_t k = 0; k < headings.size(); ++k) {
    const std::string number = std::to_string(k + 1) + ". ";
    EXPECT_EQ(headings[k].find(number), 1u) << headings[k];
    const size_t at = contents.find(" " + number);
    ASSERT_NE(at, std::string::npos) << number << "is not in the contents";
    const std::string word = headings[k].substr(1 + number.size(), 3);
    std::string listed = contents.substr(at + 1 + number.size(), 3);
    for (char& c : listed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(listed, word) << headings[k];
  }
}

}  // namespace
