// Whether this process can show the screen: standard input and output must
// be a terminal whose description can place the cursor anywhere. Asked
// before anything is written to the terminal, so a refusal is one plain line.
// Used by the program entry and the terminal console.
#pragma once

#include <string>

/// Why the screen cannot be shown here, or empty when it can: standard
/// input or output is not a terminal, TERM is unset or unknown, or the
/// terminal it names cannot place the cursor (TERM=dumb).
std::string TerminalProblem();
