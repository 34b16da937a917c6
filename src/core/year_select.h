// Data year selection: switches the program to another year's files, and
// starts a new year with the categories of the year that was current.
#pragma once

#include "base/program.h"

/// Lets the user step a year (starting at today's, kept within 1000 to
/// 9999) with Up and Down and choose it with Enter. A year whose category
/// file is not empty becomes current at once; otherwise, on "y", it becomes
/// current with a copy of the category file that was current when the box
/// opened. There is no way out without choosing a year.
void SelectDataYear(Program& p);
