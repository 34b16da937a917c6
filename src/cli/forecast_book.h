// What the report and budget commands share for --forecast: the schedules
// of the data directory read (never written) into the forecast of a span.
#pragma once

#include "cli/cli_context.h"
#include "cli/cli_program.h"
#include "reports/forecast.h"

/// The forecast of the span from the schedules of the command's directory.
/// Throws CliError without schedule.txt or when its lines cannot be read
/// (each named on standard error first); an occurrence whose macro cannot
/// be read is named on standard error and left out.
Forecast ReadForecast(CliContext& c, CliProgram& cp, const MonthSpan& span);
