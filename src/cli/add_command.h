// The add command: one entry into the year file of its date, at the place
// where the screen's new entry goes, through the history, so that undo takes
// it back.
#pragma once

#include "cli/command.h"

extern const Command kAddCommand;
