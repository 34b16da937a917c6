// Today's date for the bars, the settings and the date entry.
#pragma once

#include <string>

struct Clock {
  virtual ~Clock() = default;
  /// Today's local date as "MM-DD-YYYY".
  virtual std::string Today() = 0;
};

/// The system clock (local time from the C library, so faketime can fix it).
struct SystemClock : Clock {
  std::string Today() override;
};

/// A clock that always says the same day; tests use it.
struct FixedClock : Clock {
  explicit FixedClock(std::string date) : date(std::move(date)) {}
  std::string Today() override { return date; }
  std::string date;
};
