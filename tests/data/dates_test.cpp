#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/dates.h"

namespace {

// The date field's MM-DD is read in the year of the file, whatever its
// own two digits of the year say, and only a day of that year's calendar
// is a date.
TEST(EntryDate, OnlyADayOfTheFilesCalendarIsADate) {
  struct Case {
    const char* field;
    int year;
    int month, day;  // 0: no date
  };
  const std::vector<Case> cases = {
      {"03-15-96", 1996, 3, 15}, {"03-15-80", 1996, 3, 15}, {"12-31-96", 1996, 12, 31},
      {"02-29-96", 1996, 2, 29}, {"02-29-00", 2000, 2, 29}, {"02-29-97", 1997, 0, 0},
      {"02-29-00", 1900, 0, 0},  {"02-28-97", 1997, 2, 28}, {"04-30-96", 1996, 4, 30},
      {"04-31-96", 1996, 0, 0},  {"01-32-96", 1996, 0, 0},  {"13-01-96", 1996, 0, 0},
      {"00-10-96", 1996, 0, 0},  {"01-00-96", 1996, 0, 0},  {"1-01-96 ", 1996, 0, 0},
      {"01/01/96", 1996, 0, 0},  {"        ", 1996, 0, 0},
  };
  for (const Case& c : cases) {
    const std::optional<Date> date = EntryDate(MakeEntry(c.field, "FD", 0, ""), c.year);
    if (c.month == 0) {
      EXPECT_FALSE(date.has_value()) << c.field << " in " << c.year;
      continue;
    }
    ASSERT_TRUE(date.has_value()) << c.field << " in " << c.year;
    EXPECT_EQ(date->year, c.year) << c.field;
    EXPECT_EQ(date->month, c.month) << c.field;
    EXPECT_EQ(date->day, c.day) << c.field;
  }
}

}  // namespace
