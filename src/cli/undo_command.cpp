// undo and undo --to N, through the put-back the history commands share.
#include "cli/undo_command.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "cli/history_lines.h"
#include "cli/option_checks.h"

namespace {

CommandRun AddUndo(CLI::App& undo) {
  // The option writes here during the parse and the returned callback reads it afterwards, when
  // this function has ended, so both share ownership of the number. Without --to it stays 0, and
  // PutBack gets that 0 for a plain undo.
  auto to = std::make_shared<long>(0);
  undo.add_option("--to", *to,
                  "Instead: put back the file of #N as it was just before #N (see history), "
                  "whatever came after; undo takes it back")
      ->check(PositiveWhole())
      ->type_name("N");
  return [to](CliContext& c) { return PutBack(c, PutBackStep::kUndo, *to); };
}

}  // namespace

const Command kUndoCommand = {
    "undo",
    "Put back the file of the newest change as it was before it; again, the change before that; "
    "every undo can be taken back by redo",
    AddUndo};
