// The due command: what schedule.txt makes due, with count and total.
#pragma once

#include "cli/command.h"

extern const Command kDueCommand;
