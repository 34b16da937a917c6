// The calculator: a small adding machine in a box over the current screen.
// It works in the money type, so results are exact to four decimals and are
// shown with two.
#pragma once

#include <optional>

#include "data/money.h"
#include "base/program.h"

/// Runs the calculator with its box anchored at (row, column): the box
/// covers rows row-1 to row+3 and columns column-2 to column+15. It returns
/// when the first number is 0 or the answer to " Again? (y/N) " is not y,
/// leaving the box on the screen for the caller to paint over.
void Calculator(Program& p, int row, int column);

/// first op second for op "+", "-", "*" or "/". A product is rounded to the
/// nearest ten-thousandth, a quotient too, exact halves to the even
/// neighbour. Empty when the result leaves the money range or the divisor is 0.
std::optional<Money> Calculate(char op, Money first, Money second);
