// Forwards to the headers that hold what this one held (cli_error,
// cli_context, cli_program, period_options, entry_line, and the data and
// platform headers below them), for the month table, budget and query
// modules that still include it by this name. Nothing else includes it.
#pragma once

#include "cli/cli_context.h"
#include "cli/cli_error.h"
#include "cli/cli_program.h"
#include "cli/entry_line.h"
#include "cli/period_options.h"
#include "data/dates.h"
#include "data/year_read.h"
#include "export/csv_field.h"
#include "platform/ascii_case.h"
#include "platform/cp437.h"
#include "platform/files.h"
