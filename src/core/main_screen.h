// The main entry list: the year's entries twenty to a page with their count
// and total, the category panel, and the command dispatch of every feature.
#pragma once

#include "base/program.h"

/// Runs the main entry list until the user confirms quitting.
void MainScreen(Program& p);
