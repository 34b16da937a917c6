// The export command: a year's entries on standard output as CSV for a
// spreadsheet (export csv), as a plain-text accounting journal (export
// journal) or as a beancount ledger (export beancount).
#pragma once

#include "cli/command.h"

extern const Command kExportCommand;
