/*
 * Looks up, checks, adds and renames category records in a vector the caller owns, and reads a
 * year's vector from its files. Adding and renaming change memory only, so the caller has to store
 * the vector afterwards. Both run their checks before they touch it, so a refusal leaves the list
 * as it was and puts the reason in why. They share one lookup, which returns a pointer into the
 * vector; an add appends and sorts, so pointers taken earlier must not be used after it.
 */
#include "data/category_edit.h"

#include <algorithm>
#include <utility>

#include "data/ordering.h"
#include "data/year_categories.h"
#include "data/year_files.h"
#include "platform/ascii_case.h"
#include "platform/files.h"

namespace {

constexpr size_t kCodeWidth = sizeof(CategoryRecord::code);
constexpr size_t kNameWidth = sizeof(CategoryRecord::name);

bool NameFits(std::string_view name, std::string* why) {
  if (name.size() <= kNameWidth) return true;
  *why = "the name is longer than the " + std::to_string(kNameWidth) + " characters a category name holds";
  return false;
}

}  // namespace

const CategoryRecord* CategoryWithCode(const std::vector<CategoryRecord>& categories, std::string_view code) {
  for (const CategoryRecord& c : categories)
    if (FieldText(c.code) == code) return &c;
  // Reached only when no code matches exactly: with aB stored before AB, asking for AB still finds
  // AB, while ab falls through to here and gets aB.
  const std::string upper = UpperAsciiText(code);
  for (const CategoryRecord& c : categories)
    if (UpperAsciiText(FieldText(c.code)) == upper) return &c;
  return nullptr;
}

CategoryRecord* CategoryWithCode(std::vector<CategoryRecord>& categories, std::string_view code) {
  // as_const picks the const overload; without it this function would call itself forever. Casting
  // const away is sound because the caller's vector is not const.
  return const_cast<CategoryRecord*>(CategoryWithCode(std::as_const(categories), code));
}

bool CheckCategoryForm(std::string_view code, std::string_view name, std::string* why) {
  if (code.size() != kCodeWidth || code.find(' ') != std::string_view::npos) {
    *why = "a category code is two characters other than blanks";
    return false;
  }
  return NameFits(name, why);
}

bool AddCategoryRecord(std::vector<CategoryRecord>& categories, std::string_view code,
                       std::string_view name, std::string* why) {
  if (!CheckCategoryForm(code, name, why)) return false;
  const std::string upper = UpperAsciiText(code);
  if (CategoryWithCode(categories, upper) != nullptr) {
    *why = "a category with the code " + upper + " is there already";
    return false;
  }
  if (static_cast<long>(categories.size()) >= kMaxRecords) {
    *why = "the category file holds " + std::to_string(kMaxRecords) + " categories, the most it can";
    return false;
  }
  CategoryRecord added{};
  SetField(added.code, upper);
  SetField(added.name, name);
  categories.push_back(added);
  SortCategoryRecords(categories);
  return true;
}

bool RenameCategoryRecord(std::vector<CategoryRecord>& categories, std::string_view code,
                          std::string_view name, std::string* why) {
  if (!NameFits(name, why)) return false;
  CategoryRecord* found = CategoryWithCode(categories, code);
  if (found == nullptr) {
    *why = "no category has the code " + UpperAsciiText(code);
    return false;
  }
  // The code stays the same, so the list keeps its order by code and needs no sort.
  SetField(found->name, name);
  return true;
}

YearCategories CategoriesOfYear(const std::string& dir, int year) {
  YearCategories y;
  const std::string y4 = std::to_string(year);
  std::string bytes;
  if (ReadFileIfExists(dir, YearCategoryName(y4), &bytes)) {
    y.has_files = true;
    y.categories = CategoryRecordsOf(bytes);
    return y;
  }
  // A data file without a category file still counts as having files: the list stays empty and
  // from_year 0, and nothing is taken from an earlier year.
  y.has_files = FileExists(dir, YearDataName(y4));
  if (!y.has_files) CategoriesOfNearestEarlierYear(dir, year, &y.categories, &y.from_year);
  return y;
}
