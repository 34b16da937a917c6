#include <gtest/gtest.h>

#include <string>

#include "export/csv_field.h"

namespace {

// Each character a spreadsheet starts a formula with, at the start only; a
// CR is then quoted as well. Raw leaves every cell as CsvField writes it.
TEST(CsvTextField, ACellThatBeginsAFormulaGetsALeadingQuoteMarkUnlessRaw) {
  struct Case {
    std::string text, guarded;
  };
  const Case cases[] = {
      {"=1+1", "'=1+1"},         {"+49 30 1234", "'+49 30 1234"}, {"-5", "'-5"},
      {"@SUM(A1)", "'@SUM(A1)"}, {"\tx", "'\tx"},                 {"\rx", "\"'\rx\""},
      {"=a,b", "\"'=a,b\""},     {"a=b", "a=b"},                  {" =x", " =x"},
      {"'=x", "'=x"},            {"", ""},                        {"plain", "plain"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CsvTextField(c.text, CsvText::kGuarded), c.guarded) << c.text;
    EXPECT_EQ(CsvTextField(c.text, CsvText::kRaw), CsvField(c.text)) << c.text;
  }
}

}  // namespace
