// Shell completion of the command line: the bash and zsh scripts that
// `ledgerwise completion bash|zsh` prints and the build installs, made from
// the command table itself, so that every command and option the parser
// knows is completed and nothing else.
#pragma once

#include <string>

namespace CLI {
class App;
}

/// The completion script for shell ("bash" or "zsh") of the commands, their
/// options and arguments that app holds. A value named DIR completes
/// directories, FILE and RULES file names, COMMAND the commands, and a type
/// name of the form a|b the words a and b.
std::string CompletionScript(const CLI::App& app, const std::string& shell);
