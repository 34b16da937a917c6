// One page of the year's categories as list lines, for the category panel,
// the picker, category maintenance and the report parameters.
#pragma once

#include <string>

#include "data/program.h"

/// Prints records first..last of a category file, one per row from (row,
/// column): code, a blank, the first 10 characters of the name. first is
/// raised to 1 and last lowered to the count; row ends below the last line.
/// A file of more than 18 records gets " (MORE...)      " at row 22, column
/// 63 on its first page.
void ListCategories(Program& p, const std::string& file, int& row, int& column, int& first, int& last);
