// Program entry, start-up and shutdown: fixes the year from today's date,
// loads or creates the settings, records the date of this run, fills the
// program-wide values and runs the main entry list until the user quits.
#pragma once

#include "base/program.h"

/// The whole run: SetDataYear with today's year, a cleared screen, StartUp,
/// MainScreen, then light grey on black and a cleared screen again.
void RunProgram(Program& p);

/// Loads or creates PERSONAL.DAT, records today as the last run, and copies
/// the settings into the program-wide values.
void StartUp(Program& p);
