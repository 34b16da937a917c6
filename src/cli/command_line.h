// The command line: what `ledgerwise` does when it is given arguments. It
// parses them with the commands of the command table (cli/command_table.h)
// and --help, --version and --dir, runs the command on the data directory
// (the current one, or --dir) and never starts the terminal screen.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "platform/clock.h"

/// One command of the command table by its words, as the help shows it.
struct CommandListing {
  std::string words;  // "report", "export", "export csv"
  std::string help;   // its line in the help
  bool has_commands;  // it only leads to the commands under it (export)
};

/// Every command of the command table, in the order of the help, each
/// before those under it.
std::vector<CommandListing> CommandList();

/// Runs the command that args name (the arguments after the program name),
/// writing its output to out and every problem as one line to err. Returns
/// the exit status: 0 done, 1 failed (or check found problems), 2 bad
/// arguments.
int RunCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   Clock& clock);

/// True, with dir, when args (the arguments after the program name) are
/// `--dir DIR` alone: the ledger screen then starts on DIR.
bool ScreenDirectory(const std::vector<std::string>& args, std::string* dir);

/// The same on the process's arguments, standard output and error, and the
/// system clock. Every write to standard output is checked: a failure ends
/// in one line on standard error and status 1.
int RunCommandLine(int argc, char** argv);
