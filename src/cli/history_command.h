// The history command: the kept versions of the data files, newest first,
// with their time and what each change did, and what undo and redo would
// take back next.
#pragma once

#include "cli/command.h"

extern const Command kHistoryCommand;
