// The command line, built on CLI11 from the command table: each command's
// subcommand with its options, parse errors said in words a user can act on
// (with the nearest command or option to a mistyped one), and every failure
// of a command turned into one line on standard error and an exit status.
#include "cli/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <iostream>

#include "cli/cli_error.h"
#include "cli/command_table.h"
#include "cli/command_words.h"
#include "cli/help_format.h"
#include "cli/standard_streams.h"
#include "cli/suggestion.h"
#include "data/year_read.h"
#include "ledgerwise_version.h"
#include "platform/files.h"

namespace {

constexpr const char* kIntro =
    "Ledgerwise, the cash-flow ledger. Without arguments it starts the ledger screen\n"
    "on the current directory (with --dir DIR alone, on DIR); with a command it\n"
    "works on the data files without the screen. Exit status: 0 done; 1 failed,\n"
    "found nothing (find, due) or found problems (check); 2 bad arguments.";

// The options that may stand after the command app: its own and those of
// the commands above it.
const CLI::Option* FindOption(const CLI::App* app, const std::string& name) {
  for (; app != nullptr; app = app->get_parent())
    for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return !o->get_positional(); }))
      if (o->check_name(name)) return o;
  return nullptr;
}

std::vector<std::string> OptionNames(const CLI::App* app) {
  std::vector<std::string> names;
  for (; app != nullptr; app = app->get_parent())
    for (const CLI::Option* o : app->get_options([](const CLI::Option* o) { return !o->get_positional(); })) {
      for (const std::string& l : o->get_lnames()) names.push_back("--" + l);
      for (const std::string& s : o->get_snames()) names.push_back("-" + s);
    }
  return names;
}

// What the words of a command line lead to: the command they name (its
// words, "export csv"), or the first word that names no command or option.
struct Walked {
  const CLI::App* app = nullptr;
  std::string path;
  bool known = true;           // every command and option is known; else problem says which is not
  std::string problem;
  bool value_missing = false;  // the last word is an option that takes a value
};

Walked WalkCommandLine(const CLI::App& top, const std::vector<std::string>& args) {
  Walked w;
  w.app = &top;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") break;
    if (word.size() > 1 && word[0] == '-') {
      const std::string name = word.substr(0, word.find('='));
      const CLI::Option* o = FindOption(w.app, name);
      if (o == nullptr) {
        w.known = false;
        w.problem = "unknown option \"" + name + "\"" + DidYouMean(name, OptionNames(w.app));
        return w;
      }
      if (o->get_items_expected_max() > 0 && name == word) {  // the next word is its value
        w.value_missing = i + 1 == args.size();
        ++i;
      }
      continue;
    }
    if (Subcommands(w.app).empty()) continue;  // an argument of the command
    const CLI::App* sub = Named(w.app, word);
    if (sub == nullptr) {
      w.known = false;
      w.problem = UnknownCommand(w.app, w.path, word);
      return w;
    }
    w.app = sub;
    w.path += (w.path.empty() ? "" : " ") + word;
  }
  return w;
}

// A parse error in words a user can act on: a command or option that does
// not exist, with the nearest that does, or a command that is missing; every
// other error is CLI11's own line. path is the command whose help to name.
std::string Explain(const CLI::ParseError& e, const std::vector<std::string>& args,
                    const CLI::App& app, std::string* path) {
  const Walked w = WalkCommandLine(app, args);
  *path = w.path;
  if (!w.known) return w.problem;
  // A value missing after the last option is CLI11's to name.
  if (!w.value_missing && !Subcommands(w.app).empty() && w.app->get_subcommands().empty())
    return NoCommand(w.app, w.path);
  return e.what();
}

// Which commands the parser is built with. Setting up every command's
// options costs more than most commands' own work, so a line that names a
// command with nothing but --dir before it gets that command alone, and a
// line of the version flag (and --dir) none. Any other line (help, a
// mistyped or missing command, help and completion themselves) gets every
// command, for the help and the "did you mean".
enum class Build { kEveryCommand, kOneCommand, kNoCommand };

Build CommandsToBuild(const std::vector<std::string>& args, const Command** chosen) {
  bool version = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--dir" && i + 1 < args.size()) {
      ++i;
    } else if (word.rfind("--dir=", 0) == 0) {
    } else if (word == "-V" || word == "--version") {
      version = true;
    } else if (version || word.empty() || word[0] == '-') {
      return Build::kEveryCommand;
    } else {
      for (const Command* command : CommandTable()) {
        if (word != command->name) continue;
        if (ReadsEveryCommand(*command)) return Build::kEveryCommand;
        *chosen = command;
        return Build::kOneCommand;
      }
      return Build::kEveryCommand;
    }
  }
  return version ? Build::kNoCommand : Build::kEveryCommand;
}

}  // namespace

std::vector<CommandListing> CommandList() {
  CLI::App app;
  for (const Command* command : CommandTable()) command->add(*app.add_subcommand(command->name, command->help));
  std::vector<CommandListing> list;
  auto walk = [&](auto& self, const CLI::App* at, const std::string& path) -> void {
    for (const CLI::App* sub : Subcommands(at)) {
      const std::string words = path.empty() ? sub->get_name() : path + " " + sub->get_name();
      list.push_back({words, sub->get_description(), !Subcommands(sub).empty()});
      self(self, sub, words);
    }
  };
  walk(walk, &app, "");
  return list;
}

int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   Clock& clock) {
  CliContext c{out, err, clock};
  CLI::App app(kIntro, "ledgerwise");
  app.formatter(HelpFormatter());  // before the commands, which take it over
  app.fallthrough();  // --dir may stand after the command as well
  app.set_version_flag("-V,--version", kVersionLine, "Show the version and end");
  app.set_help_flag("-h,--help", "Show this help (after a command: the command's help)");
  app.require_subcommand(1);
  app.add_option("--dir", c.dir, "The data directory (default: the current one)")->type_name("DIR");
  struct Chosen {
    const CLI::App* app;
    CommandRun run;
  };
  std::vector<Chosen> commands;
  const Command* chosen = nullptr;
  const Build build = CommandsToBuild(args, &chosen);
  for (const Command* command : CommandTable()) {
    if (build == Build::kNoCommand || (build == Build::kOneCommand && command != chosen)) continue;
    CLI::App* sub = app.add_subcommand(command->name, command->help);
    commands.push_back({sub, command->add(*sub)});
  }

  std::vector<std::string> words{"ledgerwise"};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  try {
    app.parse(static_cast<int>(argv.size()), argv.data());
  } catch (const CLI::CallForVersion&) {
    out << kVersionText;
    return kExitOk;
  } catch (const CLI::ParseError& e) {
    if (e.get_exit_code() == 0) return app.exit(e, out, err);  // --help
    std::string path;
    const std::string problem = Explain(e, args, app, &path);
    err << "ledgerwise: " << problem << " (see ledgerwise " << (path.empty() ? "" : path + " ")
        << "--help)\n";
    return kExitUsage;
  }

  c.app = &app;
  try {
    for (const Chosen& command : commands)
      if (*command.app) return command.run(c);
  } catch (const CliError& e) {
    err << "ledgerwise: " << e.what() << "\n";
    return e.kind == CliErrorKind::kBadArguments ? kExitUsage : kExitFailed;
  } catch (const DataError& e) {
    err << "ledgerwise: " << e.what() << "\n";
    return kExitFailed;
  } catch (const FileError& e) {
    err << "ledgerwise: " << e.file << ": " << e.reason << "\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    err << "ledgerwise: " << e.what() << "\n";
    return kExitFailed;
  }
  err << "ledgerwise: no command given (see ledgerwise --help)\n";
  return kExitUsage;
}

bool ScreenDirectory(const std::vector<std::string>& args, std::string* dir) {
  if (args.size() == 2 && args[0] == "--dir" && !args[1].empty()) {
    *dir = args[1];
    return true;
  }
  if (args.size() == 1 && args[0].rfind("--dir=", 0) == 0 && args[0].size() > 6) {
    *dir = args[0].substr(6);
    return true;
  }
  return false;
}

int RunCommandLine(int argc, char** argv) {
  KeepStandardDescriptorsTaken();
  std::vector<std::string> args(argv + 1, argv + argc);
  SystemClock clock;
  CheckedOutput buffer(STDOUT_FILENO);
  std::ostream out(&buffer);
  const int status = RunCommandLine(args, out, std::cerr, clock);
  out.flush();
  const int error = buffer.Finish();
  if (error == 0) return status;
  // EPIPE arrives only where SIGPIPE is ignored by whoever started us: the
  // reader went away, and that is said by the status alone, as when SIGPIPE
  // ends the program.
  if (error != EPIPE) std::cerr << OutputFailureLine(error);
  return kExitFailed;
}
