// One command of the command line, as its module declares it and the
// command table (cli/command_table.h) lists it.
#pragma once

#include <functional>

#include "cli/cli_context.h"

namespace CLI {
class App;
}

/// What a command does once its words are parsed: its exit status. Throws
/// CliError, DataError or FileError when it cannot go on.
using CommandRun = std::function<int(CliContext& c)>;

struct Command {
  const char* name;  // the word after ledgerwise: "report"
  const char* help;  // its line in the help
  /// Adds the command's options, arguments and words of its own (export's
  /// csv, journal and beancount) to app, the command's own subcommand, bound
  /// to values that the returned run reads after the parse.
  CommandRun (*add)(CLI::App& app);
};
