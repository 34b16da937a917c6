// The undo command: puts back the file of the newest change as it was
// before it (again, the change before that), or with --to any kept version;
// redo takes every undo back.
#pragma once

#include "cli/command.h"

extern const Command kUndoCommand;
