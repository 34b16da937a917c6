// The completion command: the shell completion script for bash or zsh
// (cli/completion), on standard output.
#pragma once

#include "cli/command.h"

extern const Command kCompletionCommand;
