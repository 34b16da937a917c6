// The categories a new year starts with.
#include "data/year_categories.h"

#include <algorithm>

#include "data/year_read.h"
#include "platform/files.h"

// Turns the years found in a directory into numbers and tries them from newest to oldest until an
// earlier year's category file yields at least one record.
std::vector<int> YearsWithFiles(const std::string& dir) {
  std::vector<int> years;
  for (const std::string& year : YearsInDirectory(dir)) years.push_back(std::stoi(year));
  return years;
}

bool CategoriesOfNearestEarlierYear(const std::string& dir, int year,
                                    std::vector<CategoryRecord>* categories, int* from_year) {
  std::vector<int> years = YearsWithFiles(dir);
  std::reverse(years.begin(), years.end());
  std::string bytes;
  for (int earlier : years) {
    // Equal years are skipped too: with 2023, 2024 and 2025 present, a search for 2024 tries 2023
    // first.
    if (earlier >= year) continue;
    if (ReadFileIfExists(dir, std::to_string(earlier) + "CATS.DAT", &bytes) &&
        !(*categories = CategoryRecordsOf(bytes)).empty()) {
      *from_year = earlier;
      return true;
    }
  }
  categories->clear();
  return false;
}
