// What the history commands print of a change, shared by history, undo and
// redo: the summary and example lines of a kept version, and the put-back
// of undo and redo, run with the data directory locked so that no running
// program writes the file in between.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "cli/cli_context.h"
#include "data/history/history.h"
#include "data/history/history_diff.h"

/// The summary and example lines of events[i]: its kept version against
/// the next one (or the file as it is now).
ChangeDescription Describe(const std::string& dir, const std::vector<HistoryEvent>& events, size_t i,
                           VersionCache* cache = nullptr);

/// The example lines of a description, indented under its summary.
void PrintDescription(std::ostream& out, const ChangeDescription& d);

enum class PutBackStep {
  kUndo,  // the newest change, or with to the version before event to
  kRedo,  // the newest undo
};

/// Runs the step on c.dir with the directory locked, then says what the
/// file is now and what it changed. Throws CliError when it cannot be done.
int PutBack(CliContext& c, PutBackStep step, long to);
