// The general help screen: notes on navigation and the function keys, with
// the manual (M) and the about text (A) one key away.
#pragma once

#include "base/program.h"

/// Shows the help screen until the user leaves it with Esc.
void ShowHelp(Program& p);
