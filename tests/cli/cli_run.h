// The command line's test runner is support/cli_run.h; this name includes it
// for the tests that still ask for it here.
#pragma once

#include "support/cli_run.h"
