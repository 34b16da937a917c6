// Entry dates and the calendar.
#include "data/dates.h"

#include <cstdio>

#include "platform/cp437.h"

// The index must be below the number of entries, as it is not checked. The message counts records
// from 1, so index 0 is reported as record 1.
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
  // YYYY-MM-DD needs 11 characters with its terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}
