// redo, through the put-back the history commands share.
#include "cli/redo_command.h"

#include "cli/history_lines.h"

namespace {

CommandRun AddRedo(CLI::App&) {
  return [](CliContext& c) { return PutBack(c, PutBackStep::kRedo, 0); };
}

}  // namespace

const Command kRedoCommand = {"redo", "Take back the newest undo, while no change came after it",
                              AddRedo};
