// The periods a table of money over time is laid out in: ISO 8601 weeks,
// months, quarters and years. A span of whole months makes the columns of a
// period (the weeks, quarters or years its months touch, each named as
// "2026-W01", "2026-03", "2026-Q1" or "2026"), and an entry of a month of
// the span falls in one of them.
#pragma once

#include <string>
#include <vector>

#include "data/schedule.h"

/// A span of whole months, first to last inclusive.
struct MonthSpan {
  int first_year = 0, first_month = 0;
  int last_year = 0, last_month = 0;
  /// The number of months.
  int Count() const { return (last_year - first_year) * 12 + last_month - first_month + 1; }
};

/// "YYYY-MM" of a month.
std::string MonthName(int year, int month);

/// "YYYY-MM" of the k-th month of the span (from 0).
std::string MonthName(const MonthSpan& span, int k);

/// What a column of the table holds.
enum class ReportPeriod { kWeek, kMonth, kQuarter, kYear };

/// "week", "month", "quarter" or "year".
const char* PeriodWord(ReportPeriod by);

/// The period of one of those words; false for any other.
bool ParsePeriod(const std::string& word, ReportPeriod* by);

/// An ISO 8601 week: week 1 of a year holds its first Thursday, so a week
/// that crosses the year's end belongs to the year of its Thursday.
struct IsoWeek {
  int year = 0;  // the ISO year, which may differ from the calendar year
  int week = 0;  // 1 to 53
};
IsoWeek IsoWeekOf(const CalendarDate& d);

/// The columns a span makes in a period.
struct PeriodColumns {
  ReportPeriod by = ReportPeriod::kMonth;
  MonthSpan span;
  int months = 0;        // span.Count()
  int count = 0;         // the number of columns
  long first_monday = 0;  // weeks: the day number of the first week's Monday
};
PeriodColumns ColumnsOf(const MonthSpan& span, ReportPeriod by);

/// The names of the columns, in order.
std::vector<std::string> ColumnNames(const PeriodColumns& c);

/// The column of a day whose month is the k-th of the span (from 0; the
/// caller has checked that it is one of the span's); day is within its month.
inline int ColumnOfDay(const PeriodColumns& c, int k, int year, int month, int day) {
  switch (c.by) {
    case ReportPeriod::kMonth:
      return k;
    case ReportPeriod::kQuarter:
      return (k + (c.span.first_month - 1) % 3) / 3;
    case ReportPeriod::kYear:
      return year - c.span.first_year;
    case ReportPeriod::kWeek:
      break;
  }
  const long n = DayNumber({year, month, day});
  return static_cast<int>((n - Weekday(n) - c.first_monday) / 7);
}
