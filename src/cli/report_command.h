// The report command: the report on standard output, byte for byte what a
// report sent to a FILE holds, and its other views: the table of
// categories by months (text or CSV) and the pages for a browser.
#pragma once

#include "cli/command.h"

extern const Command kReportCommand;
