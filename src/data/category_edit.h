// Changes to a year's categories in memory, for the commands that keep a
// ledger without the screen (category add and rename, the import's define
// lines): the same code rule and order as the category screens, and the same
// refusals of a code that is there already or a file that is full.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

/// Adds the category code (upper-cased, as the screen's form does) and name
/// (CP437) and sorts the list by code as the screen does. False, with why,
/// when the code is not two characters other than blanks, when the name is
/// longer than the field's 16, when a category has that code already, or
/// when the list holds kMaxRecords categories.
bool AddCategoryRecord(std::vector<CategoryRecord>& categories, std::string_view code,
                       std::string_view name, std::string* why);

/// Gives the category with code (compared upper-cased) the name; false, with
/// why, when no category has that code or the name is longer than 16.
bool RenameCategoryRecord(std::vector<CategoryRecord>& categories, std::string_view code,
                          std::string_view name, std::string* why);
