// The rows of the command table.
#include "cli/command_table.h"

#include "cli/add_command.h"
#include "cli/budget_command.h"
#include "cli/category_command.h"
#include "cli/check_command.h"
#include "cli/completion_command.h"
#include "cli/demo_command.h"
#include "cli/due_command.h"
#include "cli/export_command.h"
#include "cli/find_command.h"
#include "cli/help_command.h"
#include "cli/history_command.h"
#include "cli/import_command.h"
#include "cli/post_command.h"
#include "cli/redo_command.h"
#include "cli/report_command.h"
#include "cli/schedule_command.h"
#include "cli/undo_command.h"

// Hands out pointers to the Command constants that the modules define, not copies, so that a
// command can be recognised by its address, as ReadsEveryCommand does.
std::span<const Command* const> CommandTable() {
  // The returned span only refers to this array, so it must be static to outlive the call.
  static const Command* const table[] = {
      &kReportCommand, &kExportCommand, &kImportCommand, &kAddCommand, &kCategoryCommand, &kFindCommand,
      &kCheckCommand,  &kDemoCommand,   &kHistoryCommand, &kUndoCommand,
      &kRedoCommand,   &kBudgetCommand, &kDueCommand,    &kPostCommand,
      &kScheduleCommand, &kHelpCommand, &kCompletionCommand,
  };
  return table;
}

bool ReadsEveryCommand(const Command& command) {
  // Compares addresses, not names: a copy of kHelpCommand would give false.
  return &command == &kHelpCommand || &command == &kCompletionCommand;
}
