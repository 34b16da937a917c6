// The categories a new year starts with: those of the nearest earlier year
// whose category file holds any, as the year selection and import start a
// year. Used by the posting of schedules into a year that has no files yet.
#pragma once

#include <string>
#include <vector>

#include "data/records.h"

/// The four-digit years that have a year data or category file in dir,
/// oldest first.
std::vector<int> YearsWithFiles(const std::string& dir);

/// The categories of the nearest year before year whose category file holds
/// any, and that year; false when no earlier year has categories.
bool CategoriesOfNearestEarlierYear(const std::string& dir, int year,
                                    std::vector<CategoryRecord>* categories, int* from_year);
