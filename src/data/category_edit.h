// Changes to a year's categories in memory, for the commands that keep a
// ledger without the screen (category add and rename, the import's define
// lines): the same code rule and order as the category screens, and the same
// refusals of a code that is there already or a file that is full.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "data/records.h"

/// The category code names: the one with this very code, else the first
/// whose code is the same upper-cased (the codes are stored upper-cased);
/// nullptr when none is.
const CategoryRecord* CategoryWithCode(const std::vector<CategoryRecord>& categories, std::string_view code);
CategoryRecord* CategoryWithCode(std::vector<CategoryRecord>& categories, std::string_view code);

/// The screen's rule for the code and name of a new category, alone: false,
/// with why, when the code is not two characters other than blanks or the
/// name is longer than the field's 16.
bool CheckCategoryForm(std::string_view code, std::string_view name, std::string* why);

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

/// The categories of a year of dir as the commands find them.
struct YearCategories {
  std::vector<CategoryRecord> categories;
  bool has_files = false;  // the year has a data or a category file
  int from_year = 0;       // a year without files: the year its categories come from; 0 for none
};

/// The year's category file when the year has files; for a year without
/// any, the categories it starts with: those of the nearest earlier year
/// that has some (data/year_categories), else none. Throws FileError when a
/// file cannot be read.
YearCategories CategoriesOfYear(const std::string& dir, int year);
