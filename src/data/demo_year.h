// The demo's sample year: a few hundred everyday entries over a dozen
// categories, and a macro file of the monthly bills, so that a new user
// sees every screen with data at once (the demo command writes them).
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// The demo's categories, in code order.
std::vector<CategoryRecord> DemoCategories();

/// The demo's entries of the year, in year-file order (newest first). The
/// same year always gives the same entries.
std::vector<EntryRecord> DemoEntries(int year);

/// The lines of the demo's standard.mcr.
std::vector<std::string> DemoMacroLines();
