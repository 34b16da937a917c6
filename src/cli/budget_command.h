// The budget command: the budget of budget.txt against the entries of the
// months, as text or as a web page.
#pragma once

#include "cli/command.h"

extern const Command kBudgetCommand;
