// Entry dates and the calendar.
#include "data/dates.h"

#include <cstdio>

#include "platform/ascii_case.h"
#include "platform/cp437.h"

int DaysInMonth(int year, int month) {
  static constexpr int k_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return k_days[month - 1] + (month == 2 && leap ? 1 : 0);
}

std::optional<Date> EntryDate(const EntryRecord& e, int year) {
  const char* d = e.date;
  if (!IsDigit(d[0]) || !IsDigit(d[1]) || d[2] != '-' || !IsDigit(d[3]) || !IsDigit(d[4]))
    return std::nullopt;
  Date date{year, (d[0] - '0') * 10 + (d[1] - '0'), (d[3] - '0') * 10 + (d[4] - '0')};
  if (date.day < 1 || date.day > DaysInMonth(year, date.month)) return std::nullopt;
  return date;
}

Date EntryDateOrThrow(const YearData& y, size_t index) {
  const EntryRecord& e = y.entries[index];
  const auto date = EntryDate(e, std::stoi(y.year));
  if (!date)
    throw DataError(y.year + "BKL.DAT record " + std::to_string(index + 1) + ": \"" +
                    Cp437ToUtf8(FieldText(e.date)) + "\" is not a date of " + y.year +
                    " (ledgerwise check lists every problem)");
  return *date;
}

std::string IsoDate(const Date& d) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}
