// The find command: the entries whose note or category name holds a text
// (any case), or that match query words (code:, amount:, date:), with their
// count and total; exit status 1, as grep, when none is found.
#pragma once

#include "cli/command.h"

extern const Command kFindCommand;
