// The completion scripts, made by walking the command table: each command
// (the top, "export", "export csv" ...) with its subcommands, its options
// and those of the commands above it (the command line lets them stand
// after a command), and what its argument is; and every option that takes a
// value, with what the value is.
#include "cli/completion.h"

#include <CLI/CLI.hpp>
#include <algorithm>

namespace {

/// What a value or an argument completes to.
struct ValueKind {
  // kYears, kCodes and kCodeList are the data directory's, asked of the
  // program itself at completion time (completion --values).
  enum { kNothing, kDirectories, kFiles, kCommands, kWords, kYears, kCodes, kCodeList } kind = kNothing;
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

/// An option that takes a value, where it may stand: after the words of
/// path, or (an option of the top) after any.
struct ValueOption {
  std::string path;
  std::string name;
  ValueKind kind;
};

struct Table {
  std::vector<Node> nodes;
  std::vector<ValueOption> value_options;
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
  } else if (type_name == "YEAR") {
    v.kind = ValueKind::kYears;
  } else if (type_name == "CODE") {
    v.kind = ValueKind::kCodes;
  } else if (type_name == "CODE,...") {
    v.kind = ValueKind::kCodeList;
  } else if (type_name.find('|') != std::string::npos) {
    v.kind = ValueKind::kWords;
    v.words = type_name;
    for (char& c : v.words)
      if (c == '|') c = ' ';
  }
  return v;
}

// The words an option's value is one of, from its OneOf check (named
// "{text,csv,html}") or a CLI::IsMember check (so described), for an
// option whose type name does not list them. CLI11 2.1 hands out an
// option's checks only through a non-const getter.
std::string MemberWords(const CLI::Option* o) {
  auto* option = const_cast<CLI::Option*>(o);
  for (int k = 0;; ++k) {
    std::string about;
    try {
      const CLI::Validator* check = option->get_validator(k);
      about = check->get_name().rfind('{', 0) == 0 ? check->get_name() : check->get_description();
    } catch (const CLI::OptionNotFound&) {
      return "";
    }
    if (about.size() < 3 || about.front() != '{' || about.back() != '}' || about.find("->") != std::string::npos)
      continue;
    std::string words = about.substr(1, about.size() - 2);
    for (char& c : words)
      if (c == ',') c = ' ';
    return words;
  }
}

ValueKind KindOf(const CLI::Option* o) {
  ValueKind v = KindOf(o->get_type_name());
  if (v.kind == ValueKind::kNothing || (v.kind == ValueKind::kWords && v.words.find(' ') == std::string::npos)) {
    const std::string words = MemberWords(o);
    if (!words.empty()) {
      v.kind = ValueKind::kWords;
      v.words = words;
    }
  }
  return v;
}

// A description as a menu shows it: on one line.
std::string Brief(const std::string& about) {
  std::string line = about;
  for (char& c : line)
    if (c == '\n' || c == '\t') c = ' ';
  return line;
}

std::vector<const CLI::App*> Subcommands(const CLI::App* app) {
  return app->get_subcommands([](const CLI::App*) { return true; });
}

void AddOptions(const CLI::App* app, const std::string& path, bool with_help, std::vector<Word>& words,
                Table& table) {
  for (const CLI::Option* o : app->get_options([](const CLI::Option*) { return true; })) {
    if (o->get_positional() || o->get_group().empty()) continue;  // an empty group: hidden
    const bool help = o == app->get_help_ptr() || o == app->get_version_ptr();
    if (help && !with_help) continue;
    std::vector<std::string> names;
    for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
    for (const std::string& name : names) {
      words.push_back({name, Brief(o->get_description())});
      if (o->get_items_expected_max() == 0 || !with_help) continue;  // listed once, where it is defined
      table.value_options.push_back({path, name, KindOf(o)});
    }
  }
}

void AddNode(const CLI::App* app, const std::string& path, Table& table) {
  Node node;
  node.path = path;
  for (const CLI::App* sub : Subcommands(app)) node.commands.push_back({sub->get_name(), Brief(sub->get_description())});
  AddOptions(app, path, true, node.options, table);
  for (const CLI::App* up = app->get_parent(); up != nullptr; up = up->get_parent())
    AddOptions(up, path, false, node.options, table);
  for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return o->get_positional(); }))
    if (node.argument.kind == ValueKind::kNothing) node.argument = KindOf(o);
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
// cursor lead to, options and their values skipped; and the data directory
// and year they name, for the values asked of the program.
std::string PathLoop(const Table& table, const std::string& first, const std::string& last,
                     const std::string& words) {
  std::string valued, paths;
  std::vector<std::string> seen;
  for (const ValueOption& o : table.value_options) {
    if (std::find(seen.begin(), seen.end(), o.name) != seen.end()) continue;
    seen.push_back(o.name);
    valued += (valued.empty() ? "" : "|") + o.name;
  }
  for (const Node& n : table.nodes)
    if (!n.path.empty()) paths += std::string(paths.empty() ? "" : "|") + "\"" + n.path + "\"";
  const std::string next = "${" + words + "[i+1]}";
  return "  for ((i = " + first + "; i < " + last + "; i++)); do\n"
         "    w=\"${" + words + "[i]}\"\n"
         "    case \"$w\" in\n"
         "      --dir) vdir=\"" + next + "\" ;;\n"
         "      --year) vyear=\"" + next + "\" ;;\n"
         "      --date) vyear=\"" + next + "\"; vyear=\"${vyear:0:4}\" ;;\n"
         "    esac\n"
         "    case \"$w\" in\n"
         "      " + valued + ") ((i++)); continue ;;\n"
         "      -*) continue ;;\n"
         "    esac\n"
         "    case \"$node $w\" in\n"
         "      " + paths + ") node=\"$node $w\" ;;\n"
         "    esac\n"
         "  done\n";
}

// The helper both scripts define: the values of a kind (years, codes) as
// the program gives them for the data directory and year of the line, one
// "value<TAB>description" a line. The program is the one being completed;
// it only reads, and what it says is compared and offered, never run.
std::string ValuesFunction(const std::string& program) {
  return "_ledgerwise_values() {\n"
         "  local d=\"${vdir:-.}\"\n"
         "  local -a year=()\n"
         "  [[ \"$d\" == \"~/\"* ]] && d=\"$HOME/${d#\"~/\"}\"\n"
         "  [[ -n \"$vyear\" ]] && year=(--year \"$vyear\")\n"
         "  \"" + program + "\" completion --values \"$1\" --dir \"$d\" \"${year[@]}\" 2>/dev/null </dev/null\n"
         "}\n";
}

// The case patterns of the value options: the command's own, then those of
// the top, which may stand after any command.
template <typename F>
std::string ValueCases(const Table& table, const std::string& open, const std::string& close, F reply) {
  std::string s;
  for (int top = 0; top < 2; ++top)
    for (const ValueOption& o : table.value_options)
      if (o.path.empty() == (top == 1))
        s += "    " + open + (top ? "*" : "\"" + o.path + "\"") + "\" " + o.name + "\"" + close + " " +
             reply(o.kind) + "; return ;;\n";
  return s;
}

// The reply of words, of directory or file names, or of the directory's
// values (a list of codes keeps what is typed before its last comma).
std::string BashReply(const ValueKind& v, const std::string& words) {
  switch (v.kind) {
    case ValueKind::kYears: return "_ledgerwise_offer years \"\" \"$cur\"";
    case ValueKind::kCodes: return "_ledgerwise_offer codes \"\" \"$cur\"";
    case ValueKind::kCodeList:
      return "lead=\"\"; [[ \"$cur\" == *,* ]] && lead=\"${cur%,*},\"; _ledgerwise_offer codes \"$lead\" \"$cur\"";
    default: break;
  }
  std::string names;
  if (v.kind == ValueKind::kDirectories) names = "; compgen -d -- \"$cur\"";
  if (v.kind == ValueKind::kFiles) names = "; compgen -f -- \"$cur\"";
  return std::string(names.empty() ? "" : "compopt -o filenames 2>/dev/null; ") +
         "mapfile -t COMPREPLY < <(compgen -W " + Quoted(words) + " -- \"$cur\"" + names + ")";
}

std::string BashWords(const ValueKind& v, const Table& table) {
  if (v.kind == ValueKind::kCommands) return Joined(table.top_commands);
  if (v.kind == ValueKind::kWords) return v.words;
  return "";
}

std::string BashScript(const Table& table) {
  std::string s =
      "# bash completion for ledgerwise, made by \"ledgerwise completion bash\".\n" + ValuesFunction("$program") +
      "# LEAD and each value of a kind that starts with TYPED (compared as text, never expanded).\n"
      "_ledgerwise_offer() {\n"
      "  local v about\n"
      "  COMPREPLY=()\n"
      "  while IFS=$'\\t' read -r v about; do\n"
      "    [[ \"$2$v\" == \"$3\"* ]] && COMPREPLY+=(\"$2$v\")\n"
      "  done < <(_ledgerwise_values \"$1\")\n"
      "}\n"
      "_ledgerwise() {\n"
      "  local cur=\"${COMP_WORDS[COMP_CWORD]}\" prev=\"\" node=\"\" w i lead\n"
      "  local program=\"$1\" vdir=\"\" vyear=\"\"\n"
      "  ((COMP_CWORD > 0)) && prev=\"${COMP_WORDS[COMP_CWORD-1]}\"\n";
  s += PathLoop(table, "1", "COMP_CWORD", "COMP_WORDS");
  s += "  case \"$node $prev\" in\n";
  s += ValueCases(table, "", ")", [&](const ValueKind& kind) {
    return kind.kind == ValueKind::kNothing ? std::string("COMPREPLY=()") : BashReply(kind, BashWords(kind, table));
  });
  s += "  esac\n"
       "  # A query word code: completes to the codes; bash may have split the\n"
       "  # word at its colon (COMP_WORDBREAKS), and then the codes stand alone.\n"
       "  if [[ \"$cur\" == [cC][oO][dD][eE]:* ]]; then _ledgerwise_offer codes \"${cur%%:*}:\" \"$cur\"; return; fi\n"
       "  if [[ \"$cur\" == : && \"$prev\" == [cC][oO][dD][eE] ]]; then _ledgerwise_offer codes \"\" \"\"; return; fi\n"
       "  if [[ \"$prev\" == : ]] && ((COMP_CWORD > 1)) && [[ \"${COMP_WORDS[COMP_CWORD-2]}\" == [cC][oO][dD][eE] ]]; then\n"
       "    _ledgerwise_offer codes \"\" \"$cur\"; return\n"
       "  fi\n"
       "  case \"$node\" in\n";
  for (const Node& n : table.nodes) {
    const std::string words = n.commands.empty() ? BashWords(n.argument, table) : Joined(n.commands);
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
           "        " + BashReply(n.commands.empty() ? n.argument : ValueKind{}, words) + "\n"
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
    case ValueKind::kYears: return "_ledgerwise_describe years \"\"";
    case ValueKind::kCodes: return "_ledgerwise_describe codes \"\"";
    case ValueKind::kCodeList:
      return "local lead=\"\"; [[ \"$PREFIX\" == *,* ]] && lead=\"${PREFIX%,*},\"; _ledgerwise_describe codes \"$lead\"";
  }
  return "";
}

std::string ZshScript(const Table& table) {
  std::string s =
      "#compdef ledgerwise\n"
      "# zsh completion for ledgerwise, made by \"ledgerwise completion zsh\".\n" +
      ValuesFunction("${words[1]}") +
      "# The values of a kind, each after LEAD, with its description.\n"
      "_ledgerwise_describe() {\n"
      "  local v about\n"
      "  local -a offers\n"
      "  while IFS=$'\\t' read -r v about; do\n"
      "    offers+=(\"${${:-$2$v}//:/\\\\:}${about:+:$about}\")\n"
      "  done < <(_ledgerwise_values \"$1\")\n"
      "  _describe -t values value offers\n"
      "}\n"
      "_ledgerwise() {\n"
      "  local node=\"\" w i vdir=\"\" vyear=\"\"\n"
      "  local -a subcommands flags  # not commands and options: zsh's own arrays\n";
  s += PathLoop(table, "2", "CURRENT", "words");
  s += "  case \"$node ${words[CURRENT-1]}\" in\n";
  s += ValueCases(table, "(", ")", [&](const ValueKind& kind) {
    const std::string action = ZshValue(kind, table);
    return action.empty() ? "_message " + Quoted(kind.type_name) : action;
  });
  s += "  esac\n"
       "  if [[ \"${(L)PREFIX}\" == code:* ]]; then _ledgerwise_describe codes \"${PREFIX%%:*}:\"; return; fi\n"
       "  case \"$node\" in\n";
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
