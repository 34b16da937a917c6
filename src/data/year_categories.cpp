// The categories a new year starts with.
#include "data/year_categories.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "platform/ascii_case.h"
#include "platform/files.h"

std::vector<int> YearsWithFiles(const std::string& dir) {
  std::vector<int> years;
  std::error_code ec;
  for (const auto& item : std::filesystem::directory_iterator(dir, ec)) {
    const std::string name = item.path().filename().string();
    if (name.size() < 11 || name[0] == '0' ||
        !std::all_of(name.begin(), name.begin() + 4, [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    const std::string_view rest = std::string_view(name).substr(4);
    if (EqualIgnoringCase(rest, "BKL.DAT") || EqualIgnoringCase(rest, "CATS.DAT"))
      years.push_back(std::stoi(name.substr(0, 4)));
  }
  if (ec) throw FileError(dir, ec.message());
  std::sort(years.begin(), years.end());
  years.erase(std::unique(years.begin(), years.end()), years.end());
  return years;
}

bool CategoriesOfNearestEarlierYear(const std::string& dir, int year,
                                    std::vector<CategoryRecord>* categories, int* from_year) {
  std::vector<int> years = YearsWithFiles(dir);
  std::reverse(years.begin(), years.end());
  std::string bytes;
  for (int earlier : years) {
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
