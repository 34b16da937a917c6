// Calendar dates of entries: an entry's date field holds MM-DD-YY, and the
// year it belongs to is the year of its file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/records.h"
#include "data/year_read.h"
#include "platform/ascii_case.h"

/// A calendar date.
struct Date {
  int year = 0, month = 0, day = 0;
};

/// The days of the month (0 for a month that is not 1-12).
inline int DaysInMonth(int year, int month) {
  static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month != 2) return k_days[month - 1];
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return leap ? 29 : 28;
}

/// The date of an entry of the given year: MM-DD from its date field (the
/// field's own two-digit year is not used). Empty when MM-DD is no date.
/// Inline, as the exports and reports read the date of every entry.
inline std::optional<Date> EntryDate(const EntryRecord& e, int year) {
  const char* d = e.date;
  if (!IsDigit(d[0]) || !IsDigit(d[1]) || d[2] != '-' || !IsDigit(d[3]) || !IsDigit(d[4]))
    return std::nullopt;
  Date date{year, (d[0] - '0') * 10 + (d[1] - '0'), (d[3] - '0') * 10 + (d[4] - '0')};
  // Every month has 28 days: only a later day needs the calendar.
  if (date.month < 1 || date.month > 12 || date.day < 1) return std::nullopt;
  if (date.day > 28 && date.day > DaysInMonth(year, date.month)) return std::nullopt;
  return date;
}

/// The date of record index (from 0) of y; DataError naming the record when
/// it is not a date of the year.
Date EntryDateOrThrow(const YearData& y, size_t index);

/// YYYY-MM-DD.
std::string IsoDate(const Date& d);
