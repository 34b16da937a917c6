// The failure box: tells the user why an operation could not be finished
// (for example a scratch directory that has gone), so that the operation can
// return and the program go on.
#pragma once

#include <string>

#include "base/program.h"

/// A warning box at rows 19 to 22, columns 8 to 72: heading on row 20 and
/// reason on row 21 (a system message, converted to CP437 and cut to the
/// box), a beep and a pause of two seconds that a key ends early. The caller
/// repaints its screen afterwards.
void ShowFailureBox(Program& p, const std::string& heading, const std::string& reason);
