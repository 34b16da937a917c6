// The command table: every command of the command line, in the order the
// help lists them. Dispatch, help, completion and the manual's checks are
// all made from it. A new command is a module that defines its Command and
// one row here.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "cli/command.h"

/// The commands, in the order of the help.
std::span<const Command* const> CommandTable();

/// Whether the command reads the whole command line (help and completion
/// walk every command), so that it needs every command built, not only
/// itself.
bool ReadsEveryCommand(const Command& command);
