// The colour configuration: the sixteen numbers of the ColorTable beside a
// live preview of every colour role. Changes take effect at once for the run;
// only " Save Colors and EXIT" writes them to PERSONAL.DAT. Reached from the
// setup screen.
#pragma once

#include <string>

#include "base/program.h"

/// Runs the colour screen until " Save Colors and EXIT" (which writes the
/// whole settings record with the program-wide colours in it) or Esc / the
/// Left arrow (which writes nothing; the changed colours stay in effect).
void ColorScreen(Program& p);

/// The value after one Enter on an entry: one more, back to 0 past its range.
int NextColorValue(int index, int value);
