// One page of the year's categories as list lines, for the category panel,
// the picker, category maintenance and the report parameters, and the page
// window those lists walk through.
#pragma once

#include <string>

#include "base/program.h"

/// Records on a full page of a category list, screen rows 4 to 21.
constexpr int kCategoryPageSize = 18;

/// Prints records first..last of a category file, one per row from (row,
/// column): code, a blank, the first 10 characters of the name. first is
/// raised to 1 and last lowered to the count; row ends below the last line.
/// A file of more than 18 records gets " (MORE...)      " at row 22, column
/// 63 on its first page.
void ListCategories(Program& p, const std::string& file, int& row, int& column, int& first, int& last);

/// The record count of the year category file.
long CategoryCount(Program& p);

/// ListCategories of the year category file in the selection lists of the
/// right-hand panel: from row 4, column 65.
void ListCategoryPage(Program& p, int& first, int& last);

/// Moves the window first..last of a list of n categories step records on;
/// a window reaching the end is pulled back to end at the last record,
/// a full page where there are enough records.
void PageCategoriesForward(int& first, int& last, long n, int step);

/// Moves the window step records back; past the top it becomes the first
/// page, and it never ends below the last record.
void PageCategoriesBack(int& first, int& last, long n, int step);
