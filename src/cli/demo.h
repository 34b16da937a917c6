// The demo directory: a sample year of a few hundred everyday entries over
// a dozen categories, a macro file of the monthly bills and a settings file
// with reminders, so that a new user sees every screen with data at once.
#pragma once

#include <string>
#include <vector>

#include "cli/data_access.h"

/// The demo's categories, in code order.
std::vector<CategoryRecord> DemoCategories();

/// The demo's entries of the year, in year-file order (newest first). The
/// same year always gives the same entries.
std::vector<EntryRecord> DemoEntries(int year);

/// The lines of the demo's standard.mcr.
std::vector<std::string> DemoMacroLines();

/// Creates dir (or takes an empty one) and writes the demo's files for
/// today's year into it. Refuses a directory that already holds ledger files.
int RunDemo(CliContext& c, const std::string& dir);
