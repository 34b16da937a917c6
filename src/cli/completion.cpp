// The completion scripts, made by walking the command table: each command
// (the top, "export", "export csv" ...) with its subcommands, its options
// and those of the commands above it (the command line lets them stand
// after a command), and what its argument is; and every option that takes a
// value, with what the value is.
#include "cli/completion.h"

#include <CLI/CLI.hpp>

namespace {

/// What a value or an argument completes to.
struct ValueKind {
  enum { kNothing, kDirectories, kFiles, kCommands, kWords } kind = kNothing;
  std::string words;  // kWords: blank-separated
  std::string type_name;
};

struct Word {
  std::string name;
  std::string about;
};

/// One command of the table: the words that lead to it (" export csv",
/// the top being ""), what may follow it, and its argument.
struct Node {
  std::string path;
  std::vector<Word> commands;
  std::vector<Word> options;
  ValueKind argument;
};

struct Table {
  std::vector<Node> nodes;
  std::vector<std::pair<std::string, ValueKind>> value_options;  // every option taking a value
  std::vector<Word> top_commands;
};

ValueKind KindOf(const std::string& type_name) {
  ValueKind v;
  v.type_name = type_name;
  if (type_name == "DIR") {
    v.kind = ValueKind::kDirectories;
  } else if (type_name == "FILE" || type_name == "RULES") {
    v.kind = ValueKind::kFiles;
  } else if (type_name == "COMMAND") {
    v.kind = ValueKind::kCommands;
  } else if (type_name.find('|') != std::string::npos) {
    v.kind = ValueKind::kWords;
    v.words = type_name;
    for (char& c : v.words)
      if (c == '|') c = ' ';
  }
  return v;
}

// The first clause of a description, short enough for a completion menu.
std::string Brief(const std::string& about) {
  size_t end = about.size();
  for (const char* stop : {": ", "; ", ". ", " ("}) end = std::min(end, about.find(stop));
  return about.substr(0, end);
}

std::vector<const CLI::App*> Subcommands(const CLI::App* app) {
  return app->get_subcommands([](const CLI::App*) { return true; });
}

void AddOptions(const CLI::App* app, bool with_help, std::vector<Word>& words, Table& table) {
  for (const CLI::Option* o : app->get_options([](const CLI::Option*) { return true; })) {
    if (o->get_positional()) continue;
    const bool help = o == app->get_help_ptr() || o == app->get_version_ptr();
    if (help && !with_help) continue;
    std::vector<std::string> names;
    for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    for (const std::string& name : names) {
      words.push_back({name, Brief(o->get_description())});
      if (o->get_items_expected_max() == 0) continue;
      bool known = false;
      for (const auto& [n, kind] : table.value_options) known = known || n == name;
      if (!known) table.value_options.push_back({name, KindOf(o->get_type_name())});
    }
  }
}

void AddNode(const CLI::App* app, const std::string& path, Table& table) {
  Node node;
  node.path = path;
  for (const CLI::App* sub : Subcommands(app)) node.commands.push_back({sub->get_name(), Brief(sub->get_description())});
  AddOptions(app, true, node.options, table);
  for (const CLI::App* up = app->get_parent(); up != nullptr; up = up->get_parent())
    AddOptions(up, false, node.options, table);
  for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
    if (node.argument.kind == ValueKind::kNothing) node.argument = KindOf(o->get_type_name());
  table.nodes.push_back(node);
  for (const CLI::App* sub : Subcommands(app)) AddNode(sub, path + " " + sub->get_name(), table);
}

Table MakeTable(const CLI::App& app) {
  Table table;
  AddNode(&app, "", table);
  table.top_commands = table.nodes.front().commands;
  return table;
}

std::string Joined(const std::vector<Word>& words) {
  std::string text;
  for (const Word& w : words) text += (text.empty() ? "" : " ") + w.name;
  return text;
}

// A text in single quotes for either shell.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The loop both scripts start with: the command that the words before the
// cursor lead to, options and their values skipped.
std::string PathLoop(const Table& table, const std::string& first, const std::string& last,
                     const std::string& word) {
  std::string valued, paths;
  for (const auto& [name, kind] : table.value_options) valued += (valued.empty() ? "" : "|") + name;
  for (const Node& n : table.nodes)
    if (!n.path.empty()) paths += std::string(paths.empty() ? "" : "|") + "\"" + n.path + "\"";
  return "  for ((i = " + first + "; i < " + last + "; i++)); do\n"
         "    w=\"${" + word + "}\"\n"
         "    case \"$w\" in\n"
         "      " + valued + ") ((i++)); continue ;;\n"
         "      -*) continue ;;\n"
         "    esac\n"
         "    case \"$node $w\" in\n"
         "      " + paths + ") node=\"$node $w\" ;;\n"
         "    esac\n"
         "  done\n";
}

// The reply of words, and of directory or file names where the value is one.
std::string BashReply(const ValueKind& v, const std::string& words) {
  std::string names;
  if (v.kind == ValueKind::kDirectories) names = "; compgen -d -- \"$cur\"";
  if (v.kind == ValueKind::kFiles) names = "; compgen -f -- \"$cur\"";
  return std::string(names.empty() ? "" : "compopt -o filenames 2>/dev/null; ") +
         "mapfile -t COMPREPLY < <(compgen -W " + Quoted(words) + " -- \"$cur\"" + names + ")";
}

std::string BashScript(const Table& table) {
  std::string s =
      "# bash completion for ledgerwise, made by \"ledgerwise completion bash\".\n"
      "_ledgerwise() {\n"
      "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" node=\"\" w i\n"
      "  ((COMP_CWORD > 0)) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  s += PathLoop(table, "1", "COMP_CWORD", "COMP_WORDS[i]");
  s += "  case \"$prev\" in\n";
  std::string free;  // the options whose value is typed, not chosen
  for (const auto& [name, kind] : table.value_options) {
    std::string words;
    if (kind.kind == ValueKind::kCommands) words = Joined(table.top_commands);
    if (kind.kind == ValueKind::kWords) words = kind.words;
    if (kind.kind == ValueKind::kNothing)
      free += (free.empty() ? "" : "|") + name;
    else
      s += "    " + name + ") " + BashReply(kind, words) + "; return ;;\n";
  }
  if (!free.empty()) s += "    " + free + ") COMPREPLY=(); return ;;\n";
  s += "  esac\n  case \"$node\" in\n";
  for (const Node& n : table.nodes) {
    std::string words = Joined(n.commands);
    if (n.argument.kind == ValueKind::kCommands) words = Joined(table.top_commands);
    if (n.argument.kind == ValueKind::kWords) words = n.argument.words;
    const std::string options =
        "mapfile -t COMPREPLY < <(compgen -W " + Quoted(Joined(n.options)) + " -- \"$cur\")";
    s += "    \"" + n.path + "\")\n";
    // Options are offered once a dash is typed, or where nothing else can follow.
    if (words.empty() && n.argument.kind == ValueKind::kNothing)
      s += "      " + options + " ;;\n";
    else
      s += "      if [[ \"$cur\" == -* ]]; then\n"
           "        " + options + "\n"
           "      else\n"
           "        " + BashReply(n.argument, words) + "\n"
           "      fi ;;\n";
  }
  s += "  esac\n"
       "}\n"
       "complete -F _ledgerwise ledgerwise\n";
  return s;
}

// zsh's _describe takes "name:description" items; a colon in a name is
// escaped.
std::string Described(const std::vector<Word>& words) {
  std::string text;
  for (const Word& w : words) {
    std::string name;
    for (char c : w.name) name += c == ':' ? std::string("\\:") : std::string(1, c);
    text += " " + Quoted(name + ":" + w.about);
  }
  return text;
}

std::string ZshValue(const ValueKind& v, const Table& table) {
  switch (v.kind) {
    case ValueKind::kNothing: return "";
    case ValueKind::kDirectories: return "_directories";
    case ValueKind::kFiles: return "_files";
    case ValueKind::kCommands: {
      return "local -a subjects; subjects=(" + Described(table.top_commands) +
             " ); _describe -t commands command subjects";
    }
    case ValueKind::kWords: return "compadd -- " + v.words;
  }
  return "";
}

std::string ZshScript(const Table& table) {
  std::string s =
      "#compdef ledgerwise\n"
      "# zsh completion for ledgerwise, made by \"ledgerwise completion zsh\".\n"
      "_ledgerwise() {\n"
      "  local node=\"\" w i\n"
      "  local -a subcommands flags  # not commands and options: zsh's own arrays\n";
  s += PathLoop(table, "2", "CURRENT", "words[i]");
  s += "  case \"${words[CURRENT-1]}\" in\n";
  for (const auto& [name, kind] : table.value_options) {
    const std::string action = ZshValue(kind, table);
    s += "    (" + name + ") " + (action.empty() ? "_message " + Quoted(kind.type_name) : action) +
         "; return ;;\n";
  }
  s += "  esac\n  case \"$node\" in\n";
  for (const Node& n : table.nodes) {
    const std::string value = ZshValue(n.argument, table);
    s += "    (\"" + n.path + "\")\n"
         "      flags=(" + Described(n.options) + " )\n"
         "      subcommands=(" + Described(n.commands) + " )\n"
         "      if [[ $PREFIX == -* ]]; then _describe -t options option flags; return; fi\n";
    if (!n.commands.empty()) s += "      _describe -t commands command subcommands\n";
    if (!value.empty()) s += "      " + value + "\n";
    if (n.commands.empty() && value.empty()) s += "      _describe -t options option flags\n";
    s += "      ;;\n";
  }
  s += "  esac\n"
       "}\n"
       "if [[ \"${funcstack[1]}\" == _ledgerwise ]]; then\n"
       "  _ledgerwise \"$@\"\n"
       "else\n"
       "  compdef _ledgerwise ledgerwise\n"
       "fi\n";
  return s;
}

}  // namespace

std::string CompletionScript(const CLI::App& app, const std::string& shell) {
  const Table table = MakeTable(app);
  return shell == "zsh" ? ZshScript(table) : BashScript(table);
}
