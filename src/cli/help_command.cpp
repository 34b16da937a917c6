// help [COMMAND...]: the words walked down the parsed command line.
#include "cli/help_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>
#include <vector>

#include "cli/cli_error.h"
#include "cli/command_words.h"

namespace {

int RunHelp(CliContext& c, const std::vector<std::string>& topic) {
  const CLI::App& app = *c.app;
  const CLI::App* at = &app;
  std::string path;  // the words of the command so far: "export csv"
  for (const std::string& word : topic) {
    const CLI::App* sub = Named(at, word);
    if (sub == nullptr) {
      c.err << "ledgerwise: help: "
            << (Subcommands(at).empty() ? path + " has no command \"" + word + "\""
                                        : UnknownCommand(at, path, word))
            << " (see ledgerwise help)\n";
      return kExitUsage;
    }
    at = sub;
    path += (path.empty() ? "" : " ") + word;
  }
  if (at == &app) {
    c.out << app.get_formatter()->make_help(&app, "ledgerwise", CLI::AppFormatMode::Normal);
  } else {
    // help() puts the command's own name after the words given to it.
    const size_t last = path.rfind(' ');
    c.out << at->help(last == std::string::npos ? "ledgerwise" : "ledgerwise " + path.substr(0, last));
  }
  return kExitOk;
}

CommandRun AddHelp(CLI::App& help) {
  auto topic = std::make_shared<std::vector<std::string>>();
  help.add_option("COMMAND", *topic, "A command, such as export or export csv")->type_name("COMMAND");
  return [topic](CliContext& c) { return RunHelp(c, *topic); };
}

}  // namespace

const Command kHelpCommand = {"help", "This help, or the help of COMMAND (as COMMAND --help)", AddHelp};
