// The single-category view: the entries of one category of the year, twenty
// to a page with their count and total, notes shown whole, worked on a
// scratch copy of the category's entries.
#pragma once

#include <string>

#include "base/program.h"

/// Lists the entries filed under code (name is the category's 16-character
/// name as picked) until the user goes back.
void CategoryView(Program& p, const std::string& name, const std::string& code);
