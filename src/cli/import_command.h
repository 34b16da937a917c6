// The import command: the rows of a bank statement that the rules turn
// into entries go into the year file of their date (or of --year). Rows a
// file already holds are skipped, every new entry lands at its ordered
// place, and each year file is replaced once, as a whole, or not at all.
#pragma once

#include "cli/command.h"

extern const Command kImportCommand;
