// The import command: the rows of a bank statement (CSV by a rules file, or
// OFX, CAMT or QIF) go into the year files of their dates, through the one
// import pipeline of import/import_pipeline. Rows the files already hold
// are skipped, by the bank's id or by their content; a statement that does
// not add up is refused unless --force; every new entry lands at its
// ordered place, and each year file is replaced once, as a whole, or not at
// all.
#pragma once

#include "cli/command.h"

extern const Command kImportCommand;
