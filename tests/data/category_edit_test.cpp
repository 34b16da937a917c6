/*
 * Checks adding and renaming categories in a list held in memory, with no file involved. Both
 * calls upper-case the code before they look for it, return false with a reason in the last
 * argument when they refuse, and pad an accepted name with blanks to 16 characters. A refused call
 * must leave the list as it was.
 */
#include "data/category_edit.h"

#include <gtest/gtest.h>

#include "data/year_files.h"

namespace {

CategoryRecord Category(const char* code, const char* name) {
  CategoryRecord c{};
  SetField(c.code, code);
  SetField(c.name, name);
  return c;
}

std::vector<std::string> Codes(const std::vector<CategoryRecord>& categories) {
  std::vector<std::string> codes;
  for (const CategoryRecord& c : categories) codes.push_back(FieldText(c.code));
  return codes;
}

TEST(CategoryEdit, AnAddedCategoryTakesItsUpperCasedCodeAndItsPlaceInCodeOrder) {
  std::vector<CategoryRecord> cats = {Category("AU", "Auto"), Category("UT", "Utilities")};
  std::string why;
  ASSERT_TRUE(AddCategoryRecord(cats, "gr", "Groceries", &why)) << why;
  EXPECT_EQ(Codes(cats), (std::vector<std::string>{"AU", "GR", "UT"}));
  EXPECT_EQ(FieldText(cats[1].name), "Groceries       ");
}

TEST(CategoryEdit, AddRefusesABadCodeALongNameAnExistingCodeAndAFullFile) {
  std::vector<CategoryRecord> cats = {Category("AU", "Auto")};
  std::string why;
  // One character, three characters, a blank as the second one, and nothing at all.
  for (const char* code : {"A", "ABC", "A ", ""}) {
    EXPECT_FALSE(AddCategoryRecord(cats, code, "Name", &why)) << code;
    EXPECT_EQ(why, "a category code is two characters other than blanks");
  }
  // The name has 17 characters, one more than the field holds.
  EXPECT_FALSE(AddCategoryRecord(cats, "XY", "Seventeen letters", &why));
  EXPECT_FALSE(AddCategoryRecord(cats, "au", "Again", &why));
  EXPECT_EQ(why, "a category with the code AU is there already");
  std::vector<CategoryRecord> full(static_cast<size_t>(kMaxRecords), Category("ZZ", "Full"));
  // AB is a sound code that the list lacks, so only the number of records can be the reason to
  // refuse.
  EXPECT_FALSE(AddCategoryRecord(full, "AB", "One more", &why));
  EXPECT_EQ(full.size(), static_cast<size_t>(kMaxRecords));
  // None of the refused calls above left a record behind.
  EXPECT_EQ(cats.size(), 1u);
}

TEST(CategoryEdit, RenameFindsTheCodeInAnyCaseAndRefusesAnUnknownOne) {
  std::vector<CategoryRecord> cats = {Category("AU", "Auto")};
  std::string why;
  ASSERT_TRUE(RenameCategoryRecord(cats, "au", "Car", &why)) << why;
  EXPECT_EQ(FieldText(cats[0].name), "Car             ");
  EXPECT_FALSE(RenameCategoryRecord(cats, "XX", "Car", &why));
  EXPECT_EQ(why, "no category has the code XX");
}

}  // namespace
