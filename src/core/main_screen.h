// The main entry list: the year's entries twenty to a page with their count
// and total, the category panel, and the command dispatch of every feature.
#pragma once

#include <string>

#include "data/program.h"

/// Runs the main entry list until the user confirms quitting.
void MainScreen(Program& p);

/// Prints records first..last of an entry file as list lines, one per row
/// from (row, column): date, blank, currency, amount, code, note (the first
/// 24 characters, or all 40 for a file whose name ends in "$$$"). last is
/// lowered to the record count; row ends one below the last line printed.
void ShowEntryLines(Program& p, const std::string& fileName, int& row, int column, long& first,
                    long& last);

/// The status line text of a total: the picture of its absolute value, or
/// an overflow mark when the amounts cannot be added up in range.
std::string TotalText(bool in_range, Money total);
