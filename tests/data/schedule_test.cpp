/*
 * Tests the schedule parser and its calendar arithmetic. One() parses a single line against the
 * codes in kCodes, and Dates() clips that schedule to a window and lists its occurrences as ISO
 * text for the calendar tests to compare. The file tests pass whole texts to ParseSchedules and
 * check the entries it fills in or the messages it collects. Amounts come back as integers in
 * ten-thousandths, so 0.5 reads as 5000.
 */
#include "data/schedule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::vector<std::string> kCodes{"RE", "UT", "PY", "IN", "CL"};

// Adds the newline that ends the line and returns the first entry. A failed parse is reported with
// its first message but does not end the test, so the empty check keeps s[0] from being read out
// of range.
Schedule One(const std::string& line) {
  std::vector<Schedule> s;
  std::vector<std::string> errors;
  EXPECT_TRUE(ParseSchedules(line + "\n", kCodes, &s, &errors)) << (errors.empty() ? "" : errors[0]);
  return s.empty() ? Schedule{} : s[0];
}

CalendarDate D(const std::string& iso) {
  CalendarDate d;
  EXPECT_TRUE(ParseIsoDate(iso, &d)) << iso;
  return d;
}

std::vector<std::string> Dates(const std::string& line, const std::string& first, const std::string& last) {
  const Schedule s = One(line);
  // The window opens at the later of first and the schedule's start.
  CalendarDate a = std::max(D(first), ScheduleStart(s, D(first)));
  // until is read only when has_until is set. The until date itself stays inside the window.
  CalendarDate b = s.has_until ? std::min(D(last), s.until) : D(last);
  std::vector<CalendarDate> dates;
  OccurrenceDates(s, a, b, &dates);
  std::vector<std::string> out;
  for (const CalendarDate& d : dates) out.push_back(IsoDate(d));
  return out;
}

using V = std::vector<std::string>;

struct CalendarCase {
  const char* line;
  const char* first;
  const char* last;
  V dates;
};

TEST(ScheduleCalendar, EachCalendarFallsOnItsDays) {
  // A day past a month's end falls on the last day of that month, and the next month returns to
  // the day asked for: from 2026-01-31 a monthly step gives 02-28 and then 03-31, not 03-28. Steps
  // count from the from date, not from the window: every 5 months from 2025-10-15 passes
  // 2026-03-15, one day before its window opens, so the first date listed is 2026-08-15.
  const CalendarCase cases[] = {
      {"monthly 31 UT -80 electricity", "2026-01-01", "2026-04-30",
       {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30"}},
      {"monthly 31 UT -80", "2028-02-01", "2028-02-29", {"2028-02-29"}},
      {"monthly 30 UT -80", "2026-02-01", "2026-03-31", {"2026-02-28", "2026-03-30"}},
      {"yearly 02-29 IN -450 insurance", "2027-01-01", "2029-12-31", {"2027-02-28", "2028-02-29", "2029-02-28"}},
      {"every 2 weeks from 2026-12-18 PY 1999.81 salary", "2026-12-01", "2027-01-31",
       {"2026-12-18", "2027-01-01", "2027-01-15", "2027-01-29"}},
      {"every 3 days from 2026-01-30 PY 1", "2026-01-01", "2026-02-06", {"2026-01-30", "2026-02-02", "2026-02-05"}},
      {"every 1 month from 2026-01-31 RE -1", "2026-01-01", "2026-05-31",
       {"2026-01-31", "2026-02-28", "2026-03-31", "2026-04-30", "2026-05-31"}},
      {"every 5 months from 2025-10-15 RE -1", "2026-03-16", "2027-12-31", {"2026-08-15", "2027-01-15", "2027-06-15", "2027-11-15"}},
      {"weekly mon RE -1", "2026-03-01", "2026-03-20", {"2026-03-02", "2026-03-09", "2026-03-16"}},
      {"weekly Sunday RE -1", "2026-03-01", "2026-03-08", {"2026-03-01", "2026-03-08"}},
      // until on an occurrence keeps it; the day after it is the end.
      {"monthly 15 from 2026-02-15 until 2026-04-15 CL -35 course", "2026-01-01", "2026-12-31",
       {"2026-02-15", "2026-03-15", "2026-04-15"}},
      {"monthly 15 from 2026-02-16 until 2026-04-14 CL -35", "2026-01-01", "2026-12-31", {"2026-03-15"}},
  };
  for (const CalendarCase& c : cases) EXPECT_EQ(Dates(c.line, c.first, c.last), c.dates) << c.line;
}

TEST(ScheduleCalendar, AWeeklyScheduleFallsFiftyTwoOrFiftyThreeTimesAYear) {
  // A common year is 52 weeks and one day, so the weekday of January 1 comes 53 times and the
  // other weekdays 52 times.
  EXPECT_EQ(Dates("weekly thu RE -1", "2026-01-01", "2026-12-31").size(), 53u);  // 2026 starts on a Thursday
  EXPECT_EQ(Dates("weekly fri RE -1", "2026-01-01", "2026-12-31").size(), 52u);
  EXPECT_EQ(Dates("weekly fri RE -1", "2016-01-01", "2016-12-31").size(), 53u);  // a leap year from Friday
}

TEST(ScheduleCalendar, DayNumbersRoundTripOverCenturies) {
  // A step of 37 days lands on a different day of the month than the one before, and the range
  // takes in 1900 and 2100, which are not leap years.
  for (long day = DayNumber({1900, 1, 1}); day <= DayNumber({2100, 12, 31}); day += 37) {
    const CalendarDate d = DateOfDay(day);
    EXPECT_EQ(DayNumber(d), day);
    EXPECT_LE(d.day, MonthLength(d.year, d.month));
  }
  // Day 0 is 1970-01-01, so the loop above starts on negative numbers.
  EXPECT_EQ(DayNumber({1970, 1, 1}), 0);
  EXPECT_EQ(IsoDate(DateOfDay(DayNumber({2024, 2, 28}) + 1)), "2024-02-29");
}

TEST(ScheduleCalendar, NextOccurrenceRespectsTheSpan) {
  CalendarDate next;
  ASSERT_TRUE(NextOccurrence(One("monthly 31 UT -80"), D("2026-01-01"), D("2026-02-10"), &next));
  EXPECT_EQ(IsoDate(next), "2026-02-28");
  // Ten weeks are 70 days, so the occurrence after 2026-01-01 is 2026-03-12.
  ASSERT_TRUE(NextOccurrence(One("every 10 weeks from 2026-01-01 RE -1"), D("2026-01-01"), D("2026-01-02"), &next));
  EXPECT_EQ(IsoDate(next), "2026-03-12");
  // The 15th that follows 2026-02-16 is 2026-03-15, past until, so the call finds nothing and
  // returns false.
  EXPECT_FALSE(NextOccurrence(One("monthly 15 until 2026-03-01 RE -1"), D("2026-01-01"), D("2026-02-16"), &next));
}

TEST(ScheduleFile, ReadsEntriesMacrosAndKeys) {
  std::vector<Schedule> s;
  std::vector<std::string> errors;
  const std::string text =
      "\xEF\xBB\xBF# my bills\n"
      "monthly 1 re -1200.00 rent\n"
      "\n"
      "   every 2 weeks from 2026-01-09 PY 1999.81   salary, net  \r\n"
      "yearly 03-15 IN -450 car insurance \xC3\xA9t\xC3\xA9\n"  // UTF-8 becomes CP437
      "monthly 1 RE -50 parking\n"
      "monthly 1 macro standard\n"
      "weekly fri from 2026-03-01 until 2026-06-30 UT 0.5\n";
  ASSERT_TRUE(ParseSchedules(text, kCodes, &s, &errors)) << errors[0];
  ASSERT_EQ(s.size(), 6u);
  EXPECT_EQ(s[0].line, 2);
  EXPECT_EQ(s[0].code, "RE");
  EXPECT_EQ(s[0].amount, -12000000);
  EXPECT_EQ(s[0].note, "rent");
  EXPECT_EQ(s[0].key, "monthly 1 RE");
  EXPECT_EQ(s[1].line, 4);
  EXPECT_EQ(s[1].note, "salary, net");
  // With every, the from date decides which days the steps hit, so it belongs to the key; for
  // weekly and monthly it only limits the span.
  EXPECT_EQ(s[1].key, "every 2 weeks from 2026-01-09 PY");
  EXPECT_TRUE(s[1].has_from);
  EXPECT_EQ(s[2].note, "car insurance \x82t\x82");
  EXPECT_EQ(s[3].key, "monthly 1 RE #2");  // the same calendar and code twice
  EXPECT_EQ(s[4].macro, "standard");
  EXPECT_EQ(s[4].key, "monthly 1 macro standard");
  EXPECT_EQ(s[5].key, "weekly fri UT");  // the span is not part of it
  EXPECT_EQ(s[5].amount, 5000);
  EXPECT_TRUE(NeedsFirstSeen(s[0]));
  EXPECT_FALSE(NeedsFirstSeen(s[1]));
  EXPECT_FALSE(NeedsFirstSeen(s[5]));
}

TEST(ScheduleFile, KeepsFortyCharactersOfTheNote) {
  // The ten characters past 40 are dropped without an error. An entry record's note field is 40
  // bytes wide.
  EXPECT_EQ(One("monthly 1 RE -1 " + std::string(50, 'x')).note, std::string(40, 'x'));
}

TEST(ScheduleFile, NamesEveryBadLineAndRefusesTheFile) {
  const std::string text =
      "monthly 1 RE -1200 rent\n"
      "monthly 32 RE -1\n"
      "weekly someday RE -1\n"
      "every 2 weeks PY 10\n"
      "yearly 02-30 IN -1\n"
      "monthly 1 XX -1\n"
      "monthly 1 RE 1,200.00\n"
      "monthly 1 RE 99999999999999999\n"
      "monthly 1 RE -1.00001\n"
      "fortnightly RE -1\n"
      "monthly 1 from 2026-02-30 RE -1\n"
      "monthly 1 from 2026-05-01 until 2026-04-01 RE -1\n"
      "monthly 1 macro ../etc\n"
      "monthly 1 RE\n"
      "every 1 days from 1979-12-31 RE -1\n";
  std::vector<Schedule> s;
  std::vector<std::string> errors;
  EXPECT_FALSE(ParseSchedules(text, kCodes, &s, &errors));
  const V expected{
      "line 2: monthly needs a day from 1 to 31",
      "line 3: weekly needs a day mon, tue, wed, thu, fri, sat or sun",
      "line 4: every needs N days, weeks or months from YYYY-MM-DD",
      "line 5: yearly needs a day MM-DD",
      "line 6: no category has the code XX",
      "line 7: \"1,200.00\" is not an amount such as -1200.00",
      "line 8: the amount 99999999999999999 is more than an entry can hold",
      "line 9: the amount -1.00001 has more than four decimals",
      "line 10: \"fortnightly\" is not monthly, weekly, every or yearly",
      "line 11: \"2026-02-30\" is not a date YYYY-MM-DD",
      "line 12: until 2026-04-01 is before from 2026-05-01",
      "line 13: macro needs one name of at most 8 letters, digits, - or _",
      "line 14: a code and an amount are missing after the calendar",
      "line 15: 1979-12-31 is before 1980",
  };
  EXPECT_EQ(errors, expected);
}

TEST(ScheduleFile, RefusesAFileBeyondItsBound) {
  std::vector<Schedule> s;
  std::vector<std::string> errors;
  // The text is one long comment line, so its size alone makes the parse fail.
  EXPECT_FALSE(ParseSchedules(std::string(kMaxScheduleBytes + 1, '#'), kCodes, &s, &errors));
  EXPECT_EQ(errors, V{"schedule.txt is larger than 256 KiB"});
}

}  // namespace
