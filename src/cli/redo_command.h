// The redo command: takes back the newest undo, while no change came after it.
#pragma once

#include "cli/command.h"

extern const Command kRedoCommand;
