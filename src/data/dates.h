// Calendar dates of entries: an entry's date field holds MM-DD-YY, and the
// year it belongs to is the year of its file.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "data/records.h"
#include "data/year_read.h"

/// A calendar date.
struct Date {
  int year = 0, month = 0, day = 0;
};

/// The days of the month (0 for a month that is not 1-12).
int DaysInMonth(int year, int month);

/// The date of an entry of the given year: MM-DD from its date field (the
/// field's own two-digit year is not used). Empty when MM-DD is no date.
std::optional<Date> EntryDate(const EntryRecord& e, int year);

/// The date of record index (from 0) of y; DataError naming the record when
/// it is not a date of the year.
Date EntryDateOrThrow(const YearData& y, size_t index);

/// YYYY-MM-DD.
std::string IsoDate(const Date& d);
