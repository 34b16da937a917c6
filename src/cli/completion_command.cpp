// completion bash|zsh: the script made from the parsed command line.
#include "cli/completion_command.h"

#include <CLI/CLI.hpp>
#include <memory>
#include <string>

#include "cli/cli_error.h"
#include "cli/completion.h"
#include "cli/option_checks.h"

namespace {

bool CheckShell(const std::string& text, std::string* why) {
  if (text == "bash" || text == "zsh") return true;
  *why = "\"" + text + "\" is not bash or zsh";
  return false;
}

CommandRun AddCompletion(CLI::App& completion) {
  auto shell = std::make_shared<std::string>();
  completion.add_option("SHELL", *shell, "bash or zsh")
      ->required()
      ->check(Checked(CheckShell))
      ->type_name("bash|zsh");
  return [shell](CliContext& c) {
    c.out << CompletionScript(*c.app, *shell);
    return kExitOk;
  };
}

}  // namespace

const Command kCompletionCommand = {
    "completion", "The shell completion script for bash or zsh, on standard output", AddCompletion};
