// Weeks, months, quarters and years over a span of months.
#include "reports/periods.h"

#include <cstdio>

const char* PeriodWord(ReportPeriod by) {
  switch (by) {
    case ReportPeriod::kWeek:
      return "week";
    case ReportPeriod::kMonth:
      return "month";
    case ReportPeriod::kQuarter:
      return "quarter";
    case ReportPeriod::kYear:
      return "year";
  }
  // Reached only by a value that is none of the enumerators.
  return "month";
}

// Compares with PeriodWord's own words, so reading and printing cannot drift apart. The match is
// exact, and *by is left alone when it fails.
bool ParsePeriod(const std::string& word, ReportPeriod* by) {
  for (ReportPeriod p : {ReportPeriod::kWeek, ReportPeriod::kMonth, ReportPeriod::kQuarter, ReportPeriod::kYear}) {
    if (word == PeriodWord(p)) {
      *by = p;
      return true;
    }
  }
  return false;
}

std::string MonthName(int year, int month) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d", year, month);
  return text;
}

std::string MonthName(const MonthSpan& span, int k) {
  // Counts months from January of the first year, so the division carries into later years: from
  // 2025-11, k = 3 gives index 13, which is 2026-02.
  const int index = span.first_month - 1 + k;
  return MonthName(span.first_year + index / 12, index % 12 + 1);
}

IsoWeek IsoWeekOf(const CalendarDate& d) {
  const long n = DayNumber(d);
  // Weekday counts from Monday as 0, so this is the Thursday of d's week, whose year owns the
  // week. For Friday 2027-01-01 it is 2026-12-31, 364 days after January 1, which gives week 53 of
  // 2026.
  const long thursday = n - Weekday(n) + 3;
  const int year = DateOfDay(thursday).year;
  return {year, static_cast<int>((thursday - DayNumber({year, 1, 1})) / 7 + 1)};
}

PeriodColumns ColumnsOf(const MonthSpan& span, ReportPeriod by) {
  PeriodColumns c;
  c.by = by;
  c.span = span;
  c.months = span.Count();
  switch (by) {
    case ReportPeriod::kMonth:
      c.count = c.months;
      break;
    case ReportPeriod::kQuarter:
      // Numbers the quarters straight through the years: 2025-11 to 2026-02 is 8104 - 8103 + 1 = 2
      // columns.
      c.count = (span.last_year * 4 + (span.last_month - 1) / 3) -
                (span.first_year * 4 + (span.first_month - 1) / 3) + 1;
      break;
    case ReportPeriod::kYear:
      c.count = span.last_year - span.first_year + 1;
      break;
    case ReportPeriod::kWeek: {
      const long first = DayNumber({span.first_year, span.first_month, 1});
      const long last = DayNumber({span.last_year, span.last_month, MonthLength(span.last_year, span.last_month)});
      // This Monday may lie before the span: 2026-03-01 is a Sunday, so March 2026 starts at
      // 2026-02-23 and, with its last Monday on 03-30, has 35 / 7 + 1 = 6 columns.
      c.first_monday = first - Weekday(first);
      c.count = static_cast<int>((last - Weekday(last) - c.first_monday) / 7 + 1);
      break;
    }
  }
  return c;
}

std::vector<std::string> ColumnNames(const PeriodColumns& c) {
  std::vector<std::string> names;
  names.reserve(static_cast<size_t>(c.count));
  char text[24];
  for (int k = 0; k < c.count; ++k) {
    switch (c.by) {
      case ReportPeriod::kMonth:
        names.push_back(MonthName(c.span, k));
        // Skips the push_back after the switch, which is for the names written into text.
        continue;
      case ReportPeriod::kQuarter: {
        const int index = (c.span.first_month - 1) / 3 + k;
        std::snprintf(text, sizeof text, "%04d-Q%d", c.span.first_year + index / 4, index % 4 + 1);
        break;
      }
      case ReportPeriod::kYear:
        std::snprintf(text, sizeof text, "%04d", c.span.first_year + k);
        break;
      case ReportPeriod::kWeek: {
        const IsoWeek w = IsoWeekOf(DateOfDay(c.first_monday + 7L * k));
        std::snprintf(text, sizeof text, "%04d-W%02d", w.year, w.week);
        break;
      }
    }
    names.push_back(text);
  }
  return names;
}
