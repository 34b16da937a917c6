// The demo's sample years: a few hundred everyday entries a year over a
// dozen categories, a macro file of the monthly bills and a budget, so that
// a new user sees every screen with data at once (the demo command writes
// them: last year whole and this year through today).
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// The demo's categories, in code order.
std::vector<CategoryRecord> DemoCategories();

/// The demo's entries of the year through the day month-day (12, 31 for
/// the whole year), in year-file order (newest first). The same year always
/// gives the same entries, and a later day only adds to them.
std::vector<EntryRecord> DemoEntries(int year, int last_month = 12, int last_day = 31);

/// The lines of the demo's budget.txt: a monthly budget for most of its
/// categories.
std::vector<std::string> DemoBudgetLines();

/// The lines of the demo's standard.mcr.
std::vector<std::string> DemoMacroLines();
