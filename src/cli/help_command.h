// The help command: the help of the command line, or of the command named,
// exactly as --help after it shows it.
#pragma once

#include "cli/command.h"

extern const Command kHelpCommand;
