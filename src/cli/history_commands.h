// The history commands of the command line: `history` lists the kept
// versions of the data files with their time and what each change did,
// `undo` puts back the file as it was before the newest change (or, with
// --to, any kept version), and `redo` takes the newest undo back.
#pragma once

#include <string>

#include "cli/data_access.h"

namespace CLI {
class App;
}

/// The subcommands and their options, filled in by the parse; it must stay
/// where it is until the command has run.
struct HistoryCommands {
  CLI::App* history = nullptr;
  CLI::App* undo = nullptr;
  CLI::App* redo = nullptr;
  std::string year;  // history --year: both files of that year
  std::string file;  // history --file: one file
  long limit = 0;    // history --limit: only the newest changes
  long to = 0;       // undo --to: the event whose version to put back
};

/// Adds history, undo and redo to the command line.
void AddHistoryCommands(CLI::App& app, HistoryCommands* commands);

/// Runs the history command that was chosen on dir: its exit status, or -1
/// when none of them was chosen. Throws CliError as the other commands do.
int RunHistoryCommands(CliContext& c, const std::string& dir, const HistoryCommands& commands);

/// The one warning line of a command whose writes kept no version
/// ("ledgerwise: warning: ..." on standard error); nothing when all were kept.
void WarnIfHistoryLost(CliContext& c, const Program& p);
