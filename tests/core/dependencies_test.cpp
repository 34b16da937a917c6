// Keeps the module dependencies pointing downward: platform at the bottom,
// then the record values, Program (base), the data files, the screen
// widgets, categories, entries/reports/utilities, core, and the command line
// on top;
// no module includes one of a higher layer, nor one of another folder of its
// own layer (core, import and export, or entries, reports and utilities,
// stand side by side), no two modules include each other through any path,
// and only the platform layer talks to curses.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>

namespace {

namespace fs = std::filesystem;

int Layer(const std::string& module) {
  // The record and money values are held by everything, Program included.
  if (module == "data/records" || module == "data/money") return 1;
  const std::string folder = module.substr(0, module.find('/'));
  static const std::map<std::string, int> layers = {
      {"platform", 0}, {"base", 2},     {"data", 3},      {"screen", 4},
      {"categories", 5}, {"entries", 6}, {"reports", 6},  {"utilities", 6},
      {"core", 7},     {"import", 7},   {"export", 7},   {"cli", 8},      {"main.cpp", 8},  {"main", 8}};
  auto it = layers.find(folder);
  return it == layers.end() ? -1 : it->second;
}

std::string Folder(const std::string& module) { return module.substr(0, module.find('/')); }

// The edges between two folders of one layer that stand: each one named.
const std::set<std::pair<std::string, std::string>> kSideEdges = {
};

struct Graph {
  std::map<std::string, std::set<std::string>> edges;
  std::vector<std::string> curses_users;
};

Graph ReadGraph() {
  Graph g;
  const fs::path src = fs::path(LEDGERWISE_SOURCE_DIR) / "src";
  const std::regex include_line(R"(^\s*#\s*include\s*[<"]([^">]+)[">])");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    fs::path rel = fs::relative(entry.path(), src);
    std::string module = (rel.parent_path() / rel.stem()).string();
    std::ifstream in(entry.path());
    std::string line;
    g.edges[module];
    while (std::getline(in, line)) {
      std::smatch m;
      if (!std::regex_search(line, m, include_line)) continue;
      std::string target = m[1];
      const bool curses = target == "curses.h" || target == "ncurses.h" || target.rfind("ncursesw/", 0) == 0;
      if (curses && module.rfind("platform/", 0) != 0)
        g.curses_users.push_back(module);
      if (target.find('/') == std::string::npos || !fs::exists(src / target)) continue;
      std::string to = fs::path(target).replace_extension().string();
      if (to != module) g.edges[module].insert(to);
    }
  }
  return g;
}

}  // namespace

TEST(Dependencies, ModulesIncludeOnlyTheirOwnOrLowerLayers) {
  Graph g = ReadGraph();
  ASSERT_FALSE(g.edges.empty());
  for (const auto& [from, tos] : g.edges)
    for (const auto& to : tos)
      EXPECT_LE(Layer(to), Layer(from)) << from << " includes " << to << " of a higher layer";
  EXPECT_TRUE(g.curses_users.empty()) << "curses used outside the platform layer by " << g.curses_users[0];
}

TEST(Dependencies, FoldersOfOneLayerIncludeNoneOfEachOther) {
  Graph g = ReadGraph();
  for (const auto& [from, tos] : g.edges) {
    for (const auto& to : tos) {
      if (Layer(to) != Layer(from) || Folder(to) == Folder(from) || Folder(from) == "main") continue;
      EXPECT_TRUE(kSideEdges.count({from, to})) << from << " includes " << to << " of another folder of its layer";
    }
  }
}

// Each command stands alone: what two commands share lives in a module of
// its own, and only the command table lists them all.
TEST(Dependencies, NoCommandIncludesAnotherCommand) {
  Graph g = ReadGraph();
  auto is_command = [](const std::string& m) {
    return m.rfind("cli/", 0) == 0 && m.size() > 8 && m.compare(m.size() - 8, 8, "_command") == 0;
  };
  for (const auto& [from, tos] : g.edges) {
    if (from == "cli/command_table") continue;
    for (const auto& to : tos)
      EXPECT_FALSE(is_command(to) && to != from) << from << " includes the command " << to;
  }
}

TEST(Dependencies, NoModuleDependsOnItselfThroughOthers) {
  Graph g = ReadGraph();
  std::map<std::string, int> state;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::function<bool(const std::string&)> visit = [&](const std::string& m) {
    if (state[m] == 1) {
      path.push_back(m);
      return true;
    }
    if (state[m] == 2) return false;
    state[m] = 1;
    path.push_back(m);
    for (const auto& to : g.edges[m])
      if (visit(to)) return true;
    path.pop_back();
    state[m] = 2;
    return false;
  };
  for (const auto& [m, _] : g.edges) {
    if (visit(m)) {
      std::string cycle;
      for (const auto& step : path) cycle += step + " -> ";
      FAIL() << "include cycle: " << cycle;
    }
  }
}

// A data file is replaced or written only through the history's write route,
// which keeps the version it overwrites; no other module may reach the raw
// replace or record write and so forget the history.
TEST(Dependencies, OnlyTheHistoryWritesDataFilesRaw) {
  const fs::path src = fs::path(LEDGERWISE_SOURCE_DIR) / "src";
  const std::regex raw_write(R"(\b(ReplaceWholeFile|WriteRecord)\s*\()");
  for (const auto& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file()) continue;
    const std::string rel = fs::relative(entry.path(), src).string();
    if (rel.rfind("platform/files", 0) == 0 || rel.rfind("data/history/history.", 0) == 0) continue;
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number)
      EXPECT_FALSE(std::regex_search(line, raw_write)) << rel << ":" << number << ": " << line;
  }
}
