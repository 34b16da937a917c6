// The table of a year's codes that places each row: for every text of one
// or two bytes, the category a scan of the year's categories finds (the
// exact code first, else the first that differs only in case), with codes
// that repeat and codes beyond ASCII.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/import_rules.h"

namespace {

// The scan the table stands for.
bool ScanFor(const std::vector<CategoryRecord>& categories, const char (&text)[2], std::string* code) {
  for (const CategoryRecord& c : categories)
    if (c.code[0] == text[0] && c.code[1] == text[1]) return *code = FieldText(c.code), true;
  for (const CategoryRecord& c : categories)
    if (FoldCaseByte(c.code[0]) == FoldCaseByte(text[0]) && FoldCaseByte(c.code[1]) == FoldCaseByte(text[1]))
      return *code = FieldText(c.code), true;
  return false;
}

TEST(RowCodes, EveryTextFindsTheCategoryTheScanOfTheYearFinds) {
  const std::vector<CategoryRecord> categories = {
      MakeCategory("fd", "Food, lower"), MakeCategory("FD", "Food"), MakeCategory("Fd", "Food again"),
      MakeCategory("X", "One letter"),   MakeCategory("\x84\x8E", "Umlauts"), MakeCategory("mi", "Misc")};
  const RowCodes codes(categories);
  long found = 0;
  for (int first = 0; first < 256; ++first)
    for (int second = 0; second < 256; ++second) {
      const char text[2] = {static_cast<char>(first), static_cast<char>(second)};
      std::string expected;
      const bool known = ScanFor(categories, text, &expected);
      char code[2];
      ASSERT_EQ(RowCode(codes, std::string_view(text, 2), code), known) << first << " " << second;
      if (!known) continue;
      ++found;
      ASSERT_EQ(std::string(code, 2), expected) << first << " " << second;
    }
  EXPECT_GT(found, 8);  // every case of the letters at least

  char code[2];
  ASSERT_TRUE(RowCode(codes, "x", code));  // one byte is that byte and a blank
  EXPECT_EQ(std::string(code, 2), "X ");
  ASSERT_TRUE(RowCode(codes, "fD", code));
  EXPECT_EQ(std::string(code, 2), "fd");  // the first of those that differ only in case
  EXPECT_FALSE(RowCode(codes, "", code));
  EXPECT_FALSE(RowCode(codes, "FDX", code));
}

}  // namespace
