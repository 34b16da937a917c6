// Category maintenance: adding, editing and removing the year's categories,
// opened from the function keys of the category picker. Each works in the
// right-hand panel over whatever screen is showing.
#pragma once

#include "data/program.h"

/// Asks for a name and a two-letter code, appends the new category to the
/// year category file and sorts the file.
void AddCategory(Program& p);

/// Lets the user choose a category and change its name and code; a new code
/// is given to every entry of the year that carried the old one.
void EditCategory(Program& p);

/// Lets the user choose a category, removes it, and offers to remove the
/// year's entries filed under it.
void RemoveCategory(Program& p);
